#pragma once
// The game's services on a recording fake of the SDK's native bridge: a temporary save folder,
// a packaged asset folder holding the SDK configuration, and the boot and menu scenes registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../../TrelvoSdkEngine/Runtime/SdkFixture.h"
#include "../GameServicesFixture.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Scenes/Boot.h"
#include "Sdk/CloudSave.h"
#include "Sdk/GiftCodeService.h"
#include "Sdk/SdkAccount.h"
#include "Sdk/SdkBootstrap.h"
#include "core/Scenes.h"
#include "input/Input.h"
#include "input/TestInputDriver.h"
#include "resources/AssetPaths.h"

namespace quarvel::testing {

class SdkServicesFixture : public SdkFixtureOn<GameServicesFixture> {
 protected:
  SdkServicesFixture() {
    ResetSdkServices();
    // A native side that starts, keeps nobody signed in and cannot pay until a test says so.
    for (const char* method : {"installBuiltinUi"}) answers[method] = engine::JavaValue(true);
    for (const char* method :
         {"isSignedIn", "signOut", "restartApplication", "canUsePayments", "startConsumablePurchase"}) {
      answers[method] = engine::JavaValue(false);
    }
    engine::Input::Install(runtime());
    engine::AssetPaths::SetStreamingAssetsFolder(folder.Path() / "StreamingAssets");
    std::filesystem::create_directories(folder.Path() / "StreamingAssets/config");
    RegisterBoot();
    if (!engine::Scenes::IsRegistered("MainMenu")) {
      engine::Scenes::Register("MainMenu", [] {});
      registeredMenu = true;
    }
  }
  ~SdkServicesFixture() override {
    ResetSdkServices();
    engine::Scenes::Unregister(std::string(SdkBootstrap::BootScene));
    if (registeredMenu) engine::Scenes::Unregister("MainMenu");
    engine::Input::Reset();
  }

  static void ResetSdkServices() {
    SdkBootstrap::ResetForTests();
    SdkAccount::Reset();
    CloudSave::ResetForTests();
    GiftCodeService::ResetForTests();
  }

  void WriteConfig(const std::string& text = "{\"account\":{\"id\":\"u1\"}}") {
    std::ofstream(ConfigPath(), std::ios::binary) << text;
  }
  std::filesystem::path ConfigPath() const {
    return folder.Path() / "StreamingAssets" / std::string(SdkBootstrap::ConfigFile);
  }

  // A facade initialised on the fake bridge, as after a successful start.
  void InitializeFacade() { ASSERT_TRUE(TrelvoSDK::TrelvoSdkEngine::Initialize("{}")); }

  // Loads "Boot" and runs frames until the bootstrap has asked the SDK to bootstrap.
  SdkBootstrap& BootUntilBootstrapCalled() {
    WriteConfig();
    engine::Scenes::LoadAsync(std::string(SdkBootstrap::BootScene));
    StepUntil([this] { return bridge && HasCall("bootstrap("); });
    EXPECT_TRUE(bridge && HasCall("bootstrap(")) << "the SDK was never asked to bootstrap";
    return *SdkBootstrap::Instance();
  }

  // Frames until done() holds, also in wall time: the configuration is read on a worker thread.
  template <class F>
  void StepUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // An event from the native side, on a thread of its own, delivered in the next frame.
  void Emit(const std::string& name, const std::string& payload) {
    auto listener = bridge->eventListener;
    OnNativeThread([&] { listener->Invoke("onEngineEvent", {name, payload}); });
    Step();
  }

  void SignIn(const std::string& userId = "u1") {
    BootUntilBootstrapCalled();
    Emit("BootstrapReady", "{\"userId\":\"" + userId + "\",\"displayName\":\"Ann\"}");
    StepUntil([] { return engine::Scenes::Active().name == "MainMenu"; });
  }

  bool HasCall(const std::string& prefix) { return CountCalls(prefix) > 0; }
  int CountCalls(const std::string& prefix) {
    const auto calls = bridge->Calls();
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

  // The texts of the toast requests with mergeKey, oldest first.
  static std::vector<std::string> ToastTexts(const std::string& mergeKey) {
    std::vector<std::string> texts;
    for (const auto& request : Toast::PendingRequests()) {
      if (request.options && request.options->mergeKey == mergeKey) texts.push_back(request.text);
    }
    return texts;
  }

  bool registeredMenu = false;
  engine::TestInputDriver input{runtime(), &clock()};
};

}  // namespace quarvel::testing
