#include "app/Platform.h"

#include "app/FrameHost.h"
#include "app/LaunchOptions.h"
#include "audio/AudioSystem.h"
#include "audio/WavFileOutput.h"
#include "core/Screen.h"
#include "resources/AssetPaths.h"
#include "resources/PersistentFolder.h"

namespace engine {
namespace {

// The audio system runs in the render stage, after every stage that may start a sound.
bool InstallAudio(Platform& platform, Runtime& runtime) {
  auto audio = std::make_unique<AudioSystem>();
  const LaunchOptions& options = LaunchOptions::Current();
  std::string why = "started with --mute";
  std::unique_ptr<AudioOutput> device = options.mute ? nullptr : platform.OpenSoundDevice(why);
  if (device)
    audio->AddOutput(std::move(device));
  else
    Log::Info("[Audio] No sound: " + why + "; the game runs silently");
  if (options.recordAudio) {
    std::string error;
    auto recording = WavFileOutput::Open(*options.recordAudio, error);
    if (!recording) {
      Log::Error("[Audio] Cannot record audio: " + error);
      return false;
    }
    audio->AddOutput(std::move(recording));
  }
  runtime.AddSystem(FrameStage::Render, std::move(audio));
  return true;
}

}  // namespace

std::unique_ptr<FrameHost> StartOnPlatform(Platform& platform, const std::function<void()>& start) {
  if (auto sink = platform.LogSink()) Log::SetSink(std::move(sink));
  PersistentFolder::Override(platform.PersistentDataFolder());
  JavaInterop::SetBackend(platform.JavaInteropBackend());

  std::string error;
  std::unique_ptr<RuntimeSystem> surface = platform.OpenSurface(error);
  if (!surface && !error.empty()) {
    Log::Error("Cannot start the renderer: " + error);
    return nullptr;
  }
  // Without a surface the screen keeps the runtime's default size; a surface sets its own.
  auto host = std::make_unique<FrameHost>(std::move(surface));
  AssetPaths::SetStreamingAssetsFolder(platform.PackagedAssetsFolder());
  const engine::SafeAreaInsets insets = platform.SafeAreaInsets();
  Screen::SetSafeAreaInsets(insets.left, insets.bottom, insets.right, insets.top);
  if (!InstallAudio(platform, host->GetRuntime())) return nullptr;
  try {
    start();
  } catch (const std::exception& e) {
    // A game that cannot start (its content missing or damaged) says why and ends, rather than
    // running into a crash on its first screen.
    Log::Error(std::string("Cannot start: ") + e.what());
    host->Finish();
    return nullptr;
  }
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
