#pragma once
// Inside the JNI backend: a handle to one Java object, holding a global reference that is
// released when the last handle goes, from whichever thread that happens on.
#include <memory>

#include "android/JavaObject.h"
#include "android/JniRuntime.h"

namespace engine::jni {

class JniObject final : public JavaObject {
 public:
  JniObject(std::shared_ptr<Runtime> runtime, GlobalRef object, std::string className)
      : JavaObject(std::move(className)), runtime_(std::move(runtime)), object_(std::move(object)) {}

  jobject Ref() const { return object_.get(); }

 private:
  JavaValue DoCall(std::string_view method, const JavaArgs& args) override;

  std::shared_ptr<Runtime> runtime_;
  GlobalRef object_;
};

}  // namespace engine::jni
