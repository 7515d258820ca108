/*
 * Drives the payment and sign-in sheets as a player would, with taps and key presses, and checks
 * the events the SDK reports back. The fixture starts the SDK with a one-product catalog and lets
 * the payment sheet decide each purchase. A test opens a sheet, acts on it, waits for the
 * resulting event and then looks at what is left in the scene. Event counts add up over a test, so
 * a second event of the same name is awaited as number 2.
 */
#include "NativeSdk/PaymentSheet.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LocalSdkFixture.h"
#include "NativeSdk/LocalSdk.h"
#include "NativeSdk/SignInSheet.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "input/TestInputDriver.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace {

using nlohmann::json;
using TrelvoSDK::TrelvoSdkEngine;

class PaymentSheetTest : public quarvel::testing::LocalSdkFixture {
 protected:
  PaymentSheetTest() {
    engine::Input::Install(runtime());
    // With no delays and the outcome set to "sheet", a purchase stays undecided until the test
    // acts on the sheet.
    Start(quarvel::testing::QuickConfig(
        R"("catalog":{"delayMs":0,"iap":[{"productId":"pack_small","priceUsd":"0.99","rewards":{"1":500}}]},"payments":{"delayMs":0,"outcome":"sheet"})"));
  }
  // This body runs before the base fixture is torn down, so the input is reset before the base's
  // own cleanup.
  ~PaymentSheetTest() override { engine::Input::Reset(); }

  // Returns null if no sheet came up, so callers assert on the result before using it. The check
  // in here is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
  nativesdk::PaymentSheet* OpenSheet() {
    EXPECT_TRUE(TrelvoSdkEngine::StartConsumablePurchase("pack_small", "c-1"));
    Step();
    return runtime().FindComponent<nativesdk::PaymentSheet>();
  }

  engine::TestInputDriver driver{runtime(), &clock()};
};

TEST_F(PaymentSheetTest, BuyOnTheSheetDrawnOverTheGameVerifiesThePurchase) {
  // A game button under the sheet must not get the tap.
  auto& gameCanvas = engine::CreateScreenCanvas("Game", 100);
  auto& gameButton = engine::CreateUiObject("GameButton", &gameCanvas.Owner());
  // The button is made this large so that a tap falling through the sheet would land on it and be
  // counted.
  engine::RectangleOf(gameButton)->SetSizeDelta({2000, 3000});
  gameButton.AddComponent<engine::Image>();
  int gameClicks = 0;
  gameButton.AddComponent<engine::Button>().Clicked().Add(engine::Delegate<void()>::Lambda([&] { ++gameClicks; }));

  auto* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(engine::Canvas::RootCanvasesInOrder().back(), engine::Canvas::Of(sheet->Owner()));
  // The player is shown what the pack gives and costs, not its product id.
  const auto text = [&](const char* path) {
    const engine::SceneObject* found = sheet->Owner().Find(path);
    return found ? found->GetComponent<engine::UiText>()->Text() : "<none>";
  };
  // The catalog's reward {"1":500} must appear as 500 of the item's display name, and its price
  // "0.99" with a dollar sign.
  EXPECT_EQ(text("Panel/Product/Text"), "500 coins");
  EXPECT_EQ(text("Panel/Price/Text"), "$0.99");
  driver.TapCentreOf(*engine::RectangleOf(sheet->BuyButton().Owner()));
  ASSERT_TRUE(WaitFor("PurchaseVerified"));
  EXPECT_EQ(gameClicks, 0);
  const json verified = json::parse(Last("PurchaseVerified"));
  EXPECT_EQ(verified["clientPurchaseId"], "c-1");
  EXPECT_EQ(verified["authorityMode"], "DIRECT_GAMECENTER");
  // The sheet reports its state twice, on opening and on closing, so the second event is the one
  // that must say it is no longer visible.
  ASSERT_TRUE(WaitFor("PaymentUiStateChanged", 2));
  EXPECT_EQ(json::parse(Last("PaymentUiStateChanged"))["visible"], false);
  EXPECT_EQ(runtime().FindComponent<nativesdk::PaymentSheet>(), nullptr);
}

