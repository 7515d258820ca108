#pragma once
// The browser implementation of the platform seam (app/Platform.h): the page's canvas with WebGL2
// and the GL renderer, the browser's events (WebEvents.h), sound through Web Audio, the data folder in IndexedDB
// (WebStorage.h), the assets packed beside the wasm, the desktop's Java registry (the stand-in
// runs in the page). The log is the program's own sink: what it writes to stdout and stderr goes
// to the browser's console.
//
// Frames: the browser drives them (requestAnimationFrame through emscripten's main loop), each
// with the wall-clock time since the last one; nothing blocks the main thread. DriveFrames hands
// the loop to the browser and leaves by unwinding to it, which also unwinds the program's stack:
// the frame host must not live there, so Run keeps it. A hidden page runs no frames (the
// application is paused); on quit the loop stops, the quit calls run and the data folder is
// stored.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Platform.h"

namespace engine {

class RenderSystem;
class WebCanvas;
class WebEvents;
class WebStorage;

struct WebSettings {
  std::filesystem::path dataDir;  // in the IndexedDB-backed folder the page mounted
  std::filesystem::path assetsRoot;
  // From the command line; the page's CSS safe-area insets otherwise.
  std::optional<engine::SafeAreaInsets> safeArea;
};

class WebPlatform final : public Platform {
 public:
  // Where the page packs the assets (see the game's page build).
  static constexpr const char* PackedAssets = "/assets";

  explicit WebPlatform(WebSettings settings);
  ~WebPlatform() override;

  std::shared_ptr<engine::LogSink> LogSink() override { return nullptr; }
  std::filesystem::path PersistentDataFolder() override { return settings_.dataDir; }
  std::filesystem::path PackagedAssetsFolder() override;
  std::shared_ptr<JavaBackend> JavaInteropBackend() override;
  std::unique_ptr<RuntimeSystem> OpenSurface(std::string& error) override;
  engine::SafeAreaInsets SafeAreaInsets() override;
  // Web Audio through emscripten's OpenAL; the browser lets it sound from the first touch on.
  std::unique_ptr<AudioOutput> OpenSoundDevice(std::string& why) override;
  int DriveFrames(FrameHost& host) override;

  // Starts the program (app/Platform.h: StartOnPlatform) with a frame host of its own and drives
  // its frames; returns only when the surface could not be opened (1).
  int Run(const std::function<void()>& start);

  long FramesRun() const;

 private:
  static void StepFrame(void* platform);
  void Step();

  WebSettings settings_;
  WebCanvas* canvas_ = nullptr;     // the render system's surface
  RenderSystem* render_ = nullptr;  // owned by the host's runtime once opened
  std::unique_ptr<FrameHost> ownedHost_;
  FrameHost* host_ = nullptr;
  std::unique_ptr<WebEvents> events_;
  std::unique_ptr<WebStorage> storage_;
  double lastFrameSeconds_ = -1;
};

}  // namespace engine
