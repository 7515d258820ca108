// The settings dialog and the gift-code panel, driven through taps and keys on a signed-in game.
#include <gtest/gtest.h>

#include <string>

#include "../Sdk/SdkServicesFixture.h"
#include "Sdk/GiftCodeService.h"
#include "UI/GiftCodePanel.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiModal.h"
#include "UI/SettingsPanel.h"
#include "input/Key.h"
#include "tween/Tweens.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/RectangleTransform.h"
#include "ui/TextInputField.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace quarvel::testing {
namespace {

// Sends taps through the simulated input at an object's centre instead of calling click handlers,
// so a locked button ignores them as it would for a player.
class AccountPanelsTest : public SdkServicesFixture {
 protected:
  void Tap(const engine::SceneObject& object) { input.TapCentreOf(*engine::RectangleOf(object)); }
  void TapButton(const engine::Button& button) { Tap(button.Owner()); }
};

class SettingsPanelTest : public AccountPanelsTest {
 protected:
  UiModal& OpenSettings() {
    canvas = &engine::CreateScreenCanvas("MenuCanvas");
    UiModal& modal = SettingsPanel::Open(canvas->Rectangle());
    input.Frames(20);  // the open animation
    return modal;
  }
  // Finds the button by its object name, so renaming that object in the panel breaks these tests.
  // The button must exist, as both lookups are dereferenced.
  engine::Button& LogOutButton(UiModal& modal) {
    return *modal.Content().Owner().Find("LogOutButton")->GetComponent<engine::Button>();
  }
  std::string Label(UiModal& modal) { return UiKit::LabelOf(LogOutButton(modal))->Text(); }
  engine::Canvas* canvas = nullptr;
};

TEST_F(SettingsPanelTest, TheAccountLineNamesWhoIsSignedIn) {
  EXPECT_EQ(SettingsPanel::AccountLine(), "Not signed in");
  // An account with an empty display name counts as signed in and gets the general Google wording.
  SdkAccount::SetReady("u1", "");
  EXPECT_EQ(SettingsPanel::AccountLine(), "Signed in with Google");
  SdkAccount::SetReady("u1", "Ann");
  EXPECT_EQ(SettingsPanel::AccountLine(), "Signed in as Ann");
}

TEST_F(SettingsPanelTest, ATapWhileARedemptionIsBusyOnlyExplains) {
  SignIn();
  // No answer is emitted, so the redemption stays open and the service busy while the dialog is
  // used.
  ASSERT_TRUE(GiftCodeService::Redeem("CODE"));
  UiModal& modal = OpenSettings();
  TapButton(LogOutButton(modal));
  EXPECT_EQ(ToastTexts("logout"), std::vector<std::string>{std::string(SettingsPanel::TextBusy)});
  // The unchanged label shows that the tap did not arm the button.
  EXPECT_EQ(Label(modal), "Log Out");
}

TEST_F(SettingsPanelTest, TheFirstTapArmsForThreeSeconds) {
  SignIn();
  UiModal& modal = OpenSettings();
  TapButton(LogOutButton(modal));
  EXPECT_EQ(Label(modal), "Tap again to log out");
  // Just past the three seconds. The next tap then has to arm the button again instead of logging
  // out, which shows that the first tap has expired.
  StepFor(3.1);
  EXPECT_EQ(Label(modal), "Log Out");
  EXPECT_FALSE(HasCall("signOut("));
  TapButton(LogOutButton(modal));
  EXPECT_EQ(Label(modal), "Tap again to log out");
}

TEST_F(SettingsPanelTest, TheSecondTapLogsOutOnceAndARefusalCanBeRetriedAtOnce) {
  SignIn();
  // The bridge still reports a signed-in user after signOut, which the panel treats as a failed
  // log-out.
  bridge->answers["isSignedIn"] = engine::JavaValue(true);  // the sign-out is refused
  UiModal& modal = OpenSettings();
  TapButton(LogOutButton(modal));
  TapButton(LogOutButton(modal));
  EXPECT_EQ(CountCalls("signOut("), 1);
  EXPECT_EQ(ToastTexts("logout"), std::vector<std::string>{"Sign out failed. Please retry."});
  EXPECT_TRUE(LogOutButton(modal).Interactable());
  // The button stays armed after a refusal, so the single tap below is enough for the second
  // signOut call.
  EXPECT_EQ(Label(modal), "Tap again to log out");
  TapButton(LogOutButton(modal));
  EXPECT_EQ(CountCalls("signOut("), 2);
}

TEST_F(SettingsPanelTest, ClosingWhileArmedCancelsTheTimer) {
  SignIn();
  UiModal& modal = OpenSettings();
  TapButton(LogOutButton(modal));
  // Counted while the three-second timer is running. After the dialog has closed the number must
  // be lower, which shows that the timer went with it.
  const std::size_t armed = engine::Tweens::ActiveCount();
  modal.Close();
  input.Frames(20);
  EXPECT_LT(engine::Tweens::ActiveCount(), armed);
  StepFor(3.5);  // nothing left to fire into the destroyed dialog
  EXPECT_TRUE(UiModal::Stack().empty());
}

class GiftCodePanelTest : public AccountPanelsTest {
 protected:
  // Opens twice on purpose: the second call must not build another panel, which the first test
  // confirms by counting them.
  GiftCodePanel& OpenPanel() {
    GiftCodePanel::Open();
    GiftCodePanel::Open();
    input.Frame();
    return *GiftCodePanel::Current();
  }
};

TEST_F(GiftCodePanelTest, OneTapOpensOnePanelFocusedForTyping) {
  SignIn();
  GiftCodePanel& panel = OpenPanel();
  EXPECT_EQ(runtime().FindComponents<GiftCodePanel>().size(), 1u);
  EXPECT_TRUE(panel.Input().IsFocused());
  // The field holds at most 128 characters, so of the 200 typed the last 72 are dropped.
  input.Type(std::string(200, 'x'));
  EXPECT_EQ(panel.Input().Text(), std::string(128, 'x'));
}

TEST_F(GiftCodePanelTest, ABlankCodeIsRefusedAndTheFieldFocusedAgain) {
  SignIn();
  GiftCodePanel& panel = OpenPanel();
  // Spaces make the field non-empty, so this shows that a code of blanks is treated as missing.
  // The close button stays usable because no request was started.
  input.Type("   ");
  TapButton(panel.Claim());
  EXPECT_EQ(ToastTexts("redeem"), std::vector<std::string>{"Enter a gift code first"});
  EXPECT_TRUE(panel.Input().IsFocused());
  EXPECT_TRUE(panel.CloseButton().Interactable());
}

TEST_F(GiftCodePanelTest, APendingCodeLocksThePanelUntilItsAnswerOrTimeOut) {
  SignIn();
  GiftCodePanel& panel = OpenPanel();
  input.Type("GIFT");
  TapButton(panel.Claim());
  ASSERT_TRUE(GiftCodeService::Busy());
  EXPECT_FALSE(panel.Claim().Interactable());
  EXPECT_FALSE(panel.CloseButton().Interactable());
  input.PressKey(engine::Key::Escape);
  TapButton(panel.CloseButton());
  ASSERT_EQ(GiftCodePanel::Current(), &panel) << "neither the back key nor the close button closes it";

  // Past the time-out, the field and the close button are released, but the request itself is
  // still open in the service, so Claim stays locked.
  StepFor(60.5);
  EXPECT_TRUE(panel.Input().Interactable());
  EXPECT_TRUE(panel.CloseButton().Interactable());
  EXPECT_FALSE(panel.Claim().Interactable()) << "claims wait for the late answer";

  // The late answer ends the request and unlocks Claim. Escape, which was ignored while the code
  // was pending, closes the panel again further down.
  Emit("RedeemResult", "{\"ok\":false,\"errorCode\":\"REDEEM_INVALID_CODE\"}");
  EXPECT_TRUE(panel.Claim().Interactable());
  EXPECT_EQ(panel.Input().Text(), "GIFT") << "a failure keeps the code to correct";
  EXPECT_TRUE(panel.Input().IsFocused());
  input.PressKey(engine::Key::Escape);
  input.Frame();
  EXPECT_EQ(GiftCodePanel::Current(), nullptr);
}

TEST_F(GiftCodePanelTest, SuccessEmptiesTheField) {
  SignIn();
  GiftCodePanel& panel = OpenPanel();
  input.Type("GIFT");
  TapButton(panel.Claim());
  // The reward is a JSON text inside a JSON string, hence the double escaping. It grants 5 of item
  // 1, the amount the inventory check expects.
  Emit("RedeemResult",
       "{\"ok\":true,\"transactionKey\":\"tk\",\"rewardJson\":\"{\\\"items\\\":[{\\\"item_id\\\":1,\\\"item_count\\\":"
       "5}]}\"}");
  EXPECT_EQ(panel.Input().Text(), "");
  // Success gives up the focus, whereas a failure returns it so that the code can be corrected.
  EXPECT_FALSE(panel.Input().IsFocused());
  EXPECT_EQ(Inventory::Get(1), 5);
}

TEST_F(GiftCodePanelTest, AReopenedPanelStartsLockedForClaimsWhileTheOldRequestIsOpen) {
  SignIn();
  GiftCodePanel& panel = OpenPanel();
  input.Type("GIFT");
  TapButton(panel.Claim());
  // The time-out has to pass first, because the close button is locked until then.
  StepFor(60.5);
  TapButton(panel.CloseButton());
  input.Frame();
  ASSERT_EQ(GiftCodePanel::Current(), nullptr);
  // The earlier panel is gone by now and its reference must not be used. The new one takes its
  // claim lock from the request still open in the service, not from the old panel.
  GiftCodePanel& again = OpenPanel();
  EXPECT_FALSE(again.Claim().Interactable());
  EXPECT_TRUE(again.CloseButton().Interactable());
}

}  // namespace
}  // namespace quarvel::testing
