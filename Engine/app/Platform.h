#pragma once
// The platform seam: everything the engine needs from the machine it runs on, in one place.
//
// A platform provides:
//   - the log sink every line goes to;
//   - the persistent data folder (saves, preferences, caches) and the packaged read-only asset
//     folder;
//   - the Java interop backend that the SDK layer calls through;
//   - a surface to draw on: OpenSurface gives the render system that draws the scene and the UI
//     onto it and keeps Screen's size in step with it, or nothing when there is no surface;
//   - the surface's safe area, as insets from each edge;
//   - the sound device, as an audio output that plays the mixer's blocks, or nothing;
//   - input events, queued into Input as they arrive (pointer, wheel, keys, text);
//   - the frames: DriveFrames calls FrameHost::Frame(dt) once per frame with the time since the
//     last one, and delivers pause, resume and quit through FrameHost::SetPaused and
//     FrameHost::Quit. The desktop's SDL loop is one such driver and the headless fixed-step loop
//     (HeadlessFrames.h) another; a phone's render callback would be a third.
//
// The desktop build (desktop/DesktopPlatform.h: SDL2 window and events, the GL renderer, XDG
// folders, the desktop Java registry) is one implementation. An Android build would be another
// (NDK surface and input, JNI interop, the app's private folders, logcat), with no change to the
// game, which sees only the engine's facilities.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "android/JavaInterop.h"
#include "audio/AudioOutput.h"
#include "core/Log.h"
#include "core/Runtime.h"

namespace engine {

class FrameHost;

struct SafeAreaInsets {
  float left = 0, bottom = 0, right = 0, top = 0;  // pixels
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Null keeps the sink already installed.
  virtual std::shared_ptr<engine::LogSink> LogSink() = 0;
  virtual std::filesystem::path PersistentDataFolder() = 0;
  virtual std::filesystem::path PackagedAssetsFolder() = 0;
  virtual std::shared_ptr<JavaBackend> JavaInteropBackend() = 0;

  // The surface's render system. Null with `error` empty when the platform has no surface
  // (headless); null with `error` set when it could not be opened.
  virtual std::unique_ptr<RuntimeSystem> OpenSurface(std::string& error) = 0;
  virtual engine::SafeAreaInsets SafeAreaInsets() = 0;
  // The sound device. Null, with `why` saying so, when there is none (a server, a headless run):
  // the game then runs silently.
  virtual std::unique_ptr<AudioOutput> OpenSoundDevice(std::string& why) {
    why = "this platform has no sound device";
    return nullptr;
  }

  // Runs frames on the host until it quits or the platform ends the run; returns the exit code.
  virtual int DriveFrames(FrameHost& host) = 0;
};

// Runs a program on a platform: takes the platform's log sink, folders and Java backend, opens
// its surface, makes the frame host, installs the audio system (the platform's sound device
// unless --mute, and the --record-audio file), calls `start` (which registers scenes and loads the first),
// lets the platform drive the frames and finally delivers the quit call. Returns the exit code:
// the platform's, or 1 when the surface or the recording file could not be opened (the reason
// goes to the log).
// start may throw: the failure is logged ("Cannot start: " and its message) and the run ends with
// exit code 1 before any frame.
int RunOnPlatform(Platform& platform, const std::function<void()>& start);

// The part of RunOnPlatform before the frames, for a platform whose frames go on after the call
// that started them returns (a browser's): the frame host with `start` done, or null when the
// surface could not be opened or `start` threw (the reason goes to the log).
std::unique_ptr<FrameHost> StartOnPlatform(Platform& platform, const std::function<void()>& start);

}  // namespace engine
