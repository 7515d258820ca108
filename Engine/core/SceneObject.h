#pragma once
// A scene object: a named node of the scene tree with a transform and components.
//
// Parents own their children and the runtime owns the roots. Destroy() is deferred: the object
// stays usable until the end of the frame, then its components get their destruction call and
// it is freed. Objects built inside a template or a scene are wired completely before any of
// their components gets its creation call.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Component.h"
#include "core/ComponentCast.h"
#include "core/Object.h"
#include "core/Transform.h"

namespace engine {

class Runtime;

class SceneObject final : public Object {
 public:
  static constexpr int DefaultLayer = 0;
  static constexpr int UiLayer = 5;

  // Creates an active object under parent, or at the top level of the active scene.
  static SceneObject& Create(std::string name, SceneObject* parent = nullptr);
  // Requests destruction at the end of the frame (of the object and everything under it).
  static void Destroy(SceneObject* object);

  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "Name (SceneObject)".
  std::string ToString() const;

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // The scene the object belongs to (through its root); -1 for objects kept across scenes.
  int SceneHandle() const;
  // Moves the object's root out of its scene so that scene loads do not destroy it.
  void KeepAcrossScenes();
  bool IsKeptAcrossScenes() const;

  Transform& GetTransform() const { return *transform_; }
  // Replaces the transform with a subclass (rectangle transforms); keeps the local values.
  template <class T, class... A>
  T& ReplaceTransform(A&&... args) {
    auto t = std::make_unique<T>(*this, std::forward<A>(args)...);
    T& ref = *t;
    AdoptTransform(std::move(t));
    return ref;
  }

  SceneObject* Parent() const { return parent_; }
  // Moves the object under parent (null: top level). With keepWorld the world position,
  // rotation and scale are kept; otherwise the local values are.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  std::size_t ChildCount() const { return children_.size(); }
  SceneObject& Child(std::size_t index) const { return *children_[index]; }
  std::vector<SceneObject*> Children() const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A descendant by a path of child names separated by '/', active or not; null if absent.
  SceneObject* Find(std::string_view path) const;
  bool IsDescendantOf(const SceneObject& ancestor) const;

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    return out;
  }
  // Depth first, this object first, in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  std::size_t ComponentCount() const { return components_.size(); }

 private:
  friend class Runtime;
  friend class Component;
  friend class Template;

  explicit SceneObject(std::string name);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }

  void AttachComponent(std::unique_ptr<Component> component);
  void AdoptTransform(std::unique_ptr<Transform> transform);
  void RefreshActiveInHierarchy();
  std::unique_ptr<SceneObject> Detach();

  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  int layer_ = DefaultLayer;
  int sceneHandle_ = 0;  // meaningful on roots only
  SceneObject* parent_ = nullptr;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
