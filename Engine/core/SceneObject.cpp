/*
 * Builds, rearranges and tears down the scene tree, keeping ownership and active state in step. A
 * parented object is held by its parent's child list and a root by the runtime, so a move takes
 * the owning pointer out of one and puts it in the other. Creation, SetActive and re-parenting all
 * end in RefreshActiveInHierarchy, which carries a change down the subtree and reports each
 * affected component to the runtime. Destruction is only queued here, and the runtime carries it
 * out.
 */
#include "core/SceneObject.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/Runtime.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(std::make_unique<Transform>(*this)) {}

SceneObject::~SceneObject() {
  // Children and components go first, while this object is still whole.
  children_.clear();
  // Left to the language, components_ would go before children_, because it is declared last;
  // clearing by hand reverses that.
  components_.clear();
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> object(new SceneObject(std::move(name)));
  if (parent) {
    object->parent_ = parent;
    SceneObject& ref = *object;
    parent->children_.push_back(std::move(object));
    // A new object starts inactive in the hierarchy, so this switches it on only if the parent is
    // active there.
    ref.RefreshActiveInHierarchy();
    return ref;
  }
  SceneObject& ref = Runtime::Current().AddRoot(std::move(object));
  ref.RefreshActiveInHierarchy();
  return ref;
}

void SceneObject::Destroy(SceneObject* object) {
  // The flag is set before queueing, so repeated calls queue the object once.
  if (!object || object->destroying_) return;
  object->destroying_ = true;
  Runtime::Current().QueueDestroy(*object);
}

std::string SceneObject::ToString() const { return name_ + " (SceneObject)"; }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
  // A root counts as active only with a current runtime and a nonzero scene handle; 0 is the
  // handle of a root not yet placed in a scene.
  const bool now = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : Runtime::HasCurrent() && sceneHandle_ != 0);
  // Children depend on this value alone, so if it is unchanged the whole subtree can be skipped.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Parents before children, as a tree is switched on or off as a whole.
  std::vector<Ref<Component>> components(components_.begin(), components_.end());
  for (auto& c : components)
    if (c) Runtime::Current().ComponentActivationChanged(*c);
  // Activation calls may alter the tree, so this walks a copy of the list and passes over children
  // that were freed or moved to another parent meanwhile.
  std::vector<Ref<SceneObject>> children(children_.begin(), children_.end());
  for (auto& child : children)
    if (child && child->parent_ == this) child->RefreshActiveInHierarchy();
}

int SceneObject::SceneHandle() const {
  const SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->sceneHandle_;
}

void SceneObject::KeepAcrossScenes() {
  SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  // The mark goes on the root, so calling this on a deep child keeps the entire tree; LoadScene
  // spares roots with handle -1.
  root->sceneHandle_ = -1;
}

bool SceneObject::IsKeptAcrossScenes() const { return SceneHandle() == -1; }

void SceneObject::AdoptTransform(std::unique_ptr<Transform> transform) {
  transform->localPosition_ = transform_->localPosition_;
  transform->localRotation_ = transform_->localRotation_;
  transform->localScale_ = transform_->localScale_;
  // This frees the old transform, so references taken earlier from GetTransform no longer hold.
  transform_ = std::move(transform);
  Transform::NoteChange();
}

std::unique_ptr<SceneObject> SceneObject::Detach() {
  if (!parent_) return Runtime::Current().TakeRoot(*this);
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  ENGINE_ASSERT(it != siblings.end(), "the object is missing from its parent's children");
  // Ownership must leave the slot before the erase, which would otherwise free this object and its
  // subtree.
  std::unique_ptr<SceneObject> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  ENGINE_ASSERT(!parent || (parent != this && !parent->IsDescendantOf(*this)), "re-parenting would make a cycle");
  // World values depend on the parent chain, so they are read before Detach breaks it.
  const Vector3 worldPosition = transform_->Position();
  const Quaternion worldRotation = transform_->Rotation();
  const Vector3 worldScale = transform_->LossyScale();

  std::unique_ptr<SceneObject> self = Detach();
  Transform::NoteChange();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
  } else {
    Runtime::Current().AddRoot(std::move(self));
  }

  if (keepWorld) {
    transform_->SetPosition(worldPosition);
    transform_->SetRotation(worldRotation);
    const Vector3 parentScale = parent ? parent->transform_->LossyScale() : Vector3(1, 1, 1);
    // Dividing by the size and multiplying by the sign undoes the parent's scale, mirrored or not:
    // world 6 under parent -2 gives 6 / 2 * -1 = -3. The floor avoids dividing by zero.
    transform_->SetLocalScale(worldScale / glm::max(glm::abs(parentScale), Vector3(1e-12f)) * glm::sign(parentScale));
  }
  transform_->OnParentChanged();
  // Comes last so that components activated by the move see the final parent and transform.
  RefreshActiveInHierarchy();
}

std::vector<SceneObject*> SceneObject::Children() const {
  std::vector<SceneObject*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

int SceneObject::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const int from = SiblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (from == to) return;
  auto self = std::move(siblings[from]);
  siblings.erase(siblings.begin() + from);
  // The index counts positions after the removal: moving A to 2 in A, B, C leaves B, C, then gives
  // B, C, A.
  siblings.insert(siblings.begin() + to, std::move(self));
}

// The child count is one past the end, and SetSiblingIndex clamps it to the last slot.
void SceneObject::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0)); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* node = this;
  // Each pass matches one name among direct children. The first match wins without backtracking to
  // a namesake, and an empty path returns this object.
  while (!path.empty() && node) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : node->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(node);
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  // In an inactive object the component waits until RefreshActiveInHierarchy reports it.
  if (activeInHierarchy_) Runtime::Current().ComponentActivationChanged(ref);
}

}  // namespace engine
