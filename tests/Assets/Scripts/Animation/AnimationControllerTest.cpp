#include "Animation/AnimationController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../LevelFixture.h"
#include "UI/Kit/UiKit.h"

namespace quarvel {
namespace {

using engine::Image;
using engine::Vector2;

class AnimationControllerTest : public testing::LevelFixture {
 protected:
  // An image under an icon rectangle, at canvas x. The canvas scale is 0.5, so 200 canvas
  // units are 100 of world x: the squeeze must move by fractions of the spacing in canvas units.
  Image& IconImage(float x) {
    auto& icon = engine::CreateUiObject("Icon", &canvas->Owner());
    engine::RectangleOf(icon)->SetAnchoredPosition({x, 0});
    return engine::CreateUiObject("Image", &icon).AddComponent<Image>();
  }
  static float X(const Image& image) { return image.Rectangle().AnchoredPosition().x; }
};

TEST_F(AnimationControllerTest, TheSqueezeStepsApartSwellsAndSlamsInIn032Seconds) {
  Image& left = IconImage(0);
  Image& mid = IconImage(200);
  Image& right = IconImage(400);
  ASSERT_NEAR(canvas->Owner().GetTransform().LossyScale().x, 0.5f, 1e-6f);
  ASSERT_NEAR(mid.GetTransform().Position().x - left.GetTransform().Position().x, 100.0f, 1e-3f);
  int done = 0;
  animation->MatchThree(&left, &mid, &right, [&] { ++done; });
  // The moves ease in and out by a sine: (1 - cos(pi t)) / 2 of the way at t, so a quarter of
  // the way in they have covered 14.6 % of it, and half-way exactly half (an out-quad would be
  // at three quarters there, a linear move at a quarter before).
  Step(0.02);
  const float quarter = (1.0f - std::cos(std::numbers::pi_v<float> / 4.0f)) / 2.0f;
  EXPECT_NEAR(X(left), -50.0f * quarter, 1e-2f);
  EXPECT_NEAR(X(right), 50.0f * quarter, 1e-2f);
  Step(0.02);
  EXPECT_NEAR(X(left), -25.0f, 1e-2f);
  EXPECT_NEAR(X(right), 25.0f, 1e-2f);
  Step(0.06);
  // The spacing is 200 canvas units: a quarter of it apart.
  EXPECT_NEAR(X(left), -50.0f, 1e-3f);
  EXPECT_NEAR(X(right), 50.0f, 1e-3f);
  EXPECT_GT(mid.GetTransform().LocalScale().x, 1.0f);
  EXPECT_LT(mid.GetTransform().LocalScale().x, 1.3f);
  EXPECT_EQ(done, 0);
  StepFor(0.21, 0.01);  // 0.31 s in
  EXPECT_EQ(done, 0) << "the squeeze takes 0.32 s";
  Step(0.02);  // 0.33 s in
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(X(left), 250.0f, 1e-3f);
  EXPECT_NEAR(X(right), -250.0f, 1e-3f);
  EXPECT_NEAR(mid.GetTransform().LocalScale().x, 1.3f, 1e-4f);
  EXPECT_EQ(X(mid), 0.0f);
}

TEST_F(AnimationControllerTest, TheCurtain) {
  MakeLevel(3);
  // Inactive: fading out does nothing, so a level starting without a curtain shows no fade.
  EXPECT_EQ(curtain->FadeOut(0.16f, true), nullptr);
  EXPECT_FALSE(curtain->Owner().ActiveSelf());

  auto in = curtain->FadeIn(0.16f, true);
  ASSERT_NE(in, nullptr);
  EXPECT_TRUE(curtain->Owner().ActiveSelf());
  StepFor(0.2);
  EXPECT_NEAR(curtainImage->GetColor().a, 0.5f, 1e-4f);
  curtain->FadeIn(0.16f, false);
  StepFor(0.2);
  EXPECT_NEAR(curtainImage->GetColor().a, 1.0f, 1e-4f);

  ASSERT_NE(curtain->FadeOut(0.16f, true), nullptr);
  StepFor(0.1);
  EXPECT_TRUE(curtain->Owner().ActiveSelf());
  StepFor(0.1);
  EXPECT_EQ(curtainImage->GetColor().a, 0.0f);
  EXPECT_FALSE(curtain->Owner().ActiveSelf()) << "deactivated when the fade ends";

  // A fade-in during a fade-out wins: the curtain stays up.
  curtain->FadeIn(0.16f, true);
  StepFor(0.2);
  curtain->FadeOut(0.16f, true);
  StepFor(0.05);
  curtain->FadeIn(0.16f, true);
  StepFor(0.3);
  EXPECT_TRUE(curtain->Owner().ActiveSelf());
  EXPECT_NEAR(curtainImage->GetColor().a, 0.5f, 1e-4f);

  auto& bare = engine::CreateUiObject("Bare", &canvas->Owner()).AddComponent<UICurtain>();
  bare.Owner().SetActive(false);
  EXPECT_EQ(bare.FadeIn(0.16f, true), nullptr);
  EXPECT_TRUE(bare.Owner().ActiveSelf()) << "activated even without an image";
  EXPECT_EQ(bare.FadeOut(0.16f, true), nullptr);
}

TEST_F(AnimationControllerTest, LoseAndWinOpenTheirScreenOnceTheCurtainIsIn) {
  MakeLevel(3);
  animation->LevelStartedAnimation(nullptr);  // as every level starts: the screen hidden
  EXPECT_FALSE(EndScreenShown());
  int ends = 0, keepPlaying = 0;
  // What the end callback sees: the screen is already open with its ribbon.
  std::vector<std::string> seenAtEnd;
  auto end = [&] {
    ++ends;
    seenAtEnd.push_back(EndScreenShown() ? endScreen->RibbonText->Text() : "(hidden)");
  };
  animation->LevelFailedAnimation([&] { ++keepPlaying; }, end);
  StepFor(0.1);
  EXPECT_FALSE(EndScreenShown());
  StepFor(0.1);
  EXPECT_TRUE(EndScreenShown());
  EXPECT_EQ(endScreen->RibbonText->Text(), "Level failed");
  EXPECT_FALSE(endScreen->ContinueButton->Owner().ActiveSelf()) << "the lose screen has no continue";
  EXPECT_EQ(ends, 1);
  endScreen->KeepPlayingAction()();
  EXPECT_EQ(keepPlaying, 1);

  animation->LevelStartedAnimation(nullptr);
  EXPECT_FALSE(EndScreenShown());
  EXPECT_EQ(endScreen->RibbonText->Text(), "");
  StepFor(0.2);
  EXPECT_FALSE(curtain->Owner().ActiveSelf());

  animation->LevelBeatenAnimation(125.2f, end);
  StepFor(0.2);
  EXPECT_TRUE(EndScreenShown());
  EXPECT_EQ(endScreen->RibbonText->Text(), "Level complete");
  EXPECT_EQ(endScreen->TimeLeft_Text->Text(), "2:06");
  EXPECT_TRUE(endScreen->TimeLeft->ActiveSelf());
  EXPECT_TRUE(endScreen->ContinueButton->Owner().ActiveSelf());
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(seenAtEnd, (std::vector<std::string>{"Level failed", "Level complete"}));
}

TEST_F(AnimationControllerTest, TheWinScreensContinueButtonActsOnce) {
  MakeLevel(3);
  endScreen->InitWinScreen("1:00");
  auto* button = endScreen->ContinueButton->Owner().GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->Interactable());
  EXPECT_EQ(button->Clicked().Count(), 1u);
  StepFor(UiKit::TapGuardSeconds);  // a fresh end screen takes no press for a moment
  button->PointerDown();
  button->PointerClick();
  EXPECT_FALSE(button->Interactable()) << "acts once per binding";
  endScreen->InitWinScreen("1:00");
  EXPECT_TRUE(button->Interactable());
  EXPECT_EQ(button->Clicked().Count(), 1u) << "a new binding replaces the old listener";
}

}  // namespace
}  // namespace quarvel
