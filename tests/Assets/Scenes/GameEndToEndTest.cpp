// The game as a player starts it, on the local native side with its real worker threads: boot to
// the menu, buy a pack on the payment sheet, redeem a gift code in its panel, quit; then start
// again with the local save gone and get everything back from the cloud copy, granted once.
#include <gtest/gtest.h>

#include "LocalNativeGameFixture.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "Sdk/GiftCodeService.h"
#include "Sdk/SdkAccount.h"
#include "Store/PurchaseService.h"
#include "UI/GiftCodePanel.h"
#include "core/Log.h"
#include "ui/Button.h"

namespace quarvel::testing {
namespace {

using GameEndToEndTest = LocalNativeGameFixture;

TEST_F(GameEndToEndTest, BuyRedeemQuitThenTheCloudCopyComesBackGrantedOnce) {
  StartGame();
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "[Boot] ready"));
  EXPECT_EQ(SdkAccount::UserId(), "player-1");

  // A coin pack, paid on the sheet drawn over the menu.
  ASSERT_NO_FATAL_FAILURE(BuyOnSheet("coins_500"));
  ASSERT_TRUE(StepUntil([] { return Inventory::Get(ItemIds::Coin) == 500 && !PurchaseService::Busy(); }));
  EXPECT_TRUE(SaveManager::Data()->pendingPurchases.empty());

  // A gift code, typed into its panel from the menu's button.
  engine::SceneObject* giftButton = nullptr;
  for (auto* button : runtime().FindComponents<engine::Button>()) {
    if (button->Owner().Name() == "GiftCodeButton") giftButton = &button->Owner();
  }
  ASSERT_NE(giftButton, nullptr);
  Tap(*giftButton);
  driver.Frame();
  ASSERT_NE(GiftCodePanel::Current(), nullptr);
  driver.Type("  WELCOME ");
  Tap(GiftCodePanel::Current()->Claim().Owner());
  ASSERT_TRUE(StepUntil([] { return Inventory::Get(ItemIds::Coin) == 700 && !GiftCodeService::Busy(); }));
  EXPECT_EQ(SaveManager::Data()->grantedTransactions.size(), 2u);
  // The cloud save of the redeem reaches the server.
  ASSERT_TRUE(StepUntil([] {
    const auto cloud = CloudRecord();
    return cloud && cloud->coins == 700 && cloud->grantedTransactions.size() == 2u;
  }));

  // Next start: the local save is gone, the cloud copy is restored, nothing is granted twice.
  RestartProcess(true);
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 0);
  log().Clear();
  StartGame();
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 700);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "[Cloud] sync state: restored"));
  EXPECT_EQ(SaveManager::Data()->grantedTransactions.size(), 2u);
  driver.Frames(30);
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 700) << "no order or receipt is granted again";
}

}  // namespace
}  // namespace quarvel::testing
