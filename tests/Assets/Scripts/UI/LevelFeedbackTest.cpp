// The level's feedback: the icon's pop and settle, the burst after a three and its combo, the
// timer's alarm, the tray's warning. Each only shows; none moves a rule by a frame.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../LevelFixture.h"
#include "UI/FlyingIconFeedback.h"
#include "UI/UIParticleBurst.h"
#include "UI/UITimerAlarm.h"
#include "UI/UITrayWarning.h"

namespace quarvel {
namespace {

// A level fixture with a tray of seven cells and a particle burst that follows it. Icons are plain
// unless a test puts FeltTemplate into the animation's FlyerTemplate before making them, so the
// same play can run with and without feedback.
class LevelFeedbackTest : public testing::LevelFixture {
 protected:
  LevelFeedbackTest() {
    // The tray has to exist before the burst can follow it.
    MakeTray(7);
    burst = &engine::CreateUiObject("Bursts", &canvas->Owner()).AddComponent<UIParticleBurst>();
    burst->Follow(*tray);
  }

  // The fixture's icon with the feedback on it.
  std::shared_ptr<engine::Template> FeltTemplate() {
    // The icon and its feedback sit together on the root, with the image on a child. Pop and
    // squash scale the root, whose position is what the rules read, so scale and position must
    // stay independent.
    return std::make_shared<engine::Template>("FeltFlyer", [this](engine::SceneObject& root) {
      auto& rect = root.ReplaceTransform<engine::RectangleTransform>();
      rect.SetSizeDelta({120, 120});
      auto& image = engine::CreateUiObject("Icon", &root).AddComponent<engine::Image>();
      image.Rectangle().SetSizeDelta({120, 120});
      image.SetColor(engine::Color{1, 1, 1, 0});
      auto& icon = root.AddComponent<MatchingFlyingIcon>();
      icon.Icon = &image;
      auto& feedback = root.AddComponent<FlyingIconFeedback>();
      feedback.icon = &icon;
    });
  }

  // What the rules see in one frame: each cell's type, and each icon's place and state.
  std::string Snapshot() {
    // An empty cell gives just its type number; a cell with an icon adds its place and two marks,
    // "f-" in flight, "--" at rest, "-d" while dying. Scale is left out, since that is what
    // feedback may change.
    std::ostringstream out;
    for (const MatchingPadCell* cell : tray->cells) {
      out << static_cast<int>(cell->type);
      if (const MatchingFlyingIcon* f = cell->flyer) {
        const engine::Vector2 at = engine::RectangleOf(f->Owner())->AnchoredPosition();
        out << '@' << at.x << ',' << at.y << (f->IsFlying() ? 'f' : '-') << (f->IsDying() ? 'd' : '-');
      }
      out << ' ';
    }
    return out.str();
  }

  // Three apples and a cup offered a few frames apart, then frames until all is quiet: the trace
  // of what the rules saw, frame by frame.
  std::vector<std::string> PlayAThree() {
    std::vector<std::string> trace;
    for (const MatchingType type : {MatchingType::APPLE, MatchingType::CUP, MatchingType::APPLE, MatchingType::APPLE}) {
      // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
      EXPECT_TRUE(Insert(type));
      // The snapshot is taken before each step. Four icons with 4 frames each and 120 more make
      // 136 entries in every run, so two runs can be compared entry by entry.
      for (int i = 0; i < 4; ++i, Step()) trace.push_back(Snapshot());
    }
    for (int i = 0; i < 120; ++i, Step()) trace.push_back(Snapshot());
    return trace;
  }

