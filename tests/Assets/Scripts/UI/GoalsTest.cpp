/*
 * Feeds taps into the level's goal counter and checks what comes back: whether a goal is still
 * open, the counts left, and the badges the pad shows for them. Starting the goals builds the
 * badges; a tap that meets a goal queues a hide sequence, which then runs on stepped time. The
 * counts and cell references change at once while the picture follows later, so the tests look
 * both right after a tap and again at chosen moments.
 */
#include "LevelEngine/LevelGoals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "../LevelFixture.h"
#include "UI/UIGoalsPad.h"
#include "core/Log.h"

namespace quarvel {
namespace {

constexpr MatchingType APPLE = MatchingType::APPLE;
constexpr MatchingType BIRD = MatchingType::BIRD;
constexpr MatchingType CUP = MatchingType::CUP;
constexpr MatchingType TOMATO = MatchingType::TOMATO;

class GoalsTest : public testing::LevelFixture {
 protected:
  GoalsTest() {
    MakeLevel(7);
    // Three cells, so a fourth kind of goal finds no place; the test with four kinds depends on
    // this.
    MakeGoalsPad(3);
  }
  // Null has two meanings here: the kind has no entry, or its entry holds no badge. A test that
  // must tell them apart also checks the size of the map.
  UIGoal* Badge(MatchingType type) const {
    auto it = goalsPad->Goals.find(type);
    return it == goalsPad->Goals.end() ? nullptr : it->second;
  }
  UIGoalsPadCell& Cell(int i) const { return *goalsPad->Cells[i]; }
  void Count(MatchingType type, int times) {
    for (int i = 0; i < times; ++i) goals->UpdateAndTellIfThereIsAnythingLeft(type);
  }
  // Being a child of the cell is not enough: the badge must also have come to rest, within 0.001
  // of the cell's anchor point.
  static bool InCell(const UIGoal& badge, const UIGoalsPadCell& cell) {
    return badge.Owner().Parent() == &cell.Owner() &&
           glm::length(engine::RectangleOf(badge.Owner())->AnchoredPosition()) < 1e-3f;
  }
};

TEST_F(GoalsTest, CountingAnswersWhetherAnyGoalIsOpen) {
  // Without a pad the counter must still count and answer on its own.
  goals->UIGoalsPad = nullptr;
  goals->InitGoals({{APPLE, 3}, {CUP, 1}});
  // The rows run in order on the same goals, so each builds on the one before. The third apple tap
  // takes 1 to 0 with the cups already at 0, and there the answer turns false.
  const struct {
    MatchingType tap;
    bool anythingLeft;
    int apples, cups;
  } steps[] = {
      {TOMATO, true, 3, 1},                     // not a goal: nothing changes, the answer still comes
      {CUP, true, 3, 0},    {CUP, true, 3, 0},  // never below zero
      {APPLE, true, 2, 0},  {APPLE, true, 1, 0}, {APPLE, false, 0, 0}, {APPLE, false, 0, 0},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(goals->UpdateAndTellIfThereIsAnythingLeft(s.tap), s.anythingLeft);
    EXPECT_EQ(goals->Goals().get(APPLE), s.apples);
    EXPECT_EQ(goals->Goals().get(CUP), s.cups);
  }
  goals->InitGoals({});
  EXPECT_FALSE(goals->UpdateAndTellIfThereIsAnythingLeft(APPLE)) << "no goals: won by the first tap";
}

TEST_F(GoalsTest, BadgesAreShownInAscendingKindOrderAndTurnFaceOn) {
  // The tomato is listed first yet the apple gets cell 0: the kind decides the place, not the
  // listing.
  goals->InitGoals({{TOMATO, 3}, {APPLE, 6}});
  ASSERT_NE(Badge(APPLE), nullptr);
  ASSERT_NE(Badge(TOMATO), nullptr);
  EXPECT_EQ(Cell(0).goal, Badge(APPLE));
  EXPECT_EQ(Cell(0).type, APPLE);
  EXPECT_EQ(Cell(1).goal, Badge(TOMATO));
  EXPECT_TRUE(InCell(*Badge(APPLE), Cell(0)));
  EXPECT_EQ(Badge(APPLE)->counterText->Text(), "6");
  EXPECT_EQ(Badge(TOMATO)->counterText->Text(), "3");
  EXPECT_EQ(Badge(APPLE)->achieved->GetColor().a, 0.0f);
  // Edge-on at first, face-on together after 0.08 s.
  const auto facing = [](const UIGoal& b) {
    // The dot product of two unit rotations is the cosine of half the angle between them: 1 when
    // face-on, about 0.71 for a quarter turn, so below 0.9. The absolute value is needed because a
    // rotation and its negation turn an object the same way.
    return std::abs(glm::dot(b.GetTransform().Rotation(), engine::IdentityRotation()));
  };
  EXPECT_LT(facing(*Badge(APPLE)), 0.9f);
  StepFor(0.15);
  EXPECT_NEAR(facing(*Badge(APPLE)), 1.0f, 1e-4f);
  EXPECT_NEAR(facing(*Badge(TOMATO)), 1.0f, 1e-4f);
  EXPECT_TRUE(goalsPad->AnimationQueue.empty());
}

TEST_F(GoalsTest, AMetGoalShrinksAwayAndTheRowClosesUp) {
  goals->InitGoals({{APPLE, 3}, {CUP, 6}});
  // Lets the opening turn of 0.08 s finish, so that what follows is the hide alone.
  StepFor(0.1);
  Count(APPLE, 3);
  UIGoal* apple = Badge(APPLE);
  UIGoal* cup = Badge(CUP);
  EXPECT_EQ(apple->counterText->Text(), "");
  EXPECT_EQ(apple->achieved->GetColor().a, 1.0f);
  // The flag marks the badge as gone for the layout while its object is still active and drawn;
  // the object goes inactive only when the shrink ends.
  EXPECT_TRUE(apple->isHidden);
  EXPECT_EQ(Cell(0).goal, cup) << "the cells are reassigned at once";
  EXPECT_EQ(Cell(1).goal, cup) << "a cell left without a visible badge keeps its old reference";
  // Time since the last tap, step by step: 0.15 in the pop, 0.6 settled, 0.8 halfway through the
  // shrink, 1.0 after its end at 0.96, and 1.1 after the slide's end at 1.04.
  StepFor(0.15);
  EXPECT_GT(apple->GetTransform().LocalScale().x, 1.2f) << "the met badge pops with its tick";
  StepFor(0.45);
  EXPECT_FLOAT_EQ(apple->GetTransform().LocalScale().x, 1.0f) << "and settles; it shrinks only after 0.64 s";
  // Cell 0 already refers to the cup, but the badge itself has not moved yet.
  EXPECT_TRUE(InCell(*cup, Cell(1)));
  StepFor(0.2);
  EXPECT_LT(apple->GetTransform().LocalScale().x, 1.0f);
  EXPECT_TRUE(apple->Owner().ActiveSelf());
  StepFor(0.2);  // 1.0 s: the shrink is over, the badge is back in the pool
  EXPECT_FALSE(apple->Owner().ActiveSelf());
  StepFor(0.1);
  EXPECT_TRUE(InCell(*cup, Cell(0))) << "then the cup badge slides into the first cell";
}

TEST_F(GoalsTest, TwoGoalsMetInARowAnimateOneAfterTheOther) {
  goals->InitGoals({{APPLE, 3}, {BIRD, 3}, {CUP, 3}});
  StepFor(0.1);
  Count(APPLE, 3);
  Count(BIRD, 3);
  EXPECT_EQ(goalsPad->AnimationQueue.size(), 2u);
  EXPECT_EQ(Cell(0).goal, Badge(CUP));
  // That makes 1.04 s, so at 1.1 s the second sequence is about 0.06 s old.
  StepFor(1.1);  // the first sequence: 0.64 + 0.32 + the slide of 0.08
  EXPECT_FALSE(Badge(APPLE)->Owner().ActiveSelf());
  EXPECT_GE(Badge(BIRD)->GetTransform().LocalScale().x, 1.0f) << "the second has only just started its pop";
  // 2.2 s in total, past the 2.08 s that two sequences take.
  StepFor(1.1);
  EXPECT_FALSE(Badge(BIRD)->Owner().ActiveSelf());
  EXPECT_TRUE(InCell(*Badge(CUP), Cell(0)));
  EXPECT_TRUE(goalsPad->AnimationQueue.empty());
}

TEST_F(GoalsTest, ExtraTapsOfAMetGoalHideNothingTwice) {
  goals->InitGoals({{APPLE, 3}, {CUP, 3}});
  StepFor(0.1);
  // Two taps more than the goal: the count stays at 0 and no second hide is queued.
  Count(APPLE, 5);
  EXPECT_EQ(goals->Goals().get(APPLE), 0);
  EXPECT_EQ(goalsPad->AnimationQueue.size(), 1u);
  Count(TOMATO, 1);
  EXPECT_EQ(Badge(CUP)->counterText->Text(), "3") << "a tap on a kind that is no goal changes no badge";
}

TEST_F(GoalsTest, AGoalOfZeroShowsTheTickUntilItsFirstTap) {
  // A goal of zero starts out met, but hiding is set off by a tap of its kind, not by building the
  // pad.
  goals->InitGoals({{APPLE, 0}, {CUP, 3}});
  StepFor(0.1);
  EXPECT_EQ(Badge(APPLE)->achieved->GetColor().a, 1.0f);
  EXPECT_FALSE(Badge(APPLE)->isHidden);
  Count(APPLE, 1);
  EXPECT_TRUE(Badge(APPLE)->isHidden);
}

TEST_F(GoalsTest, MoreGoalKindsThanCellsKeepTheFirstInLevelOrder) {
  // The apple comes last in the list and is dropped, though its kind sorts lowest. The three that
  // stay are then sorted among themselves: bird, cup, tomato.
  goals->InitGoals({{TOMATO, 3}, {CUP, 3}, {BIRD, 3}, {APPLE, 3}});
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Too much goals. Only 3 were assigned"));
  EXPECT_EQ(goalsPad->Goals.size(), 3u);
  EXPECT_EQ(Badge(APPLE), nullptr);
  EXPECT_EQ(Cell(0).type, BIRD);
  EXPECT_EQ(Cell(1).type, CUP);
  EXPECT_EQ(Cell(2).type, TOMATO);
  // The kind without a badge must still be met.
  Count(TOMATO, 3);
  Count(CUP, 3);
  Count(BIRD, 3);
  // A tap on a goal already met still answers for the whole level, and the apple's three are open.
  EXPECT_TRUE(goals->UpdateAndTellIfThereIsAnythingLeft(CUP));
  Count(APPLE, 2);
  EXPECT_FALSE(goals->UpdateAndTellIfThereIsAnythingLeft(APPLE));
}

// Notes whether the pad's lock was held (by the writing thread) when each line was written.
class LockProbeSink final : public engine::LogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {
    bool free = false;
    // Another thread has to ask: for the owner itself, try_lock is undefined on a plain mutex and
    // succeeds on a recursive one. The join makes the result ready before it is read.
    std::thread([&] {
      free = UIGoalsPad::cellShiftLock.try_lock();
      // Given back at once, or the lock would stay taken after the probing thread ends.
      if (free) UIGoalsPad::cellShiftLock.unlock();
    }).join();
    heldAtLine.push_back(!free);
  }
  std::vector<bool> heldAtLine;
};

TEST_F(GoalsTest, BuildingThePadHoldsItsLockWhileTheBadgeMapIsRebuilt) {
  auto probe = std::make_shared<LockProbeSink>();
  auto previous = engine::Log::SetSink(probe);
  goals->InitGoals({{TOMATO, 3}, {CUP, 3}, {BIRD, 3}, {APPLE, 3}});  // the warning comes mid-build
  engine::Log::SetSink(previous);
  // One element means exactly one line was logged, and the lock was held for it.
  EXPECT_EQ(probe->heldAtLine, std::vector<bool>{true});
}

TEST_F(GoalsTest, ABadgeTemplateWithoutABadgeGivesNoBadge) {
  animation->UIGoalTemplate = std::make_shared<engine::Template>("Plain", [](engine::SceneObject&) {});
  goals->InitGoals({{APPLE, 3}});
  // The kind keeps its entry in the map, with a null badge as its value.
  EXPECT_EQ(goalsPad->Goals.size(), 1u);
  EXPECT_EQ(Badge(APPLE), nullptr);
  Count(APPLE, 3);  // ignored by the pad
  // Nothing is checked afterwards; the frames just have to run with a null badge in the map.
  StepFor(0.2);
}

}  // namespace
}  // namespace quarvel
