/*
 * Checks the pool that lends out copies of templates and takes them back for reuse. Create and
 * Return are static and work through the one shared ObjectPooler component, which keeps a queue of
 * returned copies for each template, keyed by its instance id, and a count of copies currently
 * out. Returned copies are switched off, not destroyed, and Create takes from the queue before it
 * makes a new one.
 */
#include "Util/ObjectPooler.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "core/SceneObject.h"
#include "core/Template.h"

namespace quarvel {
namespace {

using engine::EulerDegrees;
using engine::IdentityRotation;
using engine::SceneObject;
using engine::Template;
using engine::Vector3;

// The member order matters: pooler is a component added to poolObject, and members are initialised
// in the order they are declared.
class ObjectPoolerTest : public testing::EngineFixture {
 protected:
  ObjectPoolerTest() : poolObject(SceneObject::Create("Pool")), pooler(poolObject.AddComponent<ObjectPooler>()) {}

  SceneObject& poolObject;
  ObjectPooler& pooler;
  Template icon{"Icon", [](SceneObject&) {}};
  Template badge{"Badge", [](SceneObject&) {}};
};

TEST_F(ObjectPoolerTest, FirstCreateMakesACopyUnderThePoolerAtThePlace) {
  ASSERT_EQ(ObjectPooler::SharedInstance(), &pooler);
  SceneObject* copy = ObjectPooler::Create(icon, Vector3(1, 2, 3), EulerDegrees(0, 90, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), &poolObject);
  EXPECT_TRUE(copy->ActiveSelf());
  EXPECT_EQ(copy->GetTransform().Position(), Vector3(1, 2, 3));
  EXPECT_EQ(pooler.RetrievedCount(), 1u);
}

// Copies come back first in, first out. Return leaves a copy under the parent it had, and reuse
// does not move it back under the pooler, so the caller's reparenting lasts; position and active
// state are set anew.
TEST_F(ObjectPoolerTest, ReturnedCopiesAreReusedOldestFirstAndKeepTheirParent) {
  SceneObject& elsewhere = SceneObject::Create("Elsewhere");
  SceneObject* first = ObjectPooler::Create(icon, Vector3(0), IdentityRotation());
  SceneObject* second = ObjectPooler::Create(icon, Vector3(0), IdentityRotation());
  first->SetParent(&elsewhere);
  ASSERT_TRUE(ObjectPooler::Return(first));
  ASSERT_TRUE(ObjectPooler::Return(second));
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(pooler.PooledCount(icon.InstanceId()), 2u);
  EXPECT_EQ(pooler.RetrievedCount(), 0u);

  SceneObject* again = ObjectPooler::Create(icon, Vector3(4, 5, 6), EulerDegrees(0, 0, 30));
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->ActiveSelf());
  EXPECT_EQ(again->Parent(), &elsewhere);
  EXPECT_NEAR(again->GetTransform().Position().x, 4.0f, 1e-5f);
  EXPECT_NEAR(again->GetTransform().Position().z, 6.0f, 1e-5f);
  EXPECT_EQ(ObjectPooler::Create(icon, Vector3(0), IdentityRotation()), second);
  // The queue is empty again: a fresh copy.
  SceneObject* third = ObjectPooler::Create(icon, Vector3(0), IdentityRotation());
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
}

// The returned icon stays queued when a badge is asked for, as the two templates have different
// ids.
TEST_F(ObjectPoolerTest, QueuesAreKeptPerTemplate) {
  SceneObject* i = ObjectPooler::Create(icon, Vector3(0), IdentityRotation());
  ASSERT_TRUE(ObjectPooler::Return(i));
  SceneObject* b = ObjectPooler::Create(badge, Vector3(0), IdentityRotation());
  EXPECT_NE(b, i);
  EXPECT_EQ(b->Name(), "Badge");
  EXPECT_EQ(pooler.PooledCount(icon.InstanceId()), 1u);
}

// A refused object is left as it was, still active. The second Return of one copy must fail too:
// queued twice, it could be handed to two users at once.
TEST_F(ObjectPoolerTest, ReturnRefusesWhatThePoolDidNotHandOut) {
  SceneObject& stranger = SceneObject::Create("Stranger");
  EXPECT_FALSE(ObjectPooler::Return(&stranger));
  EXPECT_TRUE(stranger.ActiveSelf());
  EXPECT_FALSE(ObjectPooler::Return(nullptr));
  SceneObject* copy = ObjectPooler::Create(icon, Vector3(0), IdentityRotation());
  ASSERT_TRUE(ObjectPooler::Return(copy));
  EXPECT_FALSE(ObjectPooler::Return(copy)) << "a copy already back in the pool";
  EXPECT_EQ(pooler.PooledCount(icon.InstanceId()), 1u);
}

// The later pooler gives way. Its component disappears from searches before any frame has run, and
// the step then lets its removal finish.
TEST_F(ObjectPoolerTest, ASecondPoolerRemovesItselfAndTheFirstServes) {
  SceneObject& otherObject = SceneObject::Create("Pool2");
  // A Ref can be tested after the step, which a plain reference to a destroyed object could not.
  const engine::Ref<SceneObject> otherRef(&otherObject);
  otherObject.AddComponent<ObjectPooler>();
  EXPECT_EQ(ObjectPooler::SharedInstance(), &pooler);
  EXPECT_EQ(otherObject.GetComponent<ObjectPooler>(), nullptr) << "gone from searches at once";
  SceneObject* copy = ObjectPooler::Create(icon, Vector3(0), IdentityRotation());
  EXPECT_EQ(copy->Parent(), &poolObject);
  Step();
  ASSERT_TRUE(otherRef) << "only the component goes, not its object";
  EXPECT_EQ(otherObject.GetComponent<ObjectPooler>(), nullptr);
  EXPECT_EQ(ObjectPooler::SharedInstance(), &pooler);
}

TEST_F(ObjectPoolerTest, NoPoolerAfterItsSceneObjectIsFreed) {
  SceneObject* copy = ObjectPooler::Create(icon, Vector3(0), IdentityRotation());
  SceneObject::Destroy(&poolObject);
  Step();
  EXPECT_EQ(ObjectPooler::SharedInstance(), nullptr);
  // With no pooler alive, Create answers null, so callers must be ready for that between scenes.
  EXPECT_EQ(ObjectPooler::Create(icon, Vector3(0), IdentityRotation()), nullptr);
  (void)copy;
  SceneObject& next = SceneObject::Create("NextScenePool");
  // The shared place is free again after the first pooler's end, so a new one can take it.
  auto& nextPooler = next.AddComponent<ObjectPooler>();
  EXPECT_EQ(ObjectPooler::SharedInstance(), &nextPooler);
}

}  // namespace
}  // namespace quarvel
