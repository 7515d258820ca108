/*
 * Plays the magnet booster from a tap on its pad cell down to the tray, bowl and inventory, and
 * also asks the controller directly which kind it would pull. A test first lays out a board of
 * tray kinds, goals and bowl objects, then calls Init on the boosters before it taps, because Init
 * takes the free magnets and brings the counter up to date. Stock and coins live in the shared
 * Inventory, and refusals are read from the requested toasts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "../LevelFixture.h"
#include "Boosters/PlayerBoosters.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "UI/SpriteLibrary.h"
#include "UI/Toast/Toast.h"
#include "UI/UIBoostersPad.h"
#include "UI/UIBoostersPadCell.h"
#include "input/Input.h"
#include "input/TestInputDriver.h"

namespace quarvel {
namespace {

constexpr MatchingType APPLE = MatchingType::APPLE;
constexpr MatchingType CUP = MatchingType::CUP;

class MagnetTest : public testing::LevelFixture {
 protected:
  // The boards below count on the tray's seven cells: six kinds leave one free and seven leave
  // none. The pad and cell are wired by hand, including the click listener, and the cell gets a
  // size so that a tap at its centre lands on it.
  MagnetTest() : driver(runtime(), &clock()) {
    engine::Input::Install(runtime());
    MakeLevel(7);
    auto& padObject = engine::CreateUiObject("Pad", &canvas->Owner());
    pad = &padObject.AddComponent<UIBoostersPad>();
    auto sprites = std::make_shared<SpriteLibrary>();
    sprites->Magnet = std::make_shared<engine::Sprite>();
    pad->SpriteLibrary = sprites;
    auto& cellObject = engine::CreateUiObject("Cell", &padObject);
    engine::RectangleOf(cellObject)->SetSizeDelta({180, 180});
    cell = &cellObject.AddComponent<UIBoostersPadCell>();
    cell->Icon = &cellObject.AddComponent<engine::Image>();
    cell->Button = &cellObject.AddComponent<engine::Button>();
    cell->Button->AddSceneListener(engine::Delegate<void()>::Lambda([this] { cell->OnClick(); }));
    cell->CounterText = &engine::CreateUiObject("CounterText", &engine::CreateUiObject("Badge", &cellObject));
    boosters = &engine::SceneObject::Create("Boosters").AddComponent<PlayerBoosters>();
    boosters->UIBoostersPad = pad;
    boosters->controller = controller;
  }
  ~MagnetTest() override { engine::Input::Reset(); }

  // The tray holds these kinds (and no three), the goals are these, and the bowl these objects.
  void Board(std::vector<MatchingType> inTray, const LevelGoals::GoalMap& goalMap, std::vector<MatchingType> bowl) {
    for (MatchingType kind : inTray) ASSERT_TRUE(Insert(kind));
    Settle();
    spawner->type = MatchingType::EMPTY;  // the icon maker's stand-in is no object of the bowl
    // Goals are set after the tray is filled, so the numbers a test gives stand whatever the
    // inserts did to the earlier goals.
    goals->InitGoals(goalMap);
    for (MatchingType kind : bowl) MakeObject(kind);
  }
  // An empty tray and bowl again.
  void ClearBoard() {
    // The spawner is spared because the next board still needs it to make icons. Flying icons go
    // back before the cells are emptied, and the step lets the destruction finish before new
    // objects are made.
    for (MatchingObject* o : runtime().FindComponents<MatchingObject>())
      if (o != spawner) engine::SceneObject::Destroy(&o->Owner());
    for (MatchingFlyingIcon* icon : tray->GetAllFlyers()) icon->ResetAndReturn();
    for (MatchingPadCell* c : tray->cells) c->Empty();
    Step();
  }
  // An object being destroyed no longer counts, so a pull shows here right after the tap, without
  // a step.
  int InBowl(MatchingType kind) {
    int n = 0;
    for (MatchingObject* o : runtime().FindComponents<MatchingObject>())
      n += o->type == kind && !o->Owner().IsDestroying() && o != spawner;
    return n;
  }
  void TapMagnet() { driver.TapCentreOf(*engine::RectangleOf(cell->Owner())); }
  static std::string LastToast() {
    const auto& r = Toast::PendingRequests();
    return r.empty() ? "<none>" : r.back().text + " [" + r.back().options->mergeKey + "]";
  }
  std::string Counter() const { return cell->CounterLabel() ? cell->CounterLabel()->Text() : "<no label>"; }

  engine::TestInputDriver driver;
  UIBoostersPad* pad = nullptr;
  UIBoostersPadCell* cell = nullptr;
  PlayerBoosters* boosters = nullptr;
};

// A kind needs three minus what the tray holds, and that many must lie in the bowl and fit the
// free cells. One cup in the tray needs two more, so a single cup in the bowl is not enough. With
// two cups in the tray, a cup needs one and an apple three, so the cup wins.
TEST_F(MagnetTest, TheTargetIsAGoalKindThatCanBeMadeIntoAThree) {
  const struct {
    const char* name;
    std::vector<MatchingType> tray;
    LevelGoals::GoalMap goals;
    std::vector<MatchingType> bowl;
    bool found;
    MatchingType type;
    int count;
  } cases[] = {
      {"two cups and a free cell",
       {CUP, CUP, MatchingType::BIRD, MatchingType::BOW, MatchingType::CAN, MatchingType::CANDY},
       {{CUP, 4}},
       {CUP, CUP},
       true,
       CUP,
       1},
      {"a goal of two cannot take a three from the bowl",
       {},
       {{APPLE, 2}},
       {APPLE, APPLE, APPLE, APPLE},
       false,
       MatchingType::EMPTY,
       0},
      {"not enough left in the bowl", {CUP}, {{CUP, 5}}, {CUP}, false, MatchingType::EMPTY, 0},
      {"a whole three from the bowl", {}, {{APPLE, 3}}, {APPLE, APPLE, APPLE}, true, APPLE, 3},
      {"the closest kind wins", {CUP, CUP}, {{APPLE, 3}, {CUP, 3}}, {APPLE, APPLE, APPLE, CUP}, true, CUP, 1},
      {"not a goal kind", {CUP, CUP}, {{APPLE, 3}}, {CUP}, false, MatchingType::EMPTY, 0},
  };
  for (const auto& c : cases) {
    ClearBoard();
    Board(c.tray, c.goals, c.bowl);
    // Neither starting value is an expected result, so a call that leaves its outputs untouched
    // fails. Finding nothing must write EMPTY and 0.
    MatchingType type = MatchingType::TOMATO;
    int count = -1;
    EXPECT_EQ(controller->PickMagnetTarget(type, count), c.found) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
  }
}

TEST_F(MagnetTest, TwoKindsOneShortAreChosenAtRandom) {
  Board({CUP, CUP, APPLE, APPLE}, {{CUP, 3}, {APPLE, 3}}, {CUP, APPLE});
  std::set<MatchingType> chosen;
  // Picking changes nothing on the board, so it can be repeated. With even, independent picks, the
  // chance of missing one kind in 40 tries is about 2 in 10^12.
  for (int i = 0; i < 40; ++i) {
    MatchingType type;
    int count = 0;
    ASSERT_TRUE(controller->PickMagnetTarget(type, count));
    EXPECT_EQ(count, 1);
    chosen.insert(type);
  }
  EXPECT_EQ(chosen, (std::set<MatchingType>{APPLE, CUP}));
}

TEST_F(MagnetTest, AMagnetPullsTheMissingObjectsAndFreeOnesGoFirst) {
  Inventory::Add(ItemIds::Magnet, 2, "test");
  Board({CUP, CUP, MatchingType::BIRD, MatchingType::BOW, MatchingType::CAN, MatchingType::CANDY},
        {{CUP, 4}, {APPLE, 3}}, {CUP, CUP, APPLE});
  boosters->Init({{BoosterType::MAGNET, 1}});
  // One free magnet plus two owned. The tap uses the free one, so the stock stays at 2 and the
  // counter drops from 3 to 2.
  EXPECT_EQ(Counter(), "3");
  TapMagnet();
  EXPECT_EQ(InBowl(CUP), 1) << "one cup pulled";
  // The cells are marked as matched at once, before the icons land. The pulled cup took the last
  // free cell, yet the level is not lost because it completed a three.
  EXPECT_EQ(tray->GetCellCountByType(MatchingType::MATCHED), 3);
  EXPECT_EQ(boosters->Free(BoosterType::MAGNET), 0);
  EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 2);
  EXPECT_EQ(Counter(), "2");
  EXPECT_FALSE(controller->IsGameOver());
}

TEST_F(MagnetTest, APressWhileThePullIsFlyingIsIgnored) {
  Inventory::Add(ItemIds::Magnet, 3, "test");
  Board({}, {{APPLE, 3}, {CUP, 3}}, {APPLE, APPLE, APPLE, CUP, CUP, CUP});
  boosters->Init({});
  TapMagnet();
  // Both kinds need three, so either may be chosen; adding them up makes the check hold for both.
  EXPECT_EQ(InBowl(APPLE) + InBowl(CUP), 3) << "one kind pulled";
  StepFor(0.08);
  // Guards the test itself: had the icons already landed, the second press would be a valid one.
  ASSERT_TRUE(AnyFlying());
  TapMagnet();
  EXPECT_EQ(InBowl(APPLE) + InBowl(CUP), 3) << "the second press pulled nothing";
  EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 2) << "and spent nothing";

  Settle();
  TapMagnet();
  EXPECT_EQ(InBowl(APPLE) + InBowl(CUP), 0) << "once the icons have landed the magnet works again";
  EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 1);
}

TEST_F(MagnetTest, WithNoRoomNothingIsSpentOrSold) {
  Inventory::Add(ItemIds::Coin, 500, "test");
  // The second round spends the magnet left over from the first, so the same full tray is tried
  // with one in stock and with none.
  for (int magnets : {1, 0}) {
    if (magnets > 0) Inventory::Add(ItemIds::Magnet, magnets, "test");
    if (magnets == 0) Inventory::TrySpend(ItemIds::Magnet, Inventory::Get(ItemIds::Magnet), "test");
    ClearBoard();
    Board(
        {CUP, APPLE, MatchingType::BIRD, MatchingType::BOW, MatchingType::CAN, MatchingType::CANDY, MatchingType::CASE},
        {{CUP, 3}}, {CUP, CUP});
    boosters->Init({});
    TapMagnet();
    StepFor(0.5);
    // This second tap falls within the three seconds in which a purchase would go through, and 500
    // coins would pay for it. Lack of room must therefore be checked before buying.
    TapMagnet();
    EXPECT_EQ(LastToast(), "No room for the Magnet to make a match [booster_magnet]") << magnets;
    EXPECT_EQ(Inventory::Get(ItemIds::Magnet), magnets);
    EXPECT_EQ(Inventory::Get(ItemIds::Coin), 500);
    EXPECT_EQ(InBowl(CUP), 2);
  }
}

TEST_F(MagnetTest, WithoutMagnetsASecondTapWithinThreeSecondsBuysOne) {
  Board({CUP, CUP}, {{CUP, 3}}, {CUP, CUP});
  boosters->Init({});
  EXPECT_EQ(Counter(), "+");
  EXPECT_FLOAT_EQ(cell->Icon->GetColor().a, 0.6f);

  TapMagnet();
  EXPECT_EQ(LastToast(), "Tap again to buy a Magnet for 50 coins [booster_buy]");
  // Just past the three seconds, so the next tap asks again and does not buy.
  StepFor(3.2);
  Toast::Reset();
  TapMagnet();
  EXPECT_EQ(LastToast(), "Tap again to buy a Magnet for 50 coins [booster_buy]") << "the arming ran out";
  // One coin below the price of 50. No time passes before the next tap, so it counts as the
  // confirming one and is refused for the money alone.
  Inventory::Add(ItemIds::Coin, 49, "test");
  TapMagnet();
  EXPECT_EQ(LastToast(), "Not enough coins [booster_buy]");
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 49);
  Toast::Reset();
  TapMagnet();
  EXPECT_EQ(LastToast(), "Tap again to buy a Magnet for 50 coins [booster_buy]") << "disarmed by the refusal";

  // Brings the coins to exactly 50. The tap just before armed the purchase again, and one second
  // is well within its time.
  Inventory::Add(ItemIds::Coin, 1, "test");
  StepFor(1.0);
  TapMagnet();
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 0);
  EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 0) << "bought and used at once";
  EXPECT_EQ(InBowl(CUP), 1);
  EXPECT_EQ(tray->GetCellCountByType(MatchingType::MATCHED), 3);
  EXPECT_EQ(Counter(), "+");
}

TEST_F(MagnetTest, TheCounterFollowsMagnetsGainedAnywhere) {
  boosters->Init({});
  Inventory::Add(ItemIds::Magnet, 5, "shop_magnet");
  EXPECT_EQ(Counter(), "5");
  EXPECT_FLOAT_EQ(cell->Icon->GetColor().a, 1.0f);
  // A change to another item must leave the magnet count alone.
  Inventory::Add(ItemIds::Coin, 5, "test");
  EXPECT_EQ(Counter(), "5");
}

TEST_F(MagnetTest, ADecidedLevelIgnoresTheBooster) {
  Inventory::Add(ItemIds::Magnet, 1, "test");
  Board({}, {{APPLE, 3}}, {APPLE, APPLE, APPLE});
  boosters->Init({});
  // Three apples, a goal of three and a magnet in stock would allow a pull, so the decided level
  // is all that stops it.
  controller->OnLevelFailed(false);
  TapMagnet();
  EXPECT_EQ(InBowl(APPLE), 3);
  EXPECT_EQ(Inventory::Get(ItemIds::Magnet), 1);
}

}  // namespace
}  // namespace quarvel
