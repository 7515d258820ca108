#pragma once
// The test classes of the interop contract (com.test.Counter, Bridge, Player, Math), written in
// C++ for the desktop registry; tests/Engine/android/java has them in Java.
#include <memory>
#include <string>

#include "android/JavaClassRegistry.h"

namespace interop_test {

struct Counter {
  std::int64_t total = 0;
  std::string label;
};

struct RegistryDoubles {
  std::shared_ptr<engine::JavaClassRegistry> registry;
  std::shared_ptr<Counter> activity;  // com.test.Player.currentActivity
};

RegistryDoubles MakeRegistryDoubles();

}  // namespace interop_test
