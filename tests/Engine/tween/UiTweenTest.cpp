/*
 * Checks the tween shortcuts for interface objects: anchored moves, and fades of an image or a
 * whole group. They take the same settings as other tweens, and a fade is killed when its object
 * is destroyed.
 */
#include "tween/UiTweens.h"

#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "core/SceneObject.h"
#include "ui/Image.h"

namespace {

using namespace engine;

class UiTweenTest : public quarvel::testing::TweenFixture {
 protected:
  SceneObject& icon = SceneObject::Create("icon");
  // Initialised from icon, so icon must stay declared above it.
  RectangleTransform& rect = icon.ReplaceTransform<RectangleTransform>();
};

TEST_F(UiTweenTest, AnchoredMovesOfOneCoordinateLeaveTheOtherFree) {
  rect.SetAnchoredPosition({10, 20});
  UiTweens::AnchorMoveX(rect, -15, 0.5)->SetEase(Ease::InOutSine);
  Step(0.25);
  // Changes y in mid-flight and keeps the x the tween has written. A move that also wrote y would
  // undo the 99.
  rect.SetAnchoredPosition({rect.AnchoredPosition().x, 99});
  Step(0.25);
  EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, -15);
  EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, 99);
  UiTweens::AnchorMove(rect, {0, 0}, 0.5)->SetEase(Ease::Linear);
  Step(0.25);
  // The new move starts from (−15, 99), so half time gives half of each.
  EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, -7.5f);
  EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, 49.5f);
}

TEST_F(UiTweenTest, FadesImagesAndGroupFadersOnRealTime) {
  auto& image = icon.AddComponent<Image>();
  auto& group = icon.AddComponent<GroupFader>();
  image.SetColor({1, 0, 0, 0});
  group.SetAlpha(0);
  Time::SetTimeScale(0);  // interface timing ignores the game's time scale
  UiTweens::Fade(image, 0.5f, 0.5)->SetEase(Ease::Linear).SetUpdate(true);
  UiTweens::Fade(group, 1, 0.5)->SetEase(Ease::OutCubic).SetUpdate(true);
  Step(0.25);
  // Only alpha is driven: halfway from 0 to 0.5 is 0.25, and red keeps its 1.
  EXPECT_FLOAT_EQ(image.GetColor().a, 0.25f);
  EXPECT_FLOAT_EQ(image.GetColor().r, 1);
  EXPECT_FLOAT_EQ(group.Alpha(), 0.875f);
  Step(0.25);
  EXPECT_FLOAT_EQ(image.GetColor().a, 0.5f);
  EXPECT_FLOAT_EQ(group.Alpha(), 1);
}

TEST_F(UiTweenTest, AFadeStopsWithItsObject) {
  auto& image = icon.AddComponent<Image>();
  auto fade = UiTweens::Fade(image, 0, 1.0);
  Step(0.25);
  SceneObject::Destroy(&icon);
  Step(0.25);
  Step(0.25);
  EXPECT_EQ(fade->State(), TweenState::Killed);
}

}  // namespace
