#pragma once
// A template: a recipe for a scene object tree, with a stable instance id.
//
// Instantiate builds a fresh copy, wires it completely, places it and only then lets its
// components get their creation calls. Prototype() is one inactive copy that is never part of
// a scene, for reading what a template holds (its kind, its components) without making one.
#include <functional>
#include <memory>
#include <string>

#include "core/Math.h"
#include "core/Object.h"

namespace engine {

class SceneObject;

class Template final : public Object {
 public:
  // Fills root (already named after the template) with components and children.
  using Builder = std::function<void(SceneObject& root)>;

  Template(std::string name, Builder builder);
  ~Template() override;

  const std::string& Name() const { return name_; }

  SceneObject& Instantiate(SceneObject* parent = nullptr) const;
  SceneObject& Instantiate(Vector3 position, Quaternion rotation, SceneObject* parent = nullptr) const;
  const SceneObject& Prototype() const;

 private:
  SceneObject& Build() const;

  std::string name_;
  Builder builder_;
  mutable std::unique_ptr<SceneObject> prototype_;
};

}  // namespace engine
