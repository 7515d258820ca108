// Undo and shuffle in the gameplay scene, played by taps at screen points: what each does, their
// counters, free charges before owned ones, the two-tap purchase, and what each refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Boosters/PlayerBoosters.h"
#include "LevelEngine/Level.h"
#include "LevelEngine/LevelGoals.h"
#include "Logic/MatchingPad.h"
#include "Logic/MatchingPadCell.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "SceneFixture.h"
#include "UI/Toast/Toast.h"
#include "UI/UIBoostersPad.h"
#include "UI/UIBoostersPadCell.h"
#include "ui/UiText.h"

namespace quarvel {
namespace {

constexpr MatchingType APPLE = MatchingType::APPLE;
constexpr MatchingType CUP = MatchingType::CUP;
constexpr MatchingType PIE = MatchingType::PIE;

// Load starts a scene from a small level, then keeps its boosters pad. The other helpers read that
// pad, the inherited controller and the toast queue, so a test calls Load before any of them,
// while Inventory can be stocked earlier. Taps go through the scene, and results are read back
// from the tray, goals, bowl and counters.
class BoostersSceneTest : public testing::SceneFixture {
 protected:
  // Apples to collect, cups and pies beside them; the heap settled and the curtain gone.
  void Load(std::vector<Level::BoosterWithCount> freeBoosters = {}) {
    auto level = std::make_shared<Level>();
    level->name = "Test";
    // Each row is kind, count in the bowl, count to collect: 12 objects in all. A zero in the last
    // place makes no goal, so Goal(PIE) gives -1.
    level->Objects = {{APPLE, 6, 6}, {CUP, 3, 0}, {PIE, 3, 0}};
    level->Boosters = std::move(freeBoosters);
    level->Time = 200;
    LoadLevel(level);
    StepFor(3.0);
    pad = runtime().FindComponent<UIBoostersPad>();
    // ASSERT_NE may only stand in a function returning void, so Load hands the pad over through
    // the member.
    ASSERT_NE(pad, nullptr);
    // Requests raised while loading are dropped, so LastToast answers for the test's own taps.
    Toast::Reset();
  }
  void TapBooster(BoosterType type) { Tap(pad->Cells().at(type)->Owner()); }
  std::string Counter(BoosterType type) const {
    const engine::UiText* label = pad->Cells().at(type)->CounterLabel();
    return label ? label->Text() : "<no label>";
  }
  // -1 marks a kind without a goal, which a finished goal at 0 must not be confused with.
  int Goal(MatchingType kind) const { return controller->Goals->Goals().get(kind, -1); }
  std::vector<MatchingType> Tray() const {
    std::vector<MatchingType> out;
    // Only empty cells are skipped: icons of a three being matched would be listed as MATCHED, not
    // as their kind.
    for (const MatchingPadCell* cell : controller->MatchingPad->cells)
      if (cell->type != MatchingType::EMPTY) out.push_back(cell->type);
    return out;
  }
  static std::string LastToast() {
    const auto& r = Toast::PendingRequests();
    // The merge key is joined to the text so that one comparison checks both.
    return r.empty() ? "<none>" : r.back().text + " [" + r.back().options->mergeKey + "]";
  }
  // Heights of the objects in the bowl, lowest first, with the objects.
  std::vector<std::pair<float, const MatchingObject*>> ByHeight() {
    std::vector<std::pair<float, const MatchingObject*>> out;
    for (const MatchingObject* o : InBowl()) out.emplace_back(o->GetTransform().Position().y, o);
    // Pairs sort by height first, so front() is the lowest object and back() the highest.
    std::sort(out.begin(), out.end());
    return out;
  }

