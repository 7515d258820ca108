/*
 * Drives the tray of cells through the level fixture: icons are inserted, fly to their cells, and
 * a third of a kind turns its cells to MATCHED until a squeeze has played and the row closes up.
 * Insert changes the cell types at once, while landing, removal and closing need simulated time,
 * so tests read Types straight after an insert and again after Settle and StepFor. Settle lets the
 * flights end; StepFor carries the squeeze to its end. The second fixture checks the waiting
 * helpers, mostly by raising icon events by hand.
 */
#include "Logic/MatchingPad.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../LevelFixture.h"
#include "core/Log.h"

namespace quarvel {
namespace {

using engine::LogLevel;
constexpr MatchingType E = MatchingType::EMPTY;
constexpr MatchingType M = MatchingType::MATCHED;
constexpr MatchingType APPLE = MatchingType::APPLE;
constexpr MatchingType BIRD = MatchingType::BIRD;
constexpr MatchingType CUP = MatchingType::CUP;
using Row = std::vector<MatchingType>;

class MatchingPadTest : public testing::LevelFixture {
 protected:
  // Inserts the kinds one by one, letting each land.
  void Fill(const Row& kinds) {
    // Letting each icon land before the next keeps flights from overlapping. A refused insert ends
    // only Fill, since ASSERT_TRUE returns from the function it stands in; the calling test goes
    // on.
    for (MatchingType k : kinds) {
      ASSERT_TRUE(Insert(k));
      Settle();
    }
  }
  // Every held icon belongs to its cell both ways, and landed icons sit at their cell's centre.
  void ExpectLinksConsistent() {
    for (MatchingPadCell* cell : tray->cells) {
      if (!cell->flyer) continue;
      EXPECT_EQ(cell->flyer->motherCell, cell);
      if (!cell->flyer->IsFlying()) {
        EXPECT_EQ(cell->flyer->Owner().Parent(), &cell->Owner());
        EXPECT_EQ(engine::RectangleOf(cell->flyer->Owner())->AnchoredPosition(), engine::Vector2(0, 0));
      }
    }
  }
};

// A kind goes right after its run and what follows moves one cell right, so BIRD into {APPLE,
// BIRD, CUP} lands at index 2 and CUP moves to 3. That needs a free cell: with {CUP, APPLE, APPLE}
// in three cells the next place would be index 3, which does not exist.
TEST_F(MatchingPadTest, PlacementRules) {
  const struct {
    const char* name;
    int cells;
    Row before;
    MatchingType next;
    bool placed;
    Row after;
  } cases[] = {
      {"new kind goes to the first free cell", 5, {APPLE, BIRD}, CUP, true, {APPLE, BIRD, CUP, E, E}},
      {"a kind joins its run and shifts the rest", 5, {APPLE, BIRD, CUP}, BIRD, true, {APPLE, BIRD, BIRD, CUP, E}},
      {"first icon of all", 3, {}, CUP, true, {CUP, E, E}},
      {"full tray refuses a new kind", 4, {APPLE, APPLE, BIRD, BIRD}, CUP, false, {APPLE, APPLE, BIRD, BIRD}},
      {"full tray refuses a kind it holds: no room to shift",
       4,
       {APPLE, APPLE, BIRD, BIRD},
       APPLE,
       false,
       {APPLE, APPLE, BIRD, BIRD}},
      {"a run ending at the last cell refuses its kind", 3, {CUP, APPLE, APPLE}, APPLE, false, {CUP, APPLE, APPLE}},
      {"zero cells refuse everything", 0, {}, APPLE, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (tray) engine::SceneObject::Destroy(&tray->Owner());
    Step();
    MakeTray(c.cells);
    Fill(c.before);
    // Starts true so that the check below proves Insert clears it, on a refusal as well as on a
    // plain placement.
    bool matched = true;
    EXPECT_EQ(Insert(c.next, &matched), c.placed);
    EXPECT_FALSE(matched);
    Settle();
    EXPECT_EQ(Types(), c.after);
    EXPECT_EQ(FlyerKinds(), c.after);
    ExpectLinksConsistent();
  }
}

// The third apple goes to index 2 and pushes the bird to 3. Types and FlyerKinds differ while the
// three wait: the cells say MATCHED, the icons still APPLE. After the squeeze the bird goes from 3
// to 0.
TEST_F(MatchingPadTest, ThirdOfAKindMatchesShiftsAndTheRowClosesAfterTheSqueeze) {
  MakeTray(5);
  Fill({APPLE, APPLE, BIRD});
  log().Clear();
  bool matched = false;
  ASSERT_TRUE(Insert(APPLE, &matched));
  EXPECT_TRUE(matched);
  EXPECT_EQ(Types(), (Row{M, M, M, BIRD, E}));
  EXPECT_EQ(FlyerKinds(), (Row{APPLE, APPLE, APPLE, BIRD, E})) << "matched icons keep their kind";
  EXPECT_TRUE(tray->cells[3]->flyer->IsFlying()) << "the bird moves on to index 3";
  EXPECT_FALSE(tray->CheckIfGameOver());

  Settle();
  // The squeeze plays 0.32 s once all three have landed.
  StepFor(0.4);
  // The bird flies again when the row closes, so a second Settle is needed before its place is
  // checked.
  Settle();
  EXPECT_EQ(Types(), (Row{BIRD, E, E, E, E}));
  EXPECT_EQ(FlyerKinds(), (Row{BIRD, E, E, E, E}));
  ExpectLinksConsistent();
  EXPECT_EQ(log().Count(LogLevel::Info, "emptying Cell0 (SceneObject)"), 1);
  // Cell 2 is emptied twice: when the bird moves out of it, and when its apple is removed.
  EXPECT_EQ(log().Count(LogLevel::Info, "emptying Cell2 (SceneObject)"), 2);
  EXPECT_EQ(log().Count(LogLevel::Info, "emptying Cell3 (SceneObject)"), 1);
  EXPECT_EQ(log().Count(LogLevel::Info, "densifying. first free cell: 0"), 1);
  EXPECT_EQ(tray->GetAllFlyers().size(), 1u) << "the three went back to the pool";
  EXPECT_EQ(pooler->PooledCount(flyerTemplate->InstanceId()), 3u);
}

TEST_F(MatchingPadTest, TheSqueezeWaitsUntilTheThreeHaveLanded) {
  MakeTray(5);
  Step();  // the canvas sets its speed on its first frame; then a crawl
  // At this speed the icons are still in the air after a second, though their cells have been
  // MATCHED since the third insert: marking is immediate, removal waits for the landings.
  AnimationSettings::FlyingIconSpeed = 1;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Insert(APPLE));
  StepFor(1.0);
  EXPECT_EQ(Types(), (Row{M, M, M, E, E}));
  EXPECT_EQ(tray->GetAllFlyers().size(), 3u);
  EXPECT_EQ(pooler->PooledCount(flyerTemplate->InstanceId()), 0u) << "nothing removed in flight";
  AnimationSettings::FlyingIconSpeed = 2000;
  Settle();
  EXPECT_EQ(Types(), (Row{M, M, M, E, E})) << "landed: the squeeze starts now";
  StepFor(0.4);
  EXPECT_EQ(Types(), (Row{E, E, E, E, E}));
  EXPECT_EQ(tray->GetAllFlyers().size(), 0u);
  EXPECT_EQ(pooler->PooledCount(flyerTemplate->InstanceId()), 3u);
}

// Writes every log line and every death of the three into one record, each with how many of
// the three are still out of the pool and whether the tray's lock is held.
class RemovalRecorder final : public engine::LogSink {
 public:
  explicit RemovalRecorder(const std::vector<MatchingFlyingIcon*>& three) : three_(three) {}
  void Write(LogLevel, std::string_view text) override { Note(std::string(text)); }
  void Note(const std::string& what) {
    int out = 0;
    // An icon back in the pool is inactive, so the active ones are those still out: 3 before the
    // first is returned, 0 when the row closes.
    for (const MatchingFlyingIcon* icon : three_) out += icon->Owner().ActiveSelf() ? 1 : 0;
    bool free = false;  // asked from another thread: the lock is re-entrant
    // The thread that takes the lock must also release it, and join comes before the result is
    // read. The tray's own thread would get a lock it already holds and report it as free.
    std::thread([&] {
      free = MatchingPad::cellShiftLock.try_lock();
      if (free) MatchingPad::cellShiftLock.unlock();
    }).join();
    record.push_back(what + " [" + std::to_string(out) + " out" + (free ? "" : ", locked") + "]");
  }
  std::vector<std::string> record;