TEST_F(PaymentSheetTest, CancelOrALostSheetCancelsThePurchase) {
  auto* sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  driver.TapCentreOf(*engine::RectangleOf(sheet->CancelButton().Owner()));
  ASSERT_TRUE(WaitFor("PurchaseCanceled"));
  EXPECT_EQ(Count("PurchaseVerified"), 0);

  sheet = OpenSheet();
  ASSERT_NE(sheet, nullptr);
  // Destroying the object stands for a sheet that vanishes without any button being pressed. The
  // purchase must still end, as the second cancellation of this test.
  engine::SceneObject::Destroy(&sheet->Owner());
  ASSERT_TRUE(WaitFor("PurchaseCanceled", 2));
}

// The sheet is a modal of its own for the back key: the press cancels it, and a game screen under
// it that closes on the back key (the shop) sees only the next press.
TEST_F(PaymentSheetTest, TheBackKeyCancelsTheSheetAndNothingUnderIt) {
  struct BackKeyWatcher final : engine::Component {
    int presses = 0;

   protected:
    // Counts the frames in which the key still reads as pressed for a component outside the sheet.
    void OnFrame() override { presses += engine::Input::BackKeyDown() ? 1 : 0; }
  };
  auto& screenUnder = engine::SceneObject::Create("Shop").AddComponent<BackKeyWatcher>();
  ASSERT_NE(OpenSheet(), nullptr);
  driver.PressKey(engine::Key::Escape);
  ASSERT_TRUE(WaitFor("PurchaseCanceled"));
  EXPECT_EQ(screenUnder.presses, 0);
  EXPECT_EQ(runtime().FindComponent<nativesdk::PaymentSheet>(), nullptr);

  // With the sheet gone, the same key must reach the watcher again, exactly once.
  driver.PressKey(engine::Key::Escape);
  EXPECT_EQ(screenUnder.presses, 1);
}

// Signing out visibly signs the player out: the next sign-in asks which account, as a phone's
// account picker would, instead of signing the configured account in again at once.
TEST_F(PaymentSheetTest, AfterASignOutTheNextSignInAsksForTheAccount) {
  EXPECT_EQ(runtime().FindComponent<nativesdk::SignInSheet>(), nullptr) << "the first sign-in asks nothing";
  // Each row pairs the index of an account button with the user id that must be signed in after
  // tapping it. The second round signs out the guest chosen in the first, so the question must
  // come back after either choice.
  const struct {
    int choice;
    const char* userId;
  } choices[] = {{1, nativesdk::LocalSdk::GuestUserId}, {0, "local-player"}};
  // The count starts from the sign-ins already reported and rises by one per round: if it is 1
  // here, the rounds wait for the second and third event.
  int ready = Count("BootstrapReady");
  for (const auto& c : choices) {
    TrelvoSdkEngine::SignOutAndRestart();
    TrelvoSdkEngine::Bootstrap();
    Step();
    auto* sheet = runtime().FindComponent<nativesdk::SignInSheet>();
    ASSERT_NE(sheet, nullptr);
    // These extra frames give an automatic sign-in the time to show itself.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(Count("BootstrapReady"), ready) << "nobody is signed in until the player chooses";
    EXPECT_FALSE(TrelvoSdkEngine::IsSignedIn());
    driver.TapCentreOf(*engine::RectangleOf(sheet->AccountButton(c.choice).Owner()));
    ASSERT_TRUE(WaitFor("BootstrapReady", ++ready));
    EXPECT_EQ(json::parse(Last("BootstrapReady"))["userId"], c.userId);
    EXPECT_EQ(runtime().FindComponent<nativesdk::SignInSheet>(), nullptr);
  }
}

}  // namespace