  UIBoostersPad* pad = nullptr;
};

TEST_F(BoostersSceneTest, ThePadShowsTheThreeBoostersWithTheirCounts) {
  Inventory::Add(ItemIds::Undo, 2, "test");
  Load({{BoosterType::SHUFFLE, 1}});
  ASSERT_EQ(pad->Cells().size(), 3u);
  EXPECT_EQ(Counter(BoosterType::MAGNET), "+");
  EXPECT_EQ(Counter(BoosterType::UNDO), "2");
  // This one is the level's free charge; none is owned yet. The four added below make 1 + 4 = 5
  // without a reload.
  EXPECT_EQ(Counter(BoosterType::SHUFFLE), "1");
  Inventory::Add(ItemIds::Shuffle, 4, "redeem");
  EXPECT_EQ(Counter(BoosterType::SHUFFLE), "5") << "owned ones gained anywhere count at once";
}

TEST_F(BoostersSceneTest, UndoSendsTheLastIconBackAndRestoresTheTrayAndItsGoal) {
  Inventory::Add(ItemIds::Undo, 1, "test");
  Load();
  TapKind(APPLE, 1);
  TapKind(CUP, 1);
  TapKind(APPLE, 1);  // joins the first apple: the cup moves one cell to the right
  EXPECT_EQ(Tray(), (std::vector<MatchingType>{APPLE, APPLE, CUP}));
  // Two apples tapped out of six leave 6 - 2 = 4, both as goal and in the bowl.
  EXPECT_EQ(Goal(APPLE), 4);
  EXPECT_EQ(Count(APPLE), 4);

  TapBooster(BoosterType::UNDO);
  EXPECT_EQ(Tray(), (std::vector<MatchingType>{APPLE, CUP})) << "the row as before the apple arrived";
  EXPECT_EQ(Goal(APPLE), 5);
  EXPECT_EQ(Count(APPLE), 5) << "the apple is back in the bowl";
  EXPECT_EQ(Inventory::Get(ItemIds::Undo), 0);
  EXPECT_EQ(Counter(BoosterType::UNDO), "+");
  StepFor(2.0);
  // One flyer each for the apple and the cup still in the tray; the returned apple must leave none
  // behind.
  EXPECT_EQ(controller->MatchingPad->GetAllFlyers().size(), 2u);
  for (const auto& [y, object] : ByHeight()) EXPECT_GT(y, -0.5f) << "it fell into the bowl";

  // The apple that came back is tappable like any other, and the three still makes.
  TapKind(APPLE, 2);
  EXPECT_EQ(controller->MatchingPad->GetCellCountByType(MatchingType::MATCHED), 3);
  EXPECT_EQ(Goal(APPLE), 3);

  // A tap that counted no goal gives none back.
  StepFor(2.0);
  // The matched three has cleared by now, so the cup alone is left in the tray before the pie
  // joins it.
  Inventory::Add(ItemIds::Undo, 1, "test");
  TapKind(PIE, 1);
  TapBooster(BoosterType::UNDO);
  EXPECT_EQ(Tray(), (std::vector<MatchingType>{CUP}));
  EXPECT_EQ(Goal(APPLE), 3);
  EXPECT_EQ(Goal(PIE), -1) << "pies have no goal";
}

TEST_F(BoostersSceneTest, UndoNeverTakesAThreeBeingMatchedAndRefusesWithNothingToUndo) {
  Inventory::Add(ItemIds::Undo, 1, "test");
  Inventory::Add(ItemIds::Coin, 100, "test");
  Load();
  // An undo is owned here, yet the refusal must not spend it: the same charge serves the undo
  // after the three.
  TapBooster(BoosterType::UNDO);
  EXPECT_EQ(LastToast(), "Nothing to undo [booster_undo]") << "an empty tray";

  TapKind(CUP, 1);
  TapKind(APPLE, 3);  // a three, squeezing now
  ASSERT_EQ(controller->MatchingPad->GetCellCountByType(MatchingType::MATCHED), 3);
  TapBooster(BoosterType::UNDO);
  EXPECT_EQ(controller->MatchingPad->GetCellCountByType(MatchingType::MATCHED), 3) << "the three is left alone";
  EXPECT_EQ(Goal(APPLE), 3);
  EXPECT_EQ(Count(CUP), 3) << "the cup, the last icon outside the three, went back";

  StepFor(2.0);
  EXPECT_TRUE(Tray().empty());
  TapBooster(BoosterType::UNDO);
  // Two taps, because a purchase takes two: with no undo left and coins enough for one, a sale
  // would show here.
  TapBooster(BoosterType::UNDO);
  EXPECT_EQ(LastToast(), "Nothing to undo [booster_undo]");
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 100) << "nothing is sold that could not act";
  EXPECT_EQ(Inventory::Get(ItemIds::Undo), 0);
}

TEST_F(BoostersSceneTest, ShuffleTossesTheHeapSoTheBuriedObjectsComeUp) {
  Inventory::Add(ItemIds::Shuffle, 1, "test");
  Load();
  const auto before = ByHeight();
  // The pointers identify the same objects after the toss, so the order can be compared object by
  // object.
  const MatchingObject* lowest = before.front().second;
  const MatchingObject* highest = before.back().second;

  TapBooster(BoosterType::SHUFFLE);
  // A single step measures the heap just after the toss, before it falls back and the order
  // changes.
  Step();
  const auto tossed = ByHeight();
  EXPECT_EQ(tossed.back().second, lowest) << "the lowest starts highest, to land on top";
  EXPECT_EQ(tossed.front().second, highest);
  EXPECT_GT(tossed.front().first, before.back().first) << "the whole heap was thrown up";
  EXPECT_EQ(Inventory::Get(ItemIds::Shuffle), 0);
  EXPECT_EQ(Counter(BoosterType::SHUFFLE), "+");

  StepFor(4.0);
  EXPECT_EQ(InBowl().size(), 12u);
  for (const auto& [y, object] : ByHeight()) EXPECT_LT(y, 2.0f) << "the heap has fallen back into the bowl";
  EXPECT_TRUE(Tray().empty()) << "a shuffle taps nothing";
}

TEST_F(BoostersSceneTest, FreeChargesGoFirstThenOwnedThenTwoTapsBuyOne) {
  const struct {
    BoosterType type;
    std::int32_t itemId;
    int price;
    const char* offer;
  } boosters[] = {
      {BoosterType::UNDO, ItemIds::Undo, 40, "Tap again to buy an Undo for 40 coins [booster_buy]"},
      {BoosterType::SHUFFLE, ItemIds::Shuffle, 60, "Tap again to buy a Shuffle for 60 coins [booster_buy]"},
  };
  for (const auto& b : boosters) {
    SCOPED_TRACE(b.offer);
    Inventory::Add(b.itemId, 1, "test");
    // Each round loads a new scene, which also replaces pad. The counter then shows 1 free + 1
    // owned = 2.
    Load({{b.type, 1}});
    // Each use needs something to act on: an icon in the tray for undo.
    const auto act = [&] {
      if (b.type == BoosterType::UNDO) TapKind(CUP, 1);
      TapBooster(b.type);
    };
    EXPECT_EQ(Counter(b.type), "2");
    act();
    EXPECT_EQ(runtime().FindComponent<PlayerBoosters>()->Free(b.type), 0);
    EXPECT_EQ(Inventory::Get(b.itemId), 1) << "the free one went first";
    // Gives the returned cup or the tossed heap time to come down before the next use.
    StepFor(3.5);
    act();
    EXPECT_EQ(Inventory::Get(b.itemId), 0);
    EXPECT_EQ(Counter(b.type), "+");
    StepFor(3.5);

    // One coin short: 39 for the undo, 59 for the shuffle. The exact sum relies on the previous
    // round having spent every coin.
    Inventory::Add(ItemIds::Coin, b.price - 1, "test");
    // Undo refuses an empty tray before it offers anything, so the cup must be there for the offer
    // to appear.
    if (b.type == BoosterType::UNDO) TapKind(CUP, 1);
    TapBooster(b.type);
    // The offer comes even though the coins fall short; the price is checked on the second tap.
    EXPECT_EQ(LastToast(), b.offer);
    TapBooster(b.type);
    EXPECT_EQ(LastToast(), "Not enough coins [booster_buy]");
    Inventory::Add(ItemIds::Coin, 1, "test");
    TapBooster(b.type);
    EXPECT_EQ(LastToast(), b.offer) << "the refusal disarmed it";
    // Taken between the offer and the buying tap, so the difference is what the bought undo did.
    const auto tray = Tray();
    TapBooster(b.type);
    EXPECT_EQ(Inventory::Get(ItemIds::Coin), 0);
    EXPECT_EQ(Inventory::Get(b.itemId), 0) << "bought and used at once";
    if (b.type == BoosterType::UNDO) {
      // Adding one on the left avoids subtracting from an unsigned size.
      EXPECT_EQ(Tray().size() + 1, tray.size());
    }
  }
}

}  // namespace
}  // namespace quarvel
