// The program's main loop in a browser: the game on the web platform (WebPlatform.h).
#include "app/App.h"
#include "core/Application.h"
#include "resources/AssetPaths.h"
#include "resources/PersistentFolder.h"
#include "web/WebPlatform.h"

namespace engine {
namespace {
// The browser keeps running the frames after Run has handed them over, so the platform outlives it.
WebPlatform* platform = nullptr;
}  // namespace

long App::FrameCount() { return platform ? platform->FramesRun() : 0; }

int App::Run(const LaunchOptions& options, const AppIdentity& identity, const std::function<void()>& start) {
  LaunchOptions::SetCurrent(options);
  PersistentFolder::SetDefaultName(identity.dataFolderName);

  WebSettings settings;
  settings.dataDir = options.dataDir.value_or(PersistentFolder::DefaultPath());
  if (options.safeAreaInsets) {
    const LaunchOptions::Insets& insets = *options.safeAreaInsets;
    settings.safeArea = engine::SafeAreaInsets{insets.left, insets.bottom, insets.right, insets.top};
  }
  platform = new WebPlatform(std::move(settings));
  return platform->Run([start, identity] {
    Application::SetIdentity(identity.productName, identity.version);
    AssetPaths::SetAssetsRoot(WebPlatform::PackedAssets);
    start();
  });
}

}  // namespace engine
