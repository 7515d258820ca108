#pragma once
// The game as a process starts it on the local native side with its real worker threads: the
// "Boot" scene, the stand-in's config under the data folder, saves flushed on DiskSync's worker,
// and a stop that ends every worker the way a quitting process does, so that a further start over
// the same folder is a new process. The worker starts with the services, never in the
// constructor: a parent that forks runs (KillDriverTest) stay single-threaded.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "../Scripts/GameServicesFixture.h"
#include "Meta/SaveManager.h"
#include "NativeSdk/LocalSdkBridge.h"
#include "NativeSdk/LocalServer.h"
#include "NativeSdk/PaymentSheet.h"
#include "NativeSdk/SignInSheet.h"
#include "NativeSdk/WorkerThread.h"
#include "Runtime/EngineMainThreadDispatcher.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Scenes/Boot.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/TripleMatchLumo.h"
#include "Sdk/CloudSave.h"
#include "Sdk/GiftCodeService.h"
#include "Sdk/SdkAccount.h"
#include "Sdk/SdkBootstrap.h"
#include "Store/PurchaseService.h"
#include "Store/StoreCatalogService.h"
#include "android/JavaClassRegistry.h"
#include "android/JavaInterop.h"
#include "core/DiskSync.h"
#include "core/Scenes.h"
#include "input/Input.h"
#include "input/TestInputDriver.h"
#include "resources/AssetPaths.h"
#include "resources/PersistentFolder.h"
#include "ui/Button.h"
#include "ui/RectangleTransform.h"

namespace quarvel::testing {

inline constexpr const char* LocalNativeConfig = R"({
  "account": {"userId": "player-1", "displayName": "Pat"},
  "signIn": {"delayMs": 20, "outcome": "ready"},
  "payments": {"enabled": true, "outcome": "sheet", "delayMs": 10},
  "catalog": {"revision": 1, "delayMs": 10,
              "iap": [{"productId": "coins_500", "priceUsd": "0.99", "rewards": {"1": 500}}]},
  "giftCodes": [{"code": "WELCOME", "reward": {"1": 200}, "usesPerAccount": 1}],
  "redeem": {"delayMs": 10},
  "cloud": {"deferredUploadMs": 10}
})";

class LocalNativeGameFixture : public GameServicesFixture {
 protected:
  LocalNativeGameFixture() {
    ResetSdkServices();
    nativesdk::LocalSdkBridge::Register(registry);
    engine::JavaInterop::SetBackend(registry);
    engine::Input::Install(runtime());
    engine::DiskSync::Install(runtime());
    engine::AssetPaths::SetStreamingAssetsFolder(folder.Path() / "StreamingAssets");
    std::filesystem::create_directories(folder.Path() / "StreamingAssets/config");
    std::ofstream(folder.Path() / "StreamingAssets/config/trelvosdk_direct_config.json") << LocalNativeConfig;
    RegisterBoot();
    RegisterMainMenu();
    RegisterTripleMatchLumo();
    // As the game does at start, so the shop never waits for the remote catalog.
    StoreCatalogService::LoadLocal();
  }
  // Before the fixture's runtime goes away.
  void TearDown() override {
    StopGame();
    GameServicesFixture::TearDown();
  }
  ~LocalNativeGameFixture() override {
    engine::JavaInterop::SetBackend(nullptr);
    engine::Input::Reset();
    for (const char* scene : {"Boot", "MainMenu", "TripleMatchLumo"}) engine::Scenes::Unregister(scene);
  }

  static void ResetSdkServices() {
    SdkBootstrap::ResetForTests();
    SdkAccount::Reset();
    CloudSave::ResetForTests();
    GiftCodeService::ResetForTests();
  }

