// A platform other than the desktop one drives the engine through the seam alone: a test
// platform with its own folders, Java backend and frame calls, as a phone's would be.
#include "app/Platform.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "android/JavaClassRegistry.h"
#include "app/FrameHost.h"
#include "app/HeadlessFrames.h"
#include "app/LaunchOptions.h"
#include "audio/AudioOutput.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "resources/AssetPaths.h"
#include "resources/PersistentFolder.h"

namespace {

using namespace engine;

// What the watcher saw is kept outside the scene, so the test can still read it after the run is
// over. The counters add up, while the other fields hold the values of the latest frame.
struct Seen {
  int frames = 0;
  int pauses = 0;
  int quits = 0;
  double lastUnscaled = 0;
  std::filesystem::path streamingAssets;  // as the runtime had them
  ScreenRect safeArea;
};

class Watcher : public Component {
 public:
  // The component keeps a reference, so the Seen object must outlive it.
  explicit Watcher(Seen& seen) : seen_(seen) {}

 protected:
  void OnFrame() override {
    ++seen_.frames;
    seen_.lastUnscaled = Time::UnscaledTime();
    seen_.streamingAssets = AssetPaths::StreamingAssetsFolder();
    seen_.safeArea = Screen::SafeArea();
  }
  // Only the change to paused counts, so a pause followed by a resume adds one.
  void OnApplicationPause(bool paused) override { seen_.pauses += paused ? 1 : 0; }
  void OnQuit() override { ++seen_.quits; }

 private:
  Seen& seen_;
};

// A sound device that counts what it is given.
struct DeviceHeard {
  long frames = 0;
  int pauses = 0;
  bool opened = false;
};

// The counts live in a DeviceHeard outside the device, because the device itself is handed over
// through a unique_ptr and the test keeps no hold on it.
class CountingDevice final : public AudioOutput {
 public:
  explicit CountingDevice(DeviceHeard& heard) : heard_(heard) {}
  // The samples are interleaved stereo, two for each frame, hence the division by two.
  void Write(std::span<const std::int16_t> frames) override { heard_.frames += static_cast<long>(frames.size() / 2); }
  void SetPaused(bool paused) override { heard_.pauses += paused ? 1 : 0; }

 private:
  DeviceHeard& heard_;
};

// Frames of uneven length, a pause in the middle, then the platform quits.
class PhonePlatform final : public Platform {
 public:
  explicit PhonePlatform(const std::filesystem::path& root) : root_(root) {}

  std::shared_ptr<engine::LogSink> LogSink() override { return nullptr; }
  std::filesystem::path PersistentDataFolder() override { return root_ / "files"; }
  std::filesystem::path PackagedAssetsFolder() override { return root_ / "apk-assets"; }
  std::shared_ptr<JavaBackend> JavaInteropBackend() override { return backend; }
  // No surface is ever given. With no error text the engine runs on without one, as the first test
  // shows; once surfaceError is filled, the run ends with exit code 1.
  std::unique_ptr<RuntimeSystem> OpenSurface(std::string& error) override {
    error = surfaceError;
    return nullptr;
  }
  // The order is left, bottom, right, top: 30 pixels at the bottom and 80 at the top.
  engine::SafeAreaInsets SafeAreaInsets() override { return {0, 30, 0, 80}; }
  std::unique_ptr<AudioOutput> OpenSoundDevice(std::string&) override {
    device.opened = true;
    return std::make_unique<CountingDevice>(device);
  }
  // The three frames last 0.016 + 0.050 + 0.034 = 0.1 s together, a sum the time and sound checks
  // below rely on. The pause falls between frames and adds no time. The returned 7 is a
  // recognisable exit code that RunOnPlatform has to pass on.
  int DriveFrames(FrameHost& host) override {
    host.Frame(0.016);
    host.Frame(0.050);
    host.SetPaused(true);
    host.SetPaused(false);
    host.Frame(0.034);
    host.Quit();
    return 7;
  }

  // These members are public so that a test can set the surface error before the run and read the
  // backend and the device counts after it.
  std::shared_ptr<JavaClassRegistry> backend = std::make_shared<JavaClassRegistry>();
  std::string surfaceError;
  DeviceHeard device;

 private:
  std::filesystem::path root_;
};

class PlatformSeam : public ::testing::Test {
 protected:
  // The settings undone here are static and would otherwise leak into later tests. This body runs
  // before the members are destroyed, so the temporary folder still exists while the state is
  // reset.
  ~PlatformSeam() override {
    Application::Reset();
    PersistentFolder::Reset();
    JavaInterop::SetBackend(nullptr);
    LaunchOptions::SetCurrent({});
  }

