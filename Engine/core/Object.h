#pragma once
// Identity and lifetime shared by scene objects and components.
//
// Every object has an instance id that is unique for the process. An object destroyed at the end
// of a frame is freed; code that keeps a Ref to it reads null from then on instead of dangling.
#include <memory>

namespace engine {

class Object;

struct ObjectLife {
  Object* object;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  int InstanceId() const { return instanceId_; }
  // True from the destruction request until the object is freed at the end of the frame.
  bool IsDestroying() const { return destroying_; }

 protected:
  Object();

 private:
  template <class T>
  friend class Ref;
  friend class Runtime;
  friend class SceneObject;
  friend class Component;

  int instanceId_;
  bool destroying_ = false;
  std::shared_ptr<ObjectLife> life_;
};

// A reference that reads null once its object has been freed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : life_(object ? static_cast<const Object*>(object)->life_ : nullptr) {}
  template <class U>
  Ref(const std::unique_ptr<U>& owner) : Ref(static_cast<T*>(owner.get())) {}

  T* Get() const { return life_ && life_->object ? static_cast<T*>(life_->object) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  std::shared_ptr<ObjectLife> life_;
};

}  // namespace engine