 private:
  std::vector<MatchingFlyingIcon*> three_;
};

TEST_F(MatchingPadTest, RemovalEmptiesTellsAndReturnsEachIconInTurnThenCloses) {
  MakeTray(5);
  Fill({APPLE, APPLE, BIRD});
  ASSERT_TRUE(Insert(APPLE));
  Settle();  // landed: the squeeze is playing
  std::vector<MatchingFlyingIcon*> three;
  for (int i = 0; i < 3; ++i) three.push_back(tray->cells[i]->flyer);
  auto recorder = std::make_shared<RemovalRecorder>(three);
  // i is captured by value as it changes with the loop; recorder by reference, which holds because
  // the deaths come in the StepFor below, within this function.
  for (int i = 0; i < 3; ++i)
    three[i]->DyingEvent.Add(
        engine::Delegate<void()>::Lambda([&recorder, i] { recorder->Note("dies " + std::to_string(i)); }));
  auto previous = engine::Log::SetSink(recorder);
  StepFor(0.4);
  engine::Log::SetSink(previous);
  // Each icon: its cell emptied, then its death told while it is still out, then it goes back
  // to the pool; all under the lock, and the row closes last.
  EXPECT_EQ(recorder->record, (std::vector<std::string>{
                                  "emptying Cell0 (SceneObject) [3 out, locked]", "dies 0 [3 out, locked]",
                                  "emptying Cell1 (SceneObject) [2 out, locked]", "dies 1 [2 out, locked]",
                                  "emptying Cell2 (SceneObject) [1 out, locked]", "dies 2 [1 out, locked]",
                                  "densifying. first free cell: 0 [0 out, locked]",
                                  "emptying Cell3 (SceneObject) [0 out, locked]",  // the bird moves to cell 0
                              }));
}

// MATCHED cells are taken for inserts, yet do not count towards a loss. BIRD fails for want of
// room: its run ends at index 1, so the three would have to move right from 2..4, past the last
// cell.
TEST_F(MatchingPadTest, ThreeWaitingForRemovalBlocksTheTrayButIsNoLoss) {
  MakeTray(5);
  Fill({BIRD, BIRD, APPLE, APPLE});
  ASSERT_TRUE(Insert(APPLE));
  Settle();
  EXPECT_EQ(Types(), (Row{BIRD, BIRD, M, M, M}));
  EXPECT_FALSE(tray->CheckIfGameOver()) << "the three will be removed";
  EXPECT_FALSE(Insert(CUP)) << "MATCHED cells are not free";
  EXPECT_FALSE(Insert(BIRD));
  EXPECT_EQ(Types(), (Row{BIRD, BIRD, M, M, M}));
  StepFor(0.4);
  EXPECT_EQ(Types(), (Row{BIRD, BIRD, E, E, E}));
  EXPECT_TRUE(Insert(CUP));
}

// The fourth apple finds no APPLE cell to join, since the three already read MATCHED, so it takes
// the first free cell, index 3, and begins a new run.
TEST_F(MatchingPadTest, AFourthOfAKindWhileThreeAreMatchedStartsANewRun) {
  MakeTray(6);
  Fill({APPLE, APPLE});
  ASSERT_TRUE(Insert(APPLE));
  bool matched = true;
  ASSERT_TRUE(Insert(APPLE, &matched));
  EXPECT_FALSE(matched);
  EXPECT_EQ(Types(), (Row{M, M, M, APPLE, E, E}));
  Settle();
  StepFor(0.4);
  Settle();
  EXPECT_EQ(Types(), (Row{APPLE, E, E, E, E, E}));
  EXPECT_EQ(FlyerKinds(), (Row{APPLE, E, E, E, E, E}));
  ExpectLinksConsistent();
}

// The first insert gives {CUP, M, M, M, E, E}. The second cup goes to index 1 and moves the three
// to 2..4, marks included, so the removal must follow the icons and not the cells where they
// matched.
TEST_F(MatchingPadTest, MatchedMarksTravelWithShiftedIconsAndRemovalFollowsThem) {
  MakeTray(6);
  Fill({CUP, APPLE, APPLE});
  ASSERT_TRUE(Insert(APPLE));
  // A cup arrives while the three is still on its way: the three is shifted right.
  ASSERT_TRUE(Insert(CUP));
  EXPECT_EQ(Types(), (Row{CUP, CUP, M, M, M, E}));
  EXPECT_EQ(FlyerKinds(), (Row{CUP, CUP, APPLE, APPLE, APPLE, E}));
  Settle();
  StepFor(0.4);
  Settle();
  EXPECT_EQ(Types(), (Row{CUP, CUP, E, E, E, E}));
  ExpectLinksConsistent();
  // A third cup now makes a three of its own.
  bool matched = false;
  ASSERT_TRUE(Insert(CUP, &matched));
  EXPECT_TRUE(matched);
}

// The third bird lands at index 5, behind the apples already marked at 0..2, which makes six
// MATCHED cells in a row. Each three must still go as its own group, and the cup moves from index
// 6 to 0.
TEST_F(MatchingPadTest, TwoThreesInARowAreRemovedOneAfterTheOther) {
  MakeTray(7);
  Fill({APPLE, APPLE, BIRD, BIRD});
  ASSERT_TRUE(Insert(APPLE));
  ASSERT_TRUE(Insert(BIRD));
  EXPECT_EQ(Types(), (Row{M, M, M, M, M, M, E}));
  Fill({CUP});
  StepFor(0.5);
  Settle();
  EXPECT_EQ(Types(), (Row{CUP, E, E, E, E, E, E}));
  ExpectLinksConsistent();
  EXPECT_EQ(tray->GetAllFlyers().size(), 1u);
}

// EMPTY and MATCHED describe cells, not icons. Each refusal logs one error and leaves the row as
// it was.
TEST_F(MatchingPadTest, AnIconOfNoKindIsRefused) {
  MakeTray(3);
  Fill({APPLE});
  EXPECT_FALSE(Insert(E));
  EXPECT_FALSE(Insert(M));
  EXPECT_EQ(Types(), (Row{APPLE, E, E}));
  EXPECT_EQ(log().Lines(LogLevel::Error).size(), 2u);
}

TEST_F(MatchingPadTest, FullTrayAndCounts) {
  MakeTray(4);
  Fill({APPLE, BIRD, BIRD});
  EXPECT_FALSE(tray->CheckIfGameOver());
  EXPECT_EQ(tray->GetCellCountByType(BIRD), 2);
  EXPECT_EQ(tray->GetCellCountByType(E), 1);
  Fill({CUP});
  EXPECT_TRUE(tray->CheckIfGameOver());
  EXPECT_EQ(tray->GetCellCountByType(E), 0);

  engine::SceneObject::Destroy(&tray->Owner());
  Step();
  MakeTray(0);
  EXPECT_TRUE(tray->CheckIfGameOver()) << "a tray without cells counts as full";
}

TEST_F(MatchingPadTest, GetAllFlyersListsActiveIconsUnderTheTray) {
  MakeTray(4);
  Fill({APPLE});
  ASSERT_TRUE(Insert(BIRD));  // still flying, already under the tray
  MatchingFlyingIcon& outside = NewIcon(CUP);
  const auto flyers = tray->GetAllFlyers();
  ASSERT_EQ(flyers.size(), 2u);
  EXPECT_EQ(flyers[0]->type, APPLE);
  EXPECT_EQ(flyers[1]->type, BIRD);
  EXPECT_EQ(std::count(flyers.begin(), flyers.end(), &outside), 0);
}

class FlyersWaiterTest : public testing::LevelFixture {
 protected:
  // Gives an icon at rest: the step ends its hatching and nothing has sent it flying, so each test
  // chooses what there is to wait for.
  MatchingFlyingIcon& Landed() {
    MatchingFlyingIcon& icon = NewIcon(APPLE);
    Step();  // hatched
    return icon;
  }
};

// An icon neither flying nor dying is not awaited, so a wait with nothing left to await runs its
// callback before returning.
TEST_F(FlyersWaiterTest, NothingToAwaitRunsAtOnce) {
  int runs = 0;
  MatchingPad::WaitForFlyersAndCallback(
      {}, [&] { ++runs; }, true);
  EXPECT_EQ(runs, 1);
  MatchingFlyingIcon& a = Landed();
  MatchingPad::WaitUntilFlyersLandAndCallback({&a}, [&] { ++runs; });
  MatchingPad::WaitUntilFlyersDieAndCallback({&a}, [&] { ++runs; });
  EXPECT_EQ(runs, 3);
  MatchingPad::WaitForFlyersAndCallback({&a}, nullptr, true);  // no callback: nothing to run
}

// The wait fixes its number of events at the start: two flying icons, two events, from whichever
// of them they come.
TEST_F(FlyersWaiterTest, CountsLandingEventsNotIcons) {
  MatchingFlyingIcon& a = Landed();
  MatchingFlyingIcon& b = Landed();
  a.SendFlying({0, 0});
  b.SendFlying({0, 0});
  int runs = 0;
  MatchingPad::WaitUntilFlyersLandAndCallback({&a, &b}, [&] { ++runs; });
  a.LandingEvent.Raise();
  EXPECT_EQ(runs, 0);
  // a lands a second time (a shift sent it on): two events, so the wait is over without b.
  a.LandingEvent.Raise();
  EXPECT_EQ(runs, 1);
  b.LandingEvent.Raise();
  a.LandingEvent.Raise();
  EXPECT_EQ(runs, 1) << "the callback runs at most once";
  EXPECT_TRUE(a.LandingEvent.Empty()) << "a finished wait lets go of its icons";
  EXPECT_TRUE(b.LandingEvent.Empty());
}

// Three entries mean three events to hear. One landing of a is heard twice, which leaves one, and
// b's landing brings it.
TEST_F(FlyersWaiterTest, AnIconListedTwiceIsHeardTwicePerEvent) {
  MatchingFlyingIcon& a = Landed();
  MatchingFlyingIcon& b = Landed();
  a.SendFlying({0, 0});
  b.SendFlying({0, 0});
  int runs = 0;
  MatchingPad::WaitUntilFlyersLandAndCallback({&a, &a, &b}, [&] { ++runs; });
  a.LandingEvent.Raise();
  EXPECT_EQ(runs, 0);
  b.LandingEvent.Raise();
  EXPECT_EQ(runs, 1);
}

TEST_F(FlyersWaiterTest, RealLandingsAreCounted) {
  MakeTray(3);
  MatchingFlyingIcon& a = NewIcon(APPLE);
  bool matched;
  ASSERT_TRUE(tray->InsertNewObject(a, matched));
  int runs = 0;
  MatchingPad::WaitUntilFlyersLandAndCallback({&a}, [&] { ++runs; });
  Step();
  EXPECT_EQ(runs, 0) << "still hatching";
  Settle();
  EXPECT_EQ(runs, 1);
}

// PrepareToDie must come before the wait: only a is dying when it begins, so one death is
// expected, and it has to be a's.
TEST_F(FlyersWaiterTest, DyingWaitCountsOnlyDyingIcons) {
  MatchingFlyingIcon& a = Landed();
  MatchingFlyingIcon& b = Landed();
  a.PrepareToDie();
  int runs = 0;
  MatchingPad::WaitUntilFlyersDieAndCallback({&a, &b}, [&] { ++runs; });
  b.TellEveryoneYouAreDead();
  EXPECT_EQ(runs, 0) << "b was not dying when the wait began";
  a.TellEveryoneYouAreDead();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace quarvel
