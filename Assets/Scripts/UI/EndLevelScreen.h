#pragma once
// The win and lose screen over the darkened level. Its frame (ribbon, stars, close button,
// continue button, time box) is laid out in the gameplay scene; the code switches the parts on
// and off, sets the ribbon and binds the continue button.
// On the first loss it builds two buttons of its own with the kit, where the continue button
// sits: "Retry" and the paid "Keep Playing +60s" above it; later losses reuse them.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/Toast/ToastLane.h"
#include "core/Component.h"
#include "core/Event.h"
#include "ui/Sprite.h"

namespace engine {
class Image;
class SceneObject;
class UiText;
}  // namespace engine

namespace quarvel {

class EndLevelScreen : public engine::Component {
 public:
  // Toasts go above the ribbon, clear of the stars, the time and the buttons.
  static inline const engine::Vector2 ToastLaneOffset{0, 780};

  engine::Image* CloseButton = nullptr;
  engine::Image* Ribbon = nullptr;
  engine::UiText* RibbonText = nullptr;
  engine::SceneObject* Stars = nullptr;
  engine::Image* StarLeft = nullptr;
  engine::Image* StarMid = nullptr;
  engine::Image* StarRight = nullptr;
  engine::SceneObject* TimeLeft = nullptr;
  engine::UiText* TimeLeft_Text = nullptr;
  engine::Image* ContinueButton = nullptr;
  engine::SceneObject* Booster_Choice = nullptr;
  engine::SceneObject* Coins = nullptr;  // the coin counter the win's coins fly into
  std::shared_ptr<const engine::Sprite> RibbonPositive;
  std::shared_ptr<const engine::Sprite> RibbonNegative;
  std::string RibbonTextPositive = "Level complete";
  std::string RibbonTextNegative = "Level failed";
  engine::SceneObject* keepPlayingButton = nullptr;  // built on the first loss
  engine::SceneObject* retryButton = nullptr;        // built on the first loss

  // Raised when the screen has opened: true for the win screen, false for the lose screen.
  engine::EventSink<bool> Opened() { return opened; }

  // Hides the whole screen and all its parts.
  void Deconstruct();
  // Opens the win screen with the remaining time; its continue button plays the next level.
  void InitWinScreen(const std::string& timeString);
  // Opens the lose screen. keepPlaying (the paid continue) is given only for a loss by time.
  void InitLoseScreen(std::function<void()> keepPlaying);

  // The paid continue the keep-playing button runs now, or null (a full tray, or no loss).
  const std::function<void()>& KeepPlayingAction() const { return keepPlayingAction; }

 private:
  engine::Event<bool> opened;
  void InitCommonParts();
  // The continue button acts once per binding, with every earlier listener switched off.
  void BindContinue(std::function<void()> action);
  void BuildLoseButtons();

  std::function<void()> keepPlayingAction;
  // The listeners this screen put on its buttons, so that a new binding replaces only its own.
  engine::Delegate<void()> continueClick;
  engine::Delegate<void()> keepPlayingClick;
  std::optional<ToastLane> toastLane;
};

}  // namespace quarvel
