/*
 * Checks where a failed ENGINE_ASSERT ends up: in the installed handler, and in an abort if that
 * handler returns. Tests that must survive a failure install a throwing handler for their scope,
 * and the abort itself is observed through death tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/Assert.h"
#include "core/Runtime.h"

namespace {

using namespace engine;

struct AssertFired : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Throw(const AssertFailure& failure) { throw AssertFired(failure.message); }

class ThrowingAssertHandler {
 public:
  // Keeps the handler that was installed before, so the destructor can put it back even when a
  // test leaves early.
  ThrowingAssertHandler() : previous_(SetAssertHandler(&Throw)) {}
  ~ThrowingAssertHandler() { SetAssertHandler(previous_); }

 private:
  AssertHandler previous_;
};

TEST(EngineAssert, DefaultHandlerLogsTheMessageAndAbortsInEveryBuildType) {
  EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3, "arithmetic is broken"),
               "error: assertion failed: arithmetic is broken \\(1 \\+ 1 == 3\\) at .*AssertTest.cpp:[0-9]+");
}

TEST(EngineAssert, AHoldingConditionDoesNothing) {
  ThrowingAssertHandler handler;
  EXPECT_NO_THROW(ENGINE_ASSERT(2 > 1, "never fires"));
}

TEST(EngineAssert, EngineInvariantsReachTheInstalledHandler) {
  ThrowingAssertHandler handler;
  EXPECT_THROW(Runtime::Current(), AssertFired) << "no runtime exists";
  Runtime runtime;
  EXPECT_THROW(Runtime second, AssertFired) << "only one runtime at a time";
  SceneObject& parent = SceneObject::Create("parent");
  SceneObject& child = SceneObject::Create("child");
  child.SetParent(&parent);
  EXPECT_THROW(parent.SetParent(&child), AssertFired) << "a cycle in the tree";
  // The refused call must leave the tree as it was.
  EXPECT_EQ(child.Parent(), &parent);
}

TEST(EngineAssert, AReturningHandlerStillAborts) {
  // The statement runs in a child process, so the handler set there does not affect other tests.
  EXPECT_DEATH(
      {
        SetAssertHandler([](const AssertFailure&) {});
        ENGINE_ASSERT(false, "cannot be ignored");
      },
      "");
}

}  // namespace
