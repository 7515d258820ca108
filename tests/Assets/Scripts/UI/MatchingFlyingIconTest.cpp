/*
 * Follows one tray icon through its life: made over a tapped object, one frame of hatching,
 * flight, landing, return to the pool and reuse. The flight speed is static and set by the canvas
 * on its first frame, so the fixture lets that frame pass and then fixes 600, which makes each
 * step's travel known. An icon flies in the coordinates of its parent, and on landing runs its
 * one-time callback before the landing event. Tests advance frame by frame, because the hatching
 * frame and the snap onto the target depend on single steps.
 */
#include "UI/MatchingFlyingIcon.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "../LevelFixture.h"
#include "UI/SpriteLibrary.h"
#include "ui/Sprite.h"

namespace quarvel {
namespace {

using engine::Vector2;

class MatchingFlyingIconTest : public testing::LevelFixture {
 protected:
  MatchingFlyingIconTest() {
    Step();  // the canvas's first frame sets the speed; then a known speed for exact steps
    AnimationSettings::FlyingIconSpeed = 600;  // 10 units per 1/60 s frame
  }
  // A hatched icon at anchored (0, 0) under the canvas.
  MatchingFlyingIcon& Hatched() {
    // The world origin projects to the middle of the view, which is anchored (0, 0) on the canvas.
    spawner->GetTransform().SetPosition({0, 0, 0});
    MatchingFlyingIcon& icon = NewIcon(MatchingType::CUP);
    // Uses up the hatching frame, so that the next step after SendFlying already moves the icon.
    Step();
    EXPECT_FALSE(icon.isHatching);
    return icon;
  }
  static Vector2 At(const MatchingFlyingIcon& icon) { return engine::RectangleOf(icon.Owner())->AnchoredPosition(); }
  // Gives the animation controller a sprite library with a 100 × 50 cup and no other picture.
  std::shared_ptr<engine::Sprite> UseCupOnlyLibrary() {
    auto library = std::make_shared<SpriteLibrary>();
    auto cup = std::make_shared<engine::Sprite>();
    cup->width = 100;
    cup->height = 50;
    library->Cup = cup;
    animation->SpriteLibrary = library;
    // Handed back so that a test can check that an icon shows this very sprite.
    return cup;
  }
};

TEST_F(MatchingFlyingIconTest, TheCanvasHeightSetsTheSpeed) {
  // Undoes the 600 set by the fixture, so the default can be seen before a canvas changes it.
  AnimationSettings::Reset();
  EXPECT_EQ(AnimationSettings::FlyingIconSpeed, 2000.0f);
  auto& other = engine::CreateScreenCanvas("Other");
  // Computes the rectangle now, so the canvas already has its size when its first frame reads the
  // height.
  engine::RectangleOf(other.Owner())->Recompute();
  other.Owner().AddComponent<quarvel::UI>();
  Step();
  EXPECT_FLOAT_EQ(AnimationSettings::FlyingIconSpeed, engine::RectangleOf(other.Owner())->Size().y);
}

TEST_F(MatchingFlyingIconTest, HatchesInOneFrameWithoutMoving) {
  MatchingFlyingIcon& icon = NewIcon(MatchingType::CUP);
  EXPECT_TRUE(icon.isHatching);
  EXPECT_EQ(icon.Icon->GetColor().a, 0.0f);
  // The target is accepted while hatching but not acted on: the first step only ends the hatching,
  // the second covers 10 units.
  icon.SendFlying({100, 0});
  Step();
  EXPECT_FALSE(icon.isHatching);
  EXPECT_EQ(icon.Icon->GetColor().a, 1.0f);
  EXPECT_NEAR(At(icon).x, 0.0f, 1e-4f) << "no flight while hatching";
  Step();
  EXPECT_NEAR(At(icon).x, 10.0f, 1e-3f);
}

TEST_F(MatchingFlyingIconTest, FliesAtTheSpeedAndSnapsWithinTwoFramesTravel) {
  MatchingFlyingIcon& icon = Hatched();
  int landings = 0;
  icon.LandingEvent.Add(engine::Delegate<void()>::Lambda([&] { ++landings; }));
  icon.SendFlying({0, 45});
  Step();
  EXPECT_NEAR(At(icon).y, 10.0f, 1e-3f);
  Step();
  EXPECT_NEAR(At(icon).y, 20.0f, 1e-3f);
  EXPECT_TRUE(icon.IsFlying());
  Step();  // 25 left: not below 20, one more normal step
  EXPECT_NEAR(At(icon).y, 30.0f, 1e-3f);
  Step();  // 15 left: snaps
  // An exact comparison holds because the snap sets the target itself instead of adding a last
  // step to a rounded position.
  EXPECT_EQ(At(icon), Vector2(0, 45));
  EXPECT_FALSE(icon.IsFlying());
  EXPECT_EQ(landings, 1);
  // One more frame at rest must not raise the landing again.
  Step();
  EXPECT_EQ(landings, 1);
}

TEST_F(MatchingFlyingIconTest, ARetargetTurnsAtOnceAndKeepsThePendingCallback) {
  MatchingFlyingIcon& icon = Hatched();
  std::vector<std::string> calls;
  icon.LandingEvent.Add(engine::Delegate<void()>::Lambda([&] { calls.push_back("landed"); }));
  icon.SendFlying({200, 0}, [&] { calls.push_back("callback"); });
  Step();
  // The icon is at (10, 0) now, and the new target lies straight above it.
  icon.SendFlying({10, 100});  // no callback: the pending one stays
  Step();
  const Vector2 p = At(icon);
  // Still a full step of 10, measured from where the icon was when it turned: it neither jumps nor
  // pauses.
  EXPECT_NEAR(glm::length(p - Vector2(10, 0)), 10.0f, 1e-3f);
  EXPECT_GT(p.y, 9.0f) << "heads for the new cell";
  Settle();
  EXPECT_EQ(At(icon), Vector2(10, 100));
  // The callback runs before the landing event.
  EXPECT_EQ(calls, (std::vector<std::string>{"callback", "landed"}));
  // A target equal to the present position still counts as a flight and lands on the next frame,
  // adding one "landed" to the two calls so far.
  icon.SendFlying({10, 100});
  Step();
  EXPECT_EQ(calls.size(), 3u) << "the callback ran once and was cleared";

  icon.SendFlying({0, 0}, [&] { calls.push_back("first"); });
  // Sent before any step, so the first callback is still pending when the second replaces it.
  icon.SendFlying({0, 0}, [&] { calls.push_back("second"); });
  Settle();
  EXPECT_EQ(calls.back(), "landed");
  EXPECT_EQ(calls[calls.size() - 2], "second") << "a given callback replaces the pending one";
}

TEST_F(MatchingFlyingIconTest, AnIconAtItsDestinationLandsOnTheNextFrame) {
  MatchingFlyingIcon& icon = Hatched();
  int landings = 0;
  icon.LandingEvent.Add(engine::Delegate<void()>::Lambda([&] { ++landings; }));
  icon.SendFlying(At(icon));
  Step();
  EXPECT_EQ(landings, 1);
}

TEST_F(MatchingFlyingIconTest, AVeryLongFrameLandsWithoutPassingTheCell) {
  MatchingFlyingIcon& icon = Hatched();
  icon.SendFlying({300, 0});
  // A third of a second at 600 is 200 units of travel, and the snap reaches twice that, so a
  // target 300 away is hit exactly in this one frame.
  Step(1.0);  // capped at a third of a second: 400 units of reach
  EXPECT_FALSE(icon.IsFlying());
  EXPECT_EQ(At(icon), Vector2(300, 0));
}

TEST_F(MatchingFlyingIconTest, LandingMovesTheIconIntoItsCell) {
  MakeTray(3);
  MatchingFlyingIcon& icon = Hatched();
  // Not read afterwards; InsertNewObject needs it to report a match.
  bool matched;
  ASSERT_TRUE(tray->InsertNewObject(icon, matched));
  // The icon moves under the tray at once, because its destination is a cell's position in the
  // tray's coordinates. Only on landing does it go under the cell, where its own position becomes
  // (0, 0).
  EXPECT_EQ(icon.Owner().Parent(), &tray->Owner());
  EXPECT_EQ(icon.destination, engine::RectangleOf(tray->cells[0]->Owner())->AnchoredPosition());
  Settle();
  EXPECT_EQ(icon.Owner().Parent(), &tray->cells[0]->Owner());
  EXPECT_EQ(At(icon), Vector2(0, 0));
}

TEST_F(MatchingFlyingIconTest, SpriteFitsTheBoxAndResetRestoresTheIcon) {
  const auto sprite = [](float w, float h) {
    auto s = std::make_shared<engine::Sprite>();
    s->width = w;
    s->height = h;
    return s;
  };
  MatchingFlyingIcon& icon = Hatched();
  engine::RectangleTransform& box = icon.Icon->Rectangle();
  icon.AssignSprite(sprite(200, 100));
  // The width of 120 stays and the height follows the sprite: 120 * 100 / 200 = 60.
  EXPECT_EQ(box.Size(), Vector2(120, 60));
  icon.AssignSprite(nullptr);
  EXPECT_EQ(box.Size(), Vector2(120, 60)) << "a missing sprite changes nothing";
  icon.AssignSprite(sprite(30, 60));
  EXPECT_EQ(box.Size(), Vector2(60, 60)) << "a tall sprite keeps the box height";
  // Size, position, scale and the icon's own place are all disturbed, so that the reset has
  // something to undo in each.
  box.SetSize({40, 90});

  box.SetAnchoredPosition({-25, 0});
  box.SetLocalScale({1.3f, 1.3f, 1.3f});
  engine::RectangleOf(icon.Owner())->SetAnchoredPosition({40, 50});
  icon.ResetAndReturn();
  EXPECT_EQ(box.Size(), Vector2(90, 90)) << "square with the larger side";
  EXPECT_EQ(box.AnchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(box.LocalScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(At(icon), Vector2(0, 0));
  EXPECT_FALSE(icon.Owner().ActiveSelf());
  // The pool counts its copies per template, and this one is now waiting under the fixture's
  // template.
  EXPECT_EQ(pooler->PooledCount(flyerTemplate->InstanceId()), 1u);
}

TEST_F(MatchingFlyingIconTest, TapMakesAnIconOverTheObject) {
  const auto cup = UseCupOnlyLibrary();
  // Off centre on both axes and with opposite signs, so a swapped or mirrored axis cannot pass.
  spawner->GetTransform().SetPosition({2, -3, 0});
  spawner->type = MatchingType::CUP;
  MatchingFlyingIcon* icon = animation->TransitFromObjectToUI(*spawner);
  ASSERT_NE(icon, nullptr);
  // A viewport point runs from 0 to 1 over the screen, while the icon is anchored to the middle of
  // the canvas; hence minus 0.5, times the canvas size.
  const engine::Vector3 v = engine::Camera::Main()->WorldToViewportPoint({2, -3, 0});
  const Vector2 canvasSize = engine::RectangleOf(canvas->Owner())->Size();
  auto* rect = engine::RectangleOf(icon->Owner());
  EXPECT_EQ(icon->Owner().Parent(), &canvas->Owner());
  EXPECT_EQ(rect->Pivot(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rect->AnchorMin(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(rect->AnchorMax(), Vector2(0.5f, 0.5f));
  EXPECT_NEAR(rect->AnchoredPosition().x, (v.x - 0.5f) * canvasSize.x, 1e-2f);
  EXPECT_NEAR(rect->AnchoredPosition().y, (v.y - 0.5f) * canvasSize.y, 1e-2f);
  EXPECT_GT(rect->AnchoredPosition().x, 0.0f) << "the camera looks along +z: world +x is screen right";
  EXPECT_LT(rect->AnchoredPosition().y, 0.0f);
  EXPECT_EQ(icon->type, MatchingType::CUP);
  EXPECT_TRUE(icon->isHatching);
  EXPECT_FALSE(icon->IsFlying());
  EXPECT_FALSE(icon->IsDying());
  EXPECT_EQ(icon->Icon->GetSprite(), cup);
}

TEST_F(MatchingFlyingIconTest, AKindWithoutASpriteKeepsTheImageTheIconHad) {
  const auto cup = UseCupOnlyLibrary();
  MatchingFlyingIcon& first = NewIcon(MatchingType::CUP);
  ASSERT_EQ(first.Icon->GetSprite(), cup);
  // The 100 × 50 cup had made the box 120 × 60; the reset squares it to 120 × 120.
  first.ResetAndReturn();  // back in the pool with the cup still on it, in a square box
  MatchingFlyingIcon& reused = NewIcon(MatchingType::APPLE);  // the library has no apple
  ASSERT_EQ(&reused, &first) << "the pooled copy is handed out again";
  EXPECT_EQ(reused.type, MatchingType::APPLE);
  EXPECT_EQ(reused.Icon->GetSprite(), cup);
  EXPECT_EQ(reused.Icon->Rectangle().Size(), Vector2(120, 120)) << "the box is not refitted";
}

// UIFlyingIcon is the base of the kinds of icon, never an icon by itself.
static_assert(!std::is_default_constructible_v<UIFlyingIcon>);
// The concrete kind does have to be constructible without arguments, which also shows that the
// check above fails for the base alone.
static_assert(std::is_default_constructible_v<MatchingFlyingIcon>);

TEST_F(MatchingFlyingIconTest, AnIconNotCreatedYetKeepsTheRectangleItsObjectHas) {
  // An inactive copy has had no creation call; preparing it must not swap its rectangle for a
  // new one, which would free the one that others hold.
  auto& object = engine::CreateUiObject("Inactive", &canvas->Owner());
  // Switched off before the component is added, so that no creation call runs on it.
  object.SetActive(false);
  engine::RectangleTransform* rect = engine::RectangleOf(object);
  rect->SetSizeDelta({120, 80});
  auto& icon = object.AddComponent<MatchingFlyingIcon>();
  icon.Prepare(MatchingType::CUP, nullptr);
  // Compares the pointer, not the values: a new rectangle of equal size would still leave other
  // holders with a freed one.
  EXPECT_EQ(engine::RectangleOf(object), rect);
  EXPECT_EQ(icon.rectTransform, rect);
  EXPECT_EQ(rect->SizeDelta(), Vector2(120, 80));
  icon.ResetAndReturn();  // not from the pool: refused, the object is left as it is
  EXPECT_EQ(engine::RectangleOf(object), rect);
}

TEST_F(MatchingFlyingIconTest, ATemplateWithoutItsPartsFailsTheTap) {
  auto broken = std::make_shared<engine::Template>("Broken", [](engine::SceneObject& root) {
    root.ReplaceTransform<engine::RectangleTransform>();
    root.AddComponent<MatchingFlyingIcon>();  // no image
  });
  // Kept in a local as well, because its id is needed below to ask the pool about this template.
  animation->FlyerTemplate = broken;
  // A null result tells the caller that no icon was made; the error in the log and the returned
  // copy are the other two effects of the failure.
  EXPECT_EQ(animation->TransitFromObjectToUI(*spawner), nullptr);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "Required component are missing."));
  EXPECT_EQ(pooler->PooledCount(broken->InstanceId()), 1u) << "the copy went back to the pool";
}

}  // namespace
}  // namespace quarvel
