#include "app/Platform.h"

#include "app/FrameHost.h"
#include "core/Screen.h"
#include "resources/AssetPaths.h"
#include "resources/PersistentFolder.h"

namespace engine {

std::unique_ptr<FrameHost> StartOnPlatform(Platform& platform, const std::function<void()>& start) {
  if (auto sink = platform.LogSink()) Log::SetSink(std::move(sink));
  PersistentFolder::Override(platform.PersistentDataFolder());
  AssetPaths::SetStreamingAssetsFolder(platform.PackagedAssetsFolder());
  JavaInterop::SetBackend(platform.JavaInteropBackend());

  std::string error;
  std::unique_ptr<RuntimeSystem> surface = platform.OpenSurface(error);
  if (!surface && !error.empty()) {
    Log::Error("Cannot start the renderer: " + error);
    return nullptr;
  }
  if (!surface) Screen::SetSize(Screen::DefaultWidth, Screen::DefaultHeight);
  const engine::SafeAreaInsets insets = platform.SafeAreaInsets();
  Screen::SetSafeAreaInsets(insets.left, insets.bottom, insets.right, insets.top);

  auto host = std::make_unique<FrameHost>(std::move(surface));
  start();
  return host;
}

int RunOnPlatform(Platform& platform, const std::function<void()>& start) {
  const std::unique_ptr<FrameHost> host = StartOnPlatform(platform, start);
  if (!host) return 1;
  const int exitCode = platform.DriveFrames(*host);
  host->Finish();
  return exitCode;
}

}  // namespace engine
