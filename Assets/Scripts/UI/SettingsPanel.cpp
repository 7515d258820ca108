/*
 * Builds the settings dialog and handles its taps. Open puts the account line, two switches, the
 * log-out button and the version on a UiModal. The log-out button's handler and the modal's Closed
 * event share one LogOutState, which therefore lives as long as either holds it. Each switch works
 * through a getter and a setter passed as plain functions, so the panel keeps no copy of the
 * settings.
 */
#include "UI/SettingsPanel.h"

#include <memory>

#include "Audio/GameSounds.h"
#include "Sdk/SdkAccount.h"
#include "Sdk/SdkBootstrap.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiModal.h"
#include "UI/Kit/UiSkin.h"
#include "UI/Toast/Toast.h"
#include "Util/TwoTapConfirm.h"
#include "core/Application.h"
#include "core/Object.h"
#include "core/Time.h"
#include "tween/Tween.h"
#include "tween/Tweens.h"
#include "ui/Button.h"
#include "ui/RectangleTransform.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {

// What one open dialog keeps while it lives.
struct LogOutState {
  // Armed until the disarm timer fires, which also turns the label back.
  TwoTapConfirm confirm{TwoTapConfirm::UntilDisarmed};
  // Tested before each use, since logging out can destroy the button.
  engine::Ref<engine::Button> button;
  // Null unless a disarm is pending.
  std::shared_ptr<engine::Tween> disarmTimer;

  // Does nothing when no timer is pending, so a confirmed tap and the dialog's closing can both
  // call it.
  void CancelTimer() {
    if (disarmTimer) disarmTimer->Kill();
    disarmTimer.reset();
  }
  void SetLabel(std::string_view text) const {
    if (!button) return;
    if (engine::UiText* label = UiKit::LabelOf(*button)) label->SetText(std::string(text));
  }
};

// The busy check comes before the confirmation, so a tap refused there neither arms nor disarms
// the button.
void OnLogOutTap(const std::shared_ptr<LogOutState>& state) {
  if (!SdkBootstrap::CanLogOut()) {
    auto options = std::make_shared<ToastOptions>();
    options->anchor = ToastAnchor::Center;
    options->mergeKey = "logout";
    Toast::Show(std::string(SettingsPanel::TextBusy), std::move(options));
    return;
  }
  // False for the tap that arms, true for the one that confirms.
  if (!state->confirm.Tap(engine::Time::UnscaledTime())) {
    state->SetLabel(SettingsPanel::TextConfirm);
    // The state owns the timer, so a strong capture would make a cycle that keeps both alive.
    const std::weak_ptr<LogOutState> weak = state;
    state->disarmTimer = engine::Tweens::DelayedCall(SettingsPanel::ConfirmSeconds, [weak] {
      const auto s = weak.lock();
      if (!s) return;
      s->disarmTimer.reset();
      s->confirm.Disarm();
      s->SetLabel(SettingsPanel::TextLogOut);
    });
    return;
  }
  // A timer left running would disarm the panel, and a refused sign-out would then need two taps
  // again.
  state->CancelTimer();
  // Copied to a local because LogOut may destroy the handler, and with it the state that the
  // parameter refers to.
  const engine::Ref<engine::Button> button = state->button;
  if (button) button->SetInteractable(false);
  SdkBootstrap::LogOut();
  // The log-out may have torn the screen down; the panel stays armed so a refused sign-out can
  // be tried again at once.
  if (button) button->SetInteractable(true);
}

// A switch: a panel button that shows its state in its label and flips it when tapped.
void AddSwitch(engine::RectangleTransform& content, const std::string& name, float x, std::string_view title,
               bool (*isOn)(), void (*setOn)(bool)) {
  // The title is captured as a view, so it must outlive the button, as the constants passed by
  // Open do.
  const auto skin = UiSkin::Get();
  auto label = [title](bool on) { return std::string(title) + (on ? ": On" : ": Off"); };
  // The handler is made before its button exists, so it gets a shared Ref that is filled once
  // PanelButton returns.
  auto button = std::make_shared<engine::Ref<engine::Button>>();
  engine::Button& made = UiKit::PanelButton(content, name, label(isOn()), [button, label, isOn, setOn] {
    // The label is built from a second isOn() call, so it shows what the setter really stored.
    setOn(!isOn());
    if (*button)
      if (engine::UiText* text = UiKit::LabelOf(**button)) text->SetText(label(isOn()));
  });
  *button = &made;
  UiKit::Place(*engine::RectangleOf(made.Owner()), {0.5f, 0}, {x, SettingsPanel::SwitchBottom},
               SettingsPanel::SwitchSize);
  UiKit::AutoSize(*UiKit::LabelOf(made), skin->sizeCaption, skin->sizeButton);
}

}  // namespace

std::string SettingsPanel::AccountLine() {
  if (!SdkAccount::IsReady()) return "Not signed in";
  return SdkAccount::DisplayName().empty() ? "Signed in with Google" : "Signed in as " + SdkAccount::DisplayName();
}

UiModal& SettingsPanel::Open(engine::RectangleTransform& canvas) {
  const auto skin = UiSkin::Get();
  UiModal& modal = UiModal::Open(canvas, "Settings", PanelSize);
  engine::RectangleTransform& content = modal.Content();

  engine::UiText& account = UiKit::Text(content, "Account", AccountLine(), skin->sizeBody, false);
  UiKit::Place(account.Rectangle(), {0.5f, 1}, {0, -90}, {780, 90});
  UiKit::AutoSize(account, skin->sizeCaption, skin->sizeBody);

  // The centres sit at -360/2 - 15 = -195 and +195, which leaves 30 units between the switches.
  AddSwitch(content, "SoundSwitch", -SwitchSize.x / 2 - 15, TextSound, &GameSounds::SoundOn, &GameSounds::SetSoundOn);
  AddSwitch(content, "MusicSwitch", SwitchSize.x / 2 + 15, TextMusic, &GameSounds::MusicOn, &GameSounds::SetMusicOn);

  auto state = std::make_shared<LogOutState>();
  // A panel button: the way out of the account is not the inviting green of the game's actions.
  engine::Button& logOut =
      UiKit::PanelButton(content, "LogOutButton", std::string(TextLogOut), [state] { OnLogOutTap(state); });
  UiKit::Place(*engine::RectangleOf(logOut.Owner()), {0.5f, 0.5f}, {0, -10}, {620, 200});
  UiKit::AutoSize(*UiKit::LabelOf(logOut), skin->sizeCaption, skin->sizeButton);
  state->button = &logOut;

  engine::UiText& version =
      UiKit::Text(content, "Version", "Version " + engine::Application::Version(), skin->sizeCaption, false);
  engine::Color faded = version.GetColor();
  faded.a *= 0.75f;
  version.SetColor(faded);
  UiKit::Place(version.Rectangle(), {0.5f, 0}, {0, 30}, {760, 70});

  // The button's handler may still hold the state after closing, so the timer's weak reference
  // alone would not stop it.
  modal.Closed().Add(engine::Delegate<void()>::Lambda([state] { state->CancelTimer(); }));
  return modal;
}

}  // namespace quarvel