  template <class F>
  bool StepUntil(F done, int limitMs = 10000) {
    for (int i = 0; i < limitMs && !done(); ++i) {
      driver.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  void StartGame() {
    engine::DiskSync::Start();
    engine::Scenes::LoadAsync(std::string(SdkBootstrap::BootScene));
    ASSERT_TRUE(StepUntil([] { return SdkAccount::IsReady() && engine::Scenes::Active().name == "MainMenu"; }))
        << "the game never reached the menu";
    driver.Frames(3);
  }

  // The process ending: the SDK is told, every worker finishes, nothing of the services is left.
  void StopGame() {
    runtime().DeliverQuit();
    if (SdkBootstrap* boot = SdkBootstrap::Instance()) engine::SceneObject::Destroy(&boot->Owner());
    driver.Frame();
    engine::DiskSync::Stop();
    TrelvoSDK::TrelvoSdkEngine::ResetForTests();
    for (int i = 0; i < 2000 && nativesdk::WorkerThread::Running() > 0; ++i) {
      TrelvoSDK::EngineMainThreadDispatcher::Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    TrelvoSDK::EngineMainThreadDispatcher::ResetForTests();
    ResetSdkServices();
  }

  // A new process on the same machine: fresh services over the same data folder.
  void RestartProcess(bool deleteLocalSave) {
    StopGame();
    if (deleteLocalSave) {
      for (const auto& path : {SaveManager::PathMain(), SaveManager::PathBackup(), SaveManager::PathTemp()}) {
        std::filesystem::remove(path);
      }
    }
    StartServices();
  }

  // Fresh services reading the data folder as the game does at start: the save, then the store
  // catalog from its cache or the bundled fallback.
  void StartServices() {
    ResetServices();
    engine::DiskSync::Start();
    SaveManager::Load();
    StoreCatalogService::LoadLocal();
  }

  bool Logged(std::string_view start) {
    for (const auto& entry : log().Entries()) {
      if (entry.text.rfind(start, 0) == 0) return true;
    }
    return false;
  }

  // The stand-in's server state in the data folder, as a reader sees it.
  static nativesdk::LocalServer Server() {
    return nativesdk::LocalServer(engine::PersistentFolder::Path() / nativesdk::LocalServer::FolderName);
  }

  // The save record inside the account's cloud copy.
  static std::optional<SaveData> CloudRecord(const std::string& userId = "player-1") {
    const auto envelope = Server().CloudSnapshot(userId);
    const std::string prefix = "{\"schemaVersion\":1,\"save\":";
    if (!envelope || !envelope->starts_with(prefix)) return std::nullopt;
    return SaveManager::FromJson(envelope->substr(prefix.size(), envelope->size() - prefix.size() - 1));
  }

  // A log-out, then the same player picking their account on the stand-in's sign-in choice;
  // false when the game did not get back to the menu.
  bool LogOutAndSignInAgain() {
    SdkBootstrap::LogOut();
    const auto sheet = [this] { return runtime().FindComponent<nativesdk::SignInSheet>(); };
    if (!StepUntil([&] { return sheet() != nullptr; })) return false;
    Tap(sheet()->AccountButton(0).Owner());
    return StepUntil([] { return SdkAccount::IsReady() && engine::Scenes::Active().name == "MainMenu"; });
  }

  void Tap(const engine::SceneObject& object) { driver.TapCentreOf(*engine::RectangleOf(object)); }

  // A pack bought as a player buys it: the purchase started from the store, then "Buy" tapped on
  // the payment sheet the native side draws over the game.
  void BuyOnSheet(std::string_view productId) {
    const StoreCatalog::Product* pack = StoreCatalogService::Current().Find(productId);
    ASSERT_NE(pack, nullptr);
    PurchaseService::Buy(*pack);
    nativesdk::PaymentSheet* sheet = nullptr;
    ASSERT_TRUE(StepUntil([&] {
      const auto sheets = runtime().FindComponents<nativesdk::PaymentSheet>();
      sheet = sheets.empty() ? nullptr : sheets.front();
      return sheet != nullptr;
    })) << "no payment sheet opened";
    Tap(sheet->BuyButton().Owner());
  }

  std::shared_ptr<engine::JavaClassRegistry> registry = std::make_shared<engine::JavaClassRegistry>();
  engine::TestInputDriver driver{runtime(), &clock()};
};

}  // namespace quarvel::testing
