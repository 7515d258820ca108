// A platform other than the desktop one drives the engine through the seam alone: a test
// platform with its own folders, Java backend and frame calls, as a phone's would be.
#include "app/Platform.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "android/JavaClassRegistry.h"
#include "app/FrameHost.h"
#include "app/HeadlessFrames.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "resources/AssetPaths.h"
#include "resources/PersistentFolder.h"

namespace {

using namespace engine;

// Counts live outside the component that fills them, so a test can still read them after the run
// has torn its scene down.
struct Seen {
  int frames = 0;
  int pauses = 0;
  int quits = 0;
  double lastUnscaled = 0;
};

// Writes through a reference to the fixture's Seen, which therefore has to outlive the component.
class Watcher : public Component {
 public:
  explicit Watcher(Seen& seen) : seen_(seen) {}

 protected:
  void OnFrame() override {
    ++seen_.frames;
    // Overwritten on each frame, so after a run it holds the time of the last one.
    seen_.lastUnscaled = Time::UnscaledTime();
  }
  // Counts only the change into pause; the matching resume adds nothing.
  void OnApplicationPause(bool paused) override { seen_.pauses += paused ? 1 : 0; }
  void OnQuit() override { ++seen_.quits; }

 private:
  Seen& seen_;
};

// Frames of uneven length, a pause in the middle, then the platform quits.
class PhonePlatform final : public Platform {
 public:
  explicit PhonePlatform(const std::filesystem::path& root) : root_(root) {}

  std::shared_ptr<engine::LogSink> LogSink() override { return nullptr; }
  std::filesystem::path PersistentDataFolder() override { return root_ / "files"; }
  std::filesystem::path PackagedAssetsFolder() override { return root_ / "apk-assets"; }
  std::shared_ptr<JavaBackend> JavaInteropBackend() override { return backend; }
  // No surface is returned in either test; the error text makes the difference. Empty means the
  // run goes on without a renderer, while any text ends it with exit code 1.
  std::unique_ptr<RuntimeSystem> OpenSurface(std::string& error) override {
    error = surfaceError;
    return nullptr;
  }
  engine::SafeAreaInsets SafeAreaInsets() override { return {0, 30, 0, 80}; }
  // The steps add up to 0.016 + 0.050 + 0.034 = 0.1 seconds. The 7 is a value the test can
  // recognise when RunOnPlatform hands it back.
  int DriveFrames(FrameHost& host) override {
    host.Frame(0.016);
    host.Frame(0.050);
    host.SetPaused(true);
    host.SetPaused(false);
    host.Frame(0.034);
    host.Quit();
    return 7;
  }

  std::shared_ptr<JavaClassRegistry> backend = std::make_shared<JavaClassRegistry>();
  std::string surfaceError;

 private:
  std::filesystem::path root_;
};

class PlatformSeam : public ::testing::Test {
 protected:
  // A run leaves process-wide state behind, which would leak into the next test. The body runs
  // before the members are destroyed, so the platform and its folder still exist during the
  // resets.
  ~PlatformSeam() override {
    Application::Reset();
    PersistentFolder::Reset();
    AssetPaths::Reset();
    JavaInterop::SetBackend(nullptr);
  }

  // Must stay above platform, whose initializer reads the folder's path; members are built in
  // declaration order.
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
  EXPECT_EQ(AssetPaths::StreamingAssetsFolder(), folder.Path() / "apk-assets");
  EXPECT_EQ(JavaInterop::Backend(), platform.backend);
  // The bottom inset of 30 becomes the rectangle's y, and the height loses bottom and top
  // together: 30 + 80 = 110.
  EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 30, float(Screen::DefaultWidth), float(Screen::DefaultHeight - 110)}));
}

TEST_F(PlatformSeam, ASurfaceThatCannotOpenEndsTheRunBeforeAnyFrame) {
  platform.surfaceError = "no EGL display";
  EXPECT_EQ(RunOnPlatform(platform, [this] { SceneObject::Create("watcher").AddComponent<Watcher>(seen); }), 1);
  EXPECT_EQ(seen.frames, 0);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Cannot start the renderer: no EGL display"));
}

TEST_F(PlatformSeam, TheHeadlessDriverStepsFixedSixtiethsUpToItsLimit) {
  FrameHost host;
  SceneObject::Create("watcher").AddComponent<Watcher>(seen);
  RunHeadlessFrames(host, {.fixedStep = true, .frameLimit = 90, .stopRequested = {}});
  EXPECT_EQ(host.FrameCount(), 90);
  // 90 steps of 1/60 second make 1.5 seconds.
  EXPECT_NEAR(seen.lastUnscaled, 1.5, 1e-9);
  host.Finish();
  host.Finish();
  EXPECT_EQ(seen.quits, 1) << "quit is delivered once";
}

}  // namespace
