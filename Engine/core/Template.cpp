/*
 * Runs a stored builder on a fresh root object, either for a live copy in the scene or for one
 * cached copy that stays inactive.
 */
#include "core/Template.h"

#include "core/Runtime.h"
#include "core/SceneObject.h"

namespace engine {

Template::Template(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

Template::~Template() = default;

SceneObject& Template::Build() const {
  SceneObject& root = SceneObject::Create(name_);
  builder_(root);
  return root;
}

SceneObject& Template::Instantiate(SceneObject* parent) const {
  return Instantiate(Vector3(0, 0, 0), IdentityRotation(), parent);
}

SceneObject& Template::Instantiate(Vector3 position, Quaternion rotation, SceneObject* parent) const {
  Runtime& rt = Runtime::Current();
  // The hold must start before the root exists, because Create makes it active at once.
  rt.HoldCreationCalls();
  SceneObject& root = Build();
  // Local values are kept as they are about to be overwritten. Parenting comes before placing
  // because the position and rotation are world values.
  if (parent) root.SetParent(parent, false);
  root.GetTransform().SetPositionAndRotation(position, rotation);
  rt.ReleaseCreationCalls();
  return root;
}

const SceneObject& Template::Prototype() const {
  if (!prototype_) {
    // Never attached to the runtime: inactive for good, so none of its components is created.
    prototype_.reset(new SceneObject(name_));
    prototype_->activeSelf_ = false;
    // The builder runs here as well, once, on the first request. Components and children it adds
    // find an inactive parent, so they report no activation.
    builder_(*prototype_);
  }
  return *prototype_;
}

}  // namespace engine
