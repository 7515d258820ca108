// Components looked up by type: the kept answers per dynamic type must be dynamic_cast's, pointer
// adjustments included, the first time a type is met and every time after.
#include "core/ComponentCast.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "core/SceneObject.h"

namespace {

using namespace engine;

class Shape : public Component {};
class Ball final : public Shape {};
class Label final : public Component {};
class Pressable {
 public:
  virtual ~Pressable() = default;
  int presses = 0;
};
// Component as the second base: a cast to it moves the pointer.
class Knob final : public Pressable, public Component {};

using ComponentCasts = quarvel::testing::EngineFixture;

template <class T>
void ExpectSameAsDynamicCast(Component* component) {
  for (int time = 0; time < 2; ++time) EXPECT_EQ(ComponentCast<T>(component), dynamic_cast<T*>(component));
}

TEST_F(ComponentCasts, GiveWhatDynamicCastGivesForEveryTypeAndTarget) {
  SceneObject& object = SceneObject::Create("object");
  Component* components[] = {&object.AddComponent<Shape>(), &object.AddComponent<Ball>(), &object.AddComponent<Label>(),
                             &object.AddComponent<Knob>()};
  for (Component* component : components) {
    SCOPED_TRACE(typeid(*component).name());
    ExpectSameAsDynamicCast<Component>(component);
    ExpectSameAsDynamicCast<Shape>(component);
    ExpectSameAsDynamicCast<Ball>(component);
    ExpectSameAsDynamicCast<Label>(component);
    ExpectSameAsDynamicCast<Knob>(component);
    ExpectSameAsDynamicCast<Pressable>(component);
  }
  EXPECT_EQ(ComponentCast<Shape>(nullptr), nullptr);
  // Looked up through the object, by a base and across to an interface.
  EXPECT_EQ(object.GetComponents<Shape>().size(), 2u);
  EXPECT_EQ(object.GetComponent<Knob>(), dynamic_cast<Knob*>(components[3]));
  EXPECT_EQ(object.GetComponent<Pressable>(), dynamic_cast<Pressable*>(components[3]));
}

}  // namespace
