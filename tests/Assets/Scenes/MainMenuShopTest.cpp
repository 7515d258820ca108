// The shop as the player reaches it: from the main menu's Shop button, the coin bar and its "+".
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "Scenes/MainMenuScene.h"
#include "Store/StoreCatalogService.h"
#include "Store/StoreRemote.h"
#include "UI/Kit/UiModal.h"
#include "UI/MainMenuHud.h"
#include "UI/ShopPanel.h"
#include "core/Scenes.h"

namespace quarvel {
namespace {

// Loads the menu scene anew for each of three ways into the shop, taps that entry and checks that
// exactly one shop modal opens, holding as many pack buttons as the current catalog has iap
// products. The scene has to be registered and the catalog loaded before that, which the
// constructor does. Each pass closes its modal again, because the next one begins by asserting
// that none is open.
class MainMenuShopTest : public testing::SceneFixture {
 protected:
  MainMenuShopTest() {
    RegisterMainMenu();
    StoreCatalogService::LoadLocal();
  }
};

TEST_F(MainMenuShopTest, EveryShopEntryOfTheMenuOpensTheShopWithTheCatalogsPacks) {
  for (const char* entry : {"Hud/ShopButton", "Hud/CoinBar/Add", "Hud/CoinBar"}) {
    SCOPED_TRACE(entry);
    engine::Scenes::LoadAsync(std::string(MainMenuScene));
    Step();
    Step();
    auto* hud = runtime().FindComponent<MainMenuHud>();
    ASSERT_NE(hud, nullptr);
    engine::SceneObject* button = hud->Owner().Find(entry);
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(UiModal::AnyOpen());

    Tap(*button);
    StepFor(0.3);

    // The assertion stops the test here, since back() below needs a stack that is not empty.
    ASSERT_EQ(UiModal::Stack().size(), 1u);
    UiModal& modal = *UiModal::Stack().back();
    EXPECT_EQ(modal.Owner().Name(), "Modal_Shop");
    auto* panel = modal.Owner().GetComponent<ShopPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->PackButtons().size(), StoreCatalogService::Current().iap.size());
    EXPECT_TRUE(StoreRemote::ShopVisible);

    modal.Close();
    StepFor(0.3);
    EXPECT_FALSE(UiModal::AnyOpen());
    EXPECT_FALSE(StoreRemote::ShopVisible);
  }
}

}  // namespace
}  // namespace quarvel