  UIParticleBurst* burst = nullptr;
};

TEST_F(LevelFeedbackTest, FeedbackChangesNoFrameOfWhatTheRulesSee) {
  const std::vector<std::string> plain = PlayAThree();
  ASSERT_EQ(Types()[0], MatchingType::CUP) << "the three was removed and the cup closed up";
  // With the cup left over from the first run these two make a three, which clears itself away.
  Insert(MatchingType::CUP);  // a second cup, so both runs end with the tray as it began
  Insert(MatchingType::CUP);
  Settle(3.0);
  StepFor(1.0);
  ASSERT_EQ(Types()[0], MatchingType::EMPTY);

  // Changed only now, between the runs, so the first trace comes from icons without feedback.
  animation->FlyerTemplate = FeltTemplate();
  const std::vector<std::string> felt = PlayAThree();
  // The traces must agree frame by frame: an icon that lands or dies one frame later already
  // fails.
  EXPECT_EQ(felt, plain);
}

TEST_F(LevelFeedbackTest, AnIconPopsAsItAppearsAndSettlesAsItLands) {
  animation->FlyerTemplate = FeltTemplate();
  MatchingFlyingIcon& icon = NewIcon(MatchingType::APPLE);
  const auto& feedback = *icon.Owner().GetComponent<FlyingIconFeedback>();
  const auto scale = [&] { return icon.Owner().GetTransform().LocalScale().x; };
  Step();
  EXPECT_GT(scale(), 1.25f) << "popped on its first frame";
  const float popped = scale();
  Step();
  EXPECT_LT(scale(), popped);
  StepFor(FlyingIconFeedback::PopTime);
  EXPECT_EQ(scale(), 1.0f) << "back to its true size";

  bool matched = false;
  ASSERT_TRUE(tray->InsertNewObject(icon, matched));
  // Starts at the true size, so what is recorded can only be a dip below it.
  float smallest = 1;
  while (icon.IsFlying()) Step();
  // Twelve frames from the landing, long enough for the squash to come and go; the size is back to
  // exactly 1 afterwards.
  for (int i = 0; i < 12; ++i, Step()) smallest = std::min(smallest, scale());
  EXPECT_LT(smallest, 0.95f) << "a squash on landing";
  EXPECT_GE(smallest, 1.0f - FlyingIconFeedback::SettleDip - 1e-4f);
  EXPECT_EQ(scale(), 1.0f);
  EXPECT_EQ(feedback.CurrentScale(), 1.0f);
}

TEST_F(LevelFeedbackTest, AThreeBurstsOnceWhereItWasSqueezedAndTheBurstFades) {
  animation->FlyerTemplate = FeltTemplate();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Insert(MatchingType::APPLE));
  int mostPieces = 0;
  // The count rises and falls, so its peak is sampled every frame. The limit of 90 ends the loop
  // even if the cell never empties.
  for (int i = 0; i < 90 && Types()[0] != MatchingType::EMPTY; ++i, Step())
    mostPieces = std::max(mostPieces, burst->ActivePieces());
  // The loop stops as soon as the first cell is empty; one more frame catches pieces that appear
  // only then.
  Step();
  mostPieces = std::max(mostPieces, burst->ActivePieces());
  EXPECT_EQ(mostPieces, UIParticleBurst::Pieces) << "one burst for the three icons";
  StepFor(UIParticleBurst::Lifetime + 0.1);
  EXPECT_EQ(burst->ActivePieces(), 0);
  // The images remain as children after the burst, so they must be switched off and not just
  // faded.
  for (auto* image : burst->Owner().GetComponentsInChildren<engine::Image>()) EXPECT_FALSE(image->IsActiveAndEnabled());
}

TEST_F(LevelFeedbackTest, TheTimerTurnsRedAndBeatsInItsLastTenSeconds) {
  // The timer and its display come from here; the fixture's constructor makes only the tray and
  // the burst.
  MakeLevel(7);
  auto& alarm = uiTimer->Owner().AddComponent<UITimerAlarm>();
  alarm.timer = timer;
  alarm.text = uiTimer->timer;
  const auto scale = [&] { return uiTimer->Owner().GetTransform().LocalScale().x; };

  // Half a second above the limit, so the first frame must still look normal.
  timer->InitAndStart(nullptr, 10.5f);
  Step();
  EXPECT_EQ(uiTimer->timer->GetColor(), alarm.normalColor);
  EXPECT_EQ(scale(), 1.0f);
  StepFor(0.55);  // 9.95 s left: the second has just begun
  EXPECT_EQ(uiTimer->timer->GetColor(), alarm.alarmColor);
  // The beat swells as a second begins and dies away before the next: over 1.08 at 9.95 s, under
  // 1.01 at 9.15 s.
  EXPECT_GT(scale(), 1.08f);
  StepFor(0.8);  // 9.15 s left: the beat has passed
  EXPECT_LT(scale(), 1.01f);
  timer->Pause();
  Step();
  EXPECT_EQ(scale(), 1.0f) << "no beat while paused";
  // Pausing stops the beat but not the colour, as fewer than ten seconds are still left.
  EXPECT_EQ(uiTimer->timer->GetColor(), alarm.alarmColor);
  // More time takes the alarm back, so the colour has to follow the time left and not stay red
  // once set.
  timer->InitAndStart(nullptr, 60);  // a continue
  Step();
  EXPECT_EQ(uiTimer->timer->GetColor(), alarm.normalColor);
}

TEST_F(LevelFeedbackTest, TheTrayWarnsAtItsLastTwoFreeCellsUntilAThreeLeaves) {
  auto& glowObject = engine::CreateUiObject("Glow", &canvas->Owner());
  auto& warning = glowObject.AddComponent<UITrayWarning>();
  warning.tray = tray;
  warning.glow = &glowObject.AddComponent<engine::Image>();
  std::vector<bool> changes;
  tray->DangerChanged.Add(engine::Delegate<void(bool)>::Lambda([&changes](bool danger) { changes.push_back(danger); }));
  // Two apples and four single kinds: six cells fill without making a three, and a later apple
  // completes one.
  const MatchingType kinds[] = {MatchingType::APPLE, MatchingType::APPLE, MatchingType::BIRD,
                                MatchingType::CUP,   MatchingType::DONUT, MatchingType::CAN};
  for (int filled = 0; filled < 6; ++filled) {
    SCOPED_TRACE("free cells " + std::to_string(7 - filled));
    Step();
    // Checked before the next insert: with 4 filled, 3 are free and all is calm; with 5 filled, 2
    // are free and the warning starts.
    const bool danger = 7 - filled <= 2;
    EXPECT_EQ(warning.IsWarning(), danger);
    if (danger)
      EXPECT_GT(warning.glow->GetColor().a, 0.1f);
    else
      EXPECT_EQ(warning.glow->GetColor().a, 0.0f);
    ASSERT_TRUE(Insert(kinds[filled]));
  }
  EXPECT_EQ(changes, std::vector<bool>{true}) << "announced once, as the fifth cell filled";
  // The third apple makes a three: the warning stays while it squeezes and goes once it has left.
  ASSERT_TRUE(Insert(MatchingType::APPLE));
  Step();
  EXPECT_TRUE(warning.IsWarning());
  // Waits for the three to leave. Seven icons less three leave 4 filled and 3 free, which is above
  // the limit of two.
  for (int i = 0; i < 120 && Types()[0] == MatchingType::MATCHED; ++i) Step();
  Step();
  EXPECT_FALSE(warning.IsWarning());
  EXPECT_EQ(warning.glow->GetColor().a, 0.0f);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  // Three new kinds make no three and bring the 4 filled cells to 7, with none free.
  for (const MatchingType kind : {MatchingType::PIE, MatchingType::BOW, MatchingType::CACTUS})
    ASSERT_TRUE(Insert(kind));
  Step();
  EXPECT_FALSE(warning.IsWarning()) << "a full tray is over, not in danger";
}

TEST_F(LevelFeedbackTest, ASecondThreeSoonAfterBurstsBrighterAsACombo) {
  // Threes one after another, each left to squeeze away; the last after a long pause.
  const auto playThree = [&](MatchingType kind) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Insert(kind));
    int mostPieces = 0;
    bool comboShown = false;
    // Runs until the first cell is empty, which needs the tray to be empty when the three begins.
    for (int i = 0; i < 120 && Types()[0] != MatchingType::EMPTY; ++i, Step()) {
      mostPieces = std::max(mostPieces, burst->ActivePieces());
      comboShown = comboShown || burst->ComboShowing();
    }
    // A few frames more, because the burst and the combo line may show only after the cell has
    // emptied.
    for (int i = 0; i < 3; ++i, Step()) {
      mostPieces = std::max(mostPieces, burst->ActivePieces());
      comboShown = comboShown || burst->ComboShowing();
    }
    return std::pair{mostPieces, comboShown};
  };
  std::vector<int> combos;
  tray->ThreeCleared.Add(engine::Delegate<void(const MatchingPad::ClearedThree&)>::Lambda(
      [&combos](const MatchingPad::ClearedThree& three) { combos.push_back(three.combo); }));
  // The plain icons are used here, so burst and combo come from the tray alone and need no
  // feedback on the icon.
  const auto first = playThree(MatchingType::APPLE);
  EXPECT_EQ(first, std::pair(UIParticleBurst::Pieces, false));
  const auto second = playThree(MatchingType::CUP);
  EXPECT_GT(second.first, UIParticleBurst::Pieces) << "more confetti";
  EXPECT_TRUE(second.second) << "and the combo line";
  // Half a second beyond the time in which threes still count as linked.
  StepFor(MatchingPad::ComboSeconds + 0.5);
  const auto later = playThree(MatchingType::PIE);
  EXPECT_EQ(later, std::pair(UIParticleBurst::Pieces, false)) << "a pause ends the combo";
  // The number counts linked threes: the second follows in time and gets 2, the one after the
  // pause starts again at 1.
  EXPECT_EQ(combos, (std::vector<int>{1, 2, 1}));
}

}  // namespace
}  // namespace quarvel
