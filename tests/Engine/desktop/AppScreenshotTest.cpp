// The whole windowed run of --frames N --screenshot FILE: the game's scene is drawn in the
// default portrait window and the PNG of the last frame shows it; a run that ends before its
// frame says so and fails.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "app/App.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"
#include "core/Screen.h"
#include "render/Window.h"
#include "resources/Resources.h"
#include "scene/RenderSettings.h"
#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"

namespace {

using namespace engine;

// Asks the application to quit on the given frame, counting its own OnFrame calls from 1.
class QuitAt : public Component {
 public:
  explicit QuitAt(long frame) : frame_(frame) {}

 protected:
  void OnFrame() override {
    if (++frames_ == frame_) Application::Quit();
  }

 private:
  long frame_;
  long frames_ = 0;
};

class AppScreenshotTest : public ::testing::Test {
 protected:
  // Must come before any window is created, so that a machine without a display can still run
  // these tests.
  AppScreenshotTest() { engine::Window::PreferOffscreenWithoutDisplay(); }
  ~AppScreenshotTest() override {
    Application::Reset();
    Scenes::Unregister("AppScreenshotTest");
  }

  // A black screen with a green panel over its middle fifth, in canvas units of the reference.
  int Run(LaunchOptions options, long quitAtFrame = -1) {
    // The scene is built later, inside App::Run, so the frame number is captured by value.
    Scenes::Register("AppScreenshotTest", [quitAtFrame] {
      auto& canvas = SceneObject::Create("Canvas");
      canvas.SetLayer(SceneObject::UiLayer);
      canvas.AddComponent<CanvasScaler>().SetMode(CanvasScaleMode::ScaleWithScreenSize);
      canvas.AddComponent<Canvas>();
      auto& panel = SceneObject::Create("Panel", &canvas);
      auto& rt = panel.ReplaceTransform<RectangleTransform>();
      // With a zero size delta the panel is exactly its anchor span, 0.4 to 0.6 of the canvas on
      // both axes, whatever the window's size.
      rt.SetAnchors({0.4f, 0.4f}, {0.6f, 0.6f});
      rt.SetSizeDelta({0, 0});
      panel.AddComponent<Image>().SetColor({0, 1, 0, 1});
      // The default of -1 adds no quitter, so the run lasts for its scripted frames.
      if (quitAtFrame > 0) canvas.AddComponent<QuitAt>(quitAtFrame);
    });
    options.dataDir = folder.Path() / "data";
    const int code = App::Run(options, {}, [] {
      RenderSettings::SetClearColor({0, 0, 0, 1});
      Scenes::LoadAsync("AppScreenshotTest");
    });
    // A renderer that cannot start shows up only as an error line in the log, so the tests read
    // `skipped` after the run and before judging the exit code.
    for (const auto& line : log->Lines(LogLevel::Error))
      if (line.starts_with("Cannot start the renderer")) skipped = true;
    return code;
  }

  ScopedLogCapture log;
  quarvel::testing::TempFolder folder;
  bool skipped = false;
};

TEST_F(AppScreenshotTest, TheLastScriptedFrameIsWrittenAsAPngOfTheScene) {
  LaunchOptions options;
  options.frames = 3;
  options.screenshot = folder.Path() / "shot.png";
  const int code = Run(options);
  if (skipped) GTEST_SKIP() << "no OpenGL 3.3 context in this environment";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Screenshot of frame 3 written to " + options.screenshot->string()));

  std::string error;
  const auto png = LoadPngFile(*options.screenshot, error);
  ASSERT_NE(png, nullptr) << error;
  // The size is asserted, not just expected, because the pixel offsets below are computed from it.
  ASSERT_EQ(png->width, Screen::DefaultWidth);
  ASSERT_EQ(png->height, Screen::DefaultHeight);
  // Four bytes per pixel, rows packed without padding: pixel (5, 5) starts at byte (5 * width + 5)
  // * 4. Index 0 of the result is red and 1 is green.
  auto at = [&](int x, int y) { return &png->pixels[(static_cast<std::size_t>(y) * png->width + x) * 4]; };
  const unsigned char* centre = at(png->width / 2, png->height / 2);
  EXPECT_EQ(centre[1], 255);
  EXPECT_EQ(centre[0], 0);
  const unsigned char* corner = at(5, 5);
  EXPECT_EQ(corner[1], 0);
  // The panel covers the middle fifth on each axis, nothing more.
  EXPECT_EQ(at(png->width / 2, png->height * 3 / 10)[1], 0);
  // 45 % of the height lies inside the panel's 40 to 60 %, while the 30 % probed before it lies
  // outside.
  EXPECT_EQ(at(png->width / 2, png->height * 45 / 100)[1], 255);
}

TEST_F(AppScreenshotTest, ARunThatEndsBeforeItsScreenshotFrameFails) {
  LaunchOptions options;
  options.frames = 5;
  options.screenshot = folder.Path() / "shot.png";
  // Quits on frame 2 of 5, so the frame that would be captured is never reached.
  const int code = Run(options, 2);
  if (skipped) GTEST_SKIP() << "no OpenGL 3.3 context in this environment";
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "No screenshot was taken: the run ended after 2 of 5 frames."));
  // The failed run must not leave a file behind that could be taken for a result.
  EXPECT_FALSE(std::filesystem::exists(*options.screenshot));
}

}  // namespace
