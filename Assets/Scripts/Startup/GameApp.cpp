/*
 * Runs the start-up steps once, guarded by a single flag, and turns inventory gains into merged
 * toasts. Boot walks a fixed table; its coin_toast step hooks OnItemChanged to the inventory's
 * change event, so the toasts follow later changes rather than a call from Boot. The content check
 * stands apart: it reads neither the flag nor the table, and it leaves the skin it loaded cached.
 */
#include "Startup/GameApp.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Audio/GameSounds.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "Store/StoreCatalogService.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "UI/Toast/Toast.h"
#include "core/Application.h"
#include "resources/AssetPaths.h"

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
  // On a first boot the subscription comes after the save is loaded, so changes raised by loading
  // show no toast.
  static const std::vector<BootStep> steps{
      {"frame_rate", &SetFrameRate},
      {"save", &SaveManager::Load},
      {"store_catalog", &StoreCatalogService::LoadLocal},
      {"coin_toast", &SubscribeCoinToast},
      {"sound", &GameSounds::Install},
  };
  return steps;
}

void GameApp::CheckContent() {
  const std::filesystem::path root = engine::AssetPaths::AssetsRoot();
  std::error_code error;
  // The error_code overload returns false instead of throwing, so an unreadable path also ends in
  // the runtime_error that names the folder.
  if (!std::filesystem::is_directory(root, error)) {
    throw std::runtime_error("the assets folder " + root.string() + " does not exist");
  }
  const std::string skinFile =
      (engine::AssetPaths::ResourcesFolder() / (std::string(UiSkin::ResourcePath) + ".json")).string();
  std::vector<std::string> problems;
  std::shared_ptr<const UiSkin> skin = LoadUiSkin(UiSkin::ResourcePath, &problems);
  if (!skin) throw std::runtime_error("the interface skin " + skinFile + " is missing or unreadable");
  if (!problems.empty())
    throw std::runtime_error("the interface skin " + skinFile + " cannot be used: " + problems.front());
  UiSkin::SetCached(std::move(skin));
}

void GameApp::Boot() {
  if (booted) return;
  // Set before the steps run, so a nested call from a step returns at once instead of starting the
  // table over.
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
  // Passes on this change's gain alone; mergeText is handed a total and builds the text from that.
  options->mergeValue = static_cast<int>(change.Delta());
  options->persistAcrossScenes = true;
  Toast::Show("", std::move(options));
}

}  // namespace quarvel