  // The folder must be declared before the platform, whose initialiser reads its path.
  quarvel::testing::TempFolder folder;
  PhonePlatform platform{folder.Path()};
  Seen seen;
  ScopedLogCapture log;
};

TEST_F(PlatformSeam, ThePlatformsFoldersBackendAndFramesReachTheEngine) {
  const int exitCode = RunOnPlatform(platform, [this] { SceneObject::Create("watcher").AddComponent<Watcher>(seen); });
  EXPECT_EQ(exitCode, 7);
  EXPECT_EQ(seen.frames, 3);
  EXPECT_NEAR(seen.lastUnscaled, 0.1, 1e-9) << "time is exactly what the platform passed";
  EXPECT_EQ(seen.pauses, 1);
  EXPECT_EQ(seen.quits, 1);
  EXPECT_EQ(PersistentFolder::Location(), folder.Path() / "files");
  EXPECT_EQ(seen.streamingAssets, folder.Path() / "apk-assets");
  EXPECT_EQ(JavaInterop::Backend(), platform.backend);
  // The rectangle starts above the bottom inset of 30, and its height loses both insets, 30 + 80 =
  // 110.
  EXPECT_EQ(seen.safeArea, (ScreenRect{0, 30, float(Screen::DefaultWidth), float(Screen::DefaultHeight - 110)}));
}

// The error text alone turns the missing surface into a failure: the exit code is 1, not the 7 of
// DriveFrames, and the watcher gets no frame.
TEST_F(PlatformSeam, ASurfaceThatCannotOpenEndsTheRunBeforeAnyFrame) {
  platform.surfaceError = "no EGL display";
  EXPECT_EQ(RunOnPlatform(platform, [this] { SceneObject::Create("watcher").AddComponent<Watcher>(seen); }), 1);
  EXPECT_EQ(seen.frames, 0);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Cannot start the renderer: no EGL display"));
}

TEST_F(PlatformSeam, TheSoundDeviceGetsTheMixInStepWithTheFramesAndHearsThePause) {
  RunOnPlatform(platform, [] {});
  EXPECT_TRUE(platform.device.opened);
  // At 44100 frames a second the three steps are worth 705.6, 2205 and 1499.4 frames. Their sum is
  // exactly 4410, so fractions must be carried from step to step.
  EXPECT_EQ(platform.device.frames, 4410) << "0.1 s of frames";
  EXPECT_EQ(platform.device.pauses, 1);
}

TEST_F(PlatformSeam, MuteOpensNoDeviceAndARecordingGetsTheMixAsAWave) {
  LaunchOptions options;
  options.mute = true;
  options.recordAudio = folder.Path() / "run.wav";
  // The options have to be current before the run starts, since RunOnPlatform is not given them.
  LaunchOptions::SetCurrent(options);
  RunOnPlatform(platform, [] {});
  EXPECT_FALSE(platform.device.opened);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "[Audio] No sound: started with --mute; the game runs silently"));
  // A header of 44 bytes is followed by 4410 frames of 4 bytes, two channels of 16 bits. The
  // recording is therefore complete even though no device was opened.
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "run.wav"), 44u + 4410u * 4u);
}

TEST_F(PlatformSeam, ARecordingThatCannotBeCreatedEndsTheRunBeforeAnyFrame) {
  LaunchOptions options;
  // The parent folder does not exist, so creating the file must fail.
  options.recordAudio = folder.Path() / "missing-folder" / "run.wav";
  LaunchOptions::SetCurrent(options);
  EXPECT_EQ(RunOnPlatform(platform, [this] { SceneObject::Create("watcher").AddComponent<Watcher>(seen); }), 1);
  EXPECT_EQ(seen.frames, 0);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "[Audio] Cannot record audio: cannot create " +
                                                 (folder.Path() / "missing-folder" / "run.wav").string()));
}

// This test drives a FrameHost directly, without a platform or RunOnPlatform.
TEST_F(PlatformSeam, TheHeadlessDriverStepsFixedSixtiethsUpToItsLimit) {
  FrameHost host;
  SceneObject::Create("watcher").AddComponent<Watcher>(seen);
  // With no stop request set, the frame limit ends the loop: 90 steps of 1/60 s make 1.5 s.
  RunHeadlessFrames(host, {.fixedStep = true, .frameLimit = 90, .stopRequested = {}});
  EXPECT_EQ(host.FrameCount(), 90);
  EXPECT_NEAR(seen.lastUnscaled, 1.5, 1e-9);
  host.Finish();
  host.Finish();
  EXPECT_EQ(seen.quits, 1) << "quit is delivered once";
}

}  // namespace
