#pragma once
// Builds the main menu on its canvas and keeps it in step with the coins and the level progress:
// the coin bar, the title, the play button for the frontier level, the grid of the 150 authored
// levels and the Shop, Gift Code and Settings buttons.
//
// A level button has one of five looks: beaten (check mark), current (the frontier: its own
// sprite, enlarged and pulsing), unlocked, unlockable (the first locked level: dimmed, tinted,
// with its price) and locked (dimmed, tinted).
#include <array>
#include <memory>
#include <optional>

#include "LevelEngine/LevelProgress.h"
#include "Meta/ItemChange.h"
#include "UI/Toast/ToastLane.h"
#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"

namespace engine {
class Image;
class RectangleTransform;
class ScrollView;
class SceneObject;
class Tween;
class UiText;
}  // namespace engine

namespace quarvel {

class MainMenu;
class UICoinFlight;

class MainMenuHud : public engine::Component {
 public:
  // Toasts go between the title and the play button, clear of the coin bar and the levels.
  static inline const engine::Vector2 ToastLaneOffset{0, 717};

  struct LevelButton {
    engine::Image* background = nullptr;
    engine::UiText* label = nullptr;
    engine::Image* beatenMark = nullptr;
    engine::SceneObject* priceBadge = nullptr;
  };

  static constexpr engine::Color LockedTint{0.8f, 0.8f, 0.85f, 1};
  static constexpr int GridColumns = 4;
  static constexpr engine::Vector2 CellSize{210, 210};
  static constexpr engine::Vector2 CellSpacing{40, 48};
  static constexpr float CurrentScale = 1.3f;
  static constexpr float PulseScale = 1.06f;
  static constexpr float PulseSeconds = 0.8f;
  static constexpr float GridPaddingTop = 24;
  static constexpr engine::Color ScrollHandleColor{1, 1, 1, 0.55f};

  // Coin count, play label and every level button brought up to date; nothing before the build.
  void Refresh();
  // The shop on the menu's canvas.
  void OpenShop();
  void OpenGiftCode();
  void OpenSettings();
  // Scrolls the grid so that the level's row sits in the middle of its viewport (clamped).
  void ScrollToLevel(int index);

  const std::array<LevelButton, LevelProgress::AuthoredLevelCount>& LevelButtons() const { return levelButtons; }
  engine::ScrollView* LevelScroll() const { return levelScroll; }
  engine::UiText* CoinText() const { return coinText; }
  engine::UiText* PlayLabel() const { return playLabel; }
  const std::shared_ptr<engine::Tween>& CurrentPulse() const { return currentPulse; }

 protected:
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void Build();
  void BuildLevelGrid(engine::RectangleTransform& hud);
  void CreateLevelButton(engine::RectangleTransform& parent, int index);
  void OnInventoryChanged(const ItemChange& change);
  void StopPulse();

  MainMenu* menu = nullptr;
  engine::UiText* coinText = nullptr;
  engine::UiText* playLabel = nullptr;
  engine::ScrollView* levelScroll = nullptr;
  std::shared_ptr<engine::Tween> currentPulse;
  std::array<LevelButton, LevelProgress::AuthoredLevelCount> levelButtons{};
  bool built = false;
  engine::ScopedSubscription<const ItemChange&> inventoryChanged;
  engine::ScopedSubscription<> saveReplaced;
  UICoinFlight* coinFlight = nullptr;
  std::optional<ToastLane> toastLane;
};

}  // namespace quarvel
