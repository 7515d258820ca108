#pragma once
// The desktop implementation of the platform seam (app/Platform.h): an SDL2 window with the GL
// renderer, SDL's events, XDG folders, the desktop Java registry.
//
// Frames: the SDL loop drives a window; a headless run goes to the headless driver. A normal run
// follows the wall clock and paces frames at Application::TargetFrameRate (the display's refresh
// when that is -1 and vsync is on); every frame runs, but one that changes nothing on screen is
// neither drawn nor presented (RenderSystem::SetSkipUnchangedFrames). A fixed-step run (--frames, or a headless bot)
// advances exactly 1/60 s per frame as fast as the machine allows, so scripted runs and their screenshots are identical
// on any machine.
//
// Window events: closing the window quits; losing focus or being minimised pauses the application
// (components get their pause call, and no frames run until focus returns, while the window is
// still repainted). Scripted runs (--frames) ignore focus so that they always finish. Interrupt
// and terminate end the loop cleanly (quit calls, saves) instead of killing the process.
#include <filesystem>
#include <optional>
#include <string>

#include "app/LaunchOptions.h"
#include "app/Platform.h"

namespace engine {

class RenderSystem;

struct DesktopSettings {
  std::string title;
  std::optional<std::filesystem::path> dataDir;  // instead of the XDG folder
  bool headless = false;
  // The window's size; none opens it at the largest portrait phone size that fits the display.
  std::optional<LaunchOptions::Size> windowSize;
  bool fixedStep = false;
  std::optional<long> frames;                       // stop after this many
  std::optional<std::filesystem::path> screenshot;  // of the last of `frames`
  engine::SafeAreaInsets safeArea;
};

class DesktopPlatform final : public Platform {
 public:
  explicit DesktopPlatform(DesktopSettings settings) : settings_(std::move(settings)) {}

  // The program keeps the sink it installed (stderr, filtered by --verbose).
  std::shared_ptr<engine::LogSink> LogSink() override { return nullptr; }
  std::filesystem::path PersistentDataFolder() override;
  std::filesystem::path PackagedAssetsFolder() override;
  std::shared_ptr<JavaBackend> JavaInteropBackend() override;
  std::unique_ptr<RuntimeSystem> OpenSurface(std::string& error) override;
  engine::SafeAreaInsets SafeAreaInsets() override { return settings_.safeArea; }
  // OpenAL's default device; none for a headless run.
  std::unique_ptr<AudioOutput> OpenSoundDevice(std::string& why) override;
  int DriveFrames(FrameHost& host) override;

  // Frames the last DriveFrames ran.
  long FramesRun() const { return framesRun_; }

 private:
  void RunWindowFrames(FrameHost& host);
  int ScreenshotOutcome(const FrameHost& host) const;

  DesktopSettings settings_;
  RenderSystem* render_ = nullptr;  // owned by the host's runtime once opened
  long framesRun_ = 0;
};

}  // namespace engine
