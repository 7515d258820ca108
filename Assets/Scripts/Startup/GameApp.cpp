#include "Startup/GameApp.h"

#include <memory>

#include "Audio/GameSounds.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "Store/StoreCatalogService.h"
#include "UI/Kit/UiKit.h"
#include "UI/Toast/Toast.h"
#include "core/Application.h"

namespace quarvel {

namespace {

bool booted = false;

void SetFrameRate() { engine::Application::SetTargetFrameRate(GameApp::TargetFrameRate); }

void SubscribeCoinToast() {
  // Resubscribe: booting again in one process must not show every gain twice.
  Inventory::Changed().Resubscribe(engine::Delegate<void(const ItemChange&)>::Of<&GameApp::OnItemChanged>());
}

}  // namespace

const std::vector<GameApp::BootStep>& GameApp::BootSteps() {
  static const std::vector<BootStep> steps{
      {"frame_rate", &SetFrameRate},
      {"save", &SaveManager::Load},
      {"store_catalog", &StoreCatalogService::LoadLocal},
      {"coin_toast", &SubscribeCoinToast},
      {"sound", &GameSounds::Install},
  };
  return steps;
}

void GameApp::Boot() {
  if (booted) return;
  booted = true;
  for (const BootStep& step : BootSteps()) step.run();
}

bool GameApp::HasBooted() { return booted; }

void GameApp::Reset() { booted = false; }

void GameApp::OnItemChanged(const ItemChange& change) {
  if (change.Delta() <= 0) return;
  auto options = std::make_shared<ToastOptions>();
  if (change.itemId == ItemIds::Coin) {
    options->mergeKey = "coin_gain";
    options->mergeText = [](int total) { return "coin +" + UiKit::FormatCoins(total); };
  } else if (change.itemId == ItemIds::Magnet && (change.source == "redeem" || change.source == "purchase")) {
    options->mergeKey = "magnet_gain";
    options->mergeText = [](int total) { return "Magnet +" + UiKit::FormatCoins(total); };
  } else {
    return;
  }
  options->mergeValue = static_cast<int>(change.Delta());
  options->persistAcrossScenes = true;
  Toast::Show("", std::move(options));
}

}  // namespace quarvel
