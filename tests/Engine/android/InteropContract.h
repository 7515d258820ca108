#pragma once
// The interop behaviour every Java backend must show, as one parameterised suite: each backend's
// test program instantiates JavaInteropContract with a factory for its backend, over the same
// test classes (com.test.Counter, Bridge, Player, Math: in Java for the JNI backend, registered
// in C++ for the desktop registry).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "android/JavaInterop.h"

namespace interop_test {

struct Backend {
  std::string name;
  std::function<std::shared_ptr<engine::JavaBackend>()> make;
};

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) { return info.param.name; }

class JavaInteropContract : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { engine::JavaInterop::SetBackend(GetParam().make()); }
  void TearDown() override { engine::JavaInterop::SetBackend(nullptr); }
};

// Bridge.hammer's load: this many threads of the Java side, each calling the proxy this often.
inline constexpr int kHammerThreads = 8;
inline constexpr int kHammerCalls = 10000;

}  // namespace interop_test
