// The main loop run headless: scripted frame counts, fixed time steps, quitting, identity.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "app/App.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "resources/PersistentFolder.h"

namespace {

using engine::App;
using engine::Application;
using engine::LaunchOptions;

struct Counts {
  int frames = 0;
  int quits = 0;
  double lastGameTime = 0;
  long quitAtFrame = -1;
  engine::ScreenRect safeArea;  // as the run's screen had it
  // As the run's application had them when its runtime ended.
  std::string productName, version;
  bool quitting = false;
};

class Counter : public engine::Component {
 public:
  explicit Counter(Counts& counts) : counts_(counts) {}

 protected:
  void OnFrame() override {
    ++counts_.frames;
    counts_.lastGameTime = engine::Time::GameTime();
    counts_.safeArea = engine::Screen::SafeArea();
    if (counts_.frames == counts_.quitAtFrame) Application::Quit();
  }
  void OnQuit() override { ++counts_.quits; }
  void OnDestroyed() override {
    counts_.productName = Application::ProductName();
    counts_.version = Application::Version();
    counts_.quitting = Application::IsQuitting();
  }

 private:
  Counts& counts_;
};

class AppRunTest : public ::testing::Test {
 protected:
  ~AppRunTest() override {
    Application::Reset();
    engine::Scenes::Unregister("AppRunTest");
    engine::PersistentFolder::Reset();
  }

  int Run(LaunchOptions options) {
    engine::Scenes::Register("AppRunTest",
                             [this] { engine::SceneObject::Create("Counter").AddComponent<Counter>(counts); });
    return App::Run(options, {"Quarvel Test", "9.8.7", "quarvel-test"},
                    [] { engine::Scenes::LoadAsync("AppRunTest"); });
  }

  Counts counts;
  engine::ScopedLogCapture log;
};

TEST_F(AppRunTest, ScriptedHeadlessRunsExactlyNFramesOfASixtiethEach) {
  LaunchOptions options;
  options.headless = true;
  options.frames = 30;
  EXPECT_EQ(Run(options), 0);
  EXPECT_EQ(App::FrameCount(), 30);
  // The scene loads at the start of the first frame, so its component sees all 30.
  EXPECT_EQ(counts.frames, 30);
  EXPECT_NEAR(counts.lastGameTime, 30.0 / 60.0, 1e-6);
  EXPECT_EQ(counts.quits, 1);
  EXPECT_EQ(counts.productName, "Quarvel Test");
  EXPECT_EQ(counts.version, "9.8.7");
  EXPECT_TRUE(counts.quitting);
}

TEST_F(AppRunTest, QuittingEndsTheRunEarlyWithOneQuitCall) {
  LaunchOptions options;
  options.headless = true;
  options.frames = 1000;
  counts.quitAtFrame = 4;
  EXPECT_EQ(Run(options), 0);
  EXPECT_EQ(counts.frames, 4);
  EXPECT_EQ(App::FrameCount(), 4);
  EXPECT_EQ(counts.quits, 1);
}

TEST_F(AppRunTest, RealTimeHeadlessRunsUntilTheGameQuits) {
  LaunchOptions options;
  options.headless = true;
  counts.quitAtFrame = 3;
  EXPECT_EQ(Run(options), 0);
  EXPECT_EQ(counts.frames, 3);
  EXPECT_EQ(counts.quits, 1);
}

TEST_F(AppRunTest, FixedStepHeadlessRunsStepSixtiethsUntilTheGameQuits) {
  LaunchOptions options;
  options.headless = true;
  options.fixedStep = true;  // as the game asks for a headless bot
  counts.quitAtFrame = 90;
  EXPECT_EQ(Run(options), 0);
  EXPECT_EQ(counts.frames, 90);
  // On the steady clock this would only be near 1.5 s; fixed steps make it exact.
  EXPECT_NEAR(counts.lastGameTime, 90.0 / 60.0, 1e-6);
}

TEST_F(AppRunTest, DataDirBecomesThePersistentFolder) {
  quarvel::testing::TempFolder folder;
  LaunchOptions options;
  options.headless = true;
  options.frames = 1;
  options.dataDir = folder.Path() / "data";
  EXPECT_EQ(Run(options), 0);
  EXPECT_EQ(engine::PersistentFolder::Path(), folder.Path() / "data");
  EXPECT_EQ(LaunchOptions::Current().dataDir, folder.Path() / "data");
}

// Safe-area code can be seen on a desktop: the flag insets the screen's safe rectangle; without
// it the rectangle is the whole screen, whatever an earlier run set.
TEST_F(AppRunTest, SafeAreaInsetsComeFromTheCommandLine) {
  LaunchOptions options;
  options.headless = true;
  options.frames = 1;
  options.safeAreaInsets = LaunchOptions::Insets{10, 34, 20, 47};
  EXPECT_EQ(Run(options), 0);
  const engine::ScreenRect inset = counts.safeArea;
  EXPECT_FLOAT_EQ(inset.x, 10);
  EXPECT_FLOAT_EQ(inset.y, 34);
  EXPECT_FLOAT_EQ(inset.width, engine::Screen::DefaultWidth - 30);
  EXPECT_FLOAT_EQ(inset.height, engine::Screen::DefaultHeight - 81);

  options.safeAreaInsets.reset();
  EXPECT_EQ(Run(options), 0);
  const engine::ScreenRect whole = counts.safeArea;
  EXPECT_FLOAT_EQ(whole.width, engine::Screen::DefaultWidth);
  EXPECT_FLOAT_EQ(whole.height, engine::Screen::DefaultHeight);

  // Insets wider than the screen leave an empty rectangle, not a negative one.
  engine::Runtime runtime(std::make_unique<engine::ManualClock>());
  engine::Screen::Install(runtime);
  engine::Screen::SetSafeAreaInsets(400, 0, 400, 0);
  EXPECT_FLOAT_EQ(engine::Screen::SafeArea().width, 0);
}

}  // namespace
