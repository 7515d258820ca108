// Window events through SDL's own queue (a real window on the offscreen driver): pause and
// resume, quitting, and the pointer reaching the input queue in screen coordinates.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "EngineFixture.h"
#include "core/Application.h"
#include "core/SceneObject.h"
#include "core/Screen.h"
#include "desktop/SdlEvents.h"
#include "input/Input.h"
#include "render/Window.h"

namespace quarvel::testing {
namespace {

// Keeps every pause notification in order, so a repeated one would show up as an extra entry.
class PauseRecorder : public engine::Component {
 public:
  std::vector<bool> calls;

 protected:
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

class SdlEventsTest : public EngineFixture {
 protected:
  void SetUp() override {
    // An explicit driver choice or an existing display wins; the offscreen driver is set only when
    // neither is there.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowSettings settings;
    settings.width = 100;
    settings.height = 200;
    settings.hidden = true;
    std::string error;
    window = engine::Window::Create(settings, error);
    // A skip here keeps the test body from running, but TearDown still runs, with `window` null.
    if (!window) GTEST_SKIP() << "no window in this environment: " << error;
    // Creating a window can queue events of its own, such as focus changes. They are dropped so
    // that each test pumps just what it pushed.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Pointer positions are flipped against the screen's height, so it has to match the window's.
    engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
    engine::Input::Install(runtime());
    recorder = &engine::SceneObject::Create("Recorder").AddComponent<PauseRecorder>();
    Step();
  }
  void TearDown() override {
    // Quitting is application-wide state; without the reset, the closing test would leave it set
    // for the tests that follow.
    engine::Application::Reset();
    window.reset();
  }

  void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    e.window.windowID = window->Id();
    // SDL copies the event into its queue, so the local may go out of scope.
    SDL_PushEvent(&e);
  }
  void PushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = window->Id();
    SDL_PushEvent(&e);
  }

  std::unique_ptr<engine::Window> window;
  PauseRecorder* recorder = nullptr;
};

TEST_F(SdlEventsTest, FocusAndMinimisePauseUntilBothAreBack) {
  // The last argument says whether the run is scripted; with false, window events may pause the
  // game.
  engine::SdlEvents events(runtime(), window.get(), false);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  events.Pump();
  EXPECT_TRUE(runtime().IsPaused());
  EXPECT_TRUE(events.Suspended());
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  // Focus returns while the window is still minimised. The two causes are tracked apart, so
  // clearing one does not resume the game.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  events.Pump();
  EXPECT_TRUE(runtime().IsPaused()) << "still minimised";
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  events.Pump();
  EXPECT_FALSE(runtime().IsPaused());
  // One pause and one resume: minimising a game that is already paused sends no second
  // notification.
  EXPECT_EQ(recorder->calls, (std::vector<bool>{true, false}));
}

TEST_F(SdlEventsTest, ScriptedRunsNeverPause) {
  engine::SdlEvents events(runtime(), window.get(), true);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  events.Pump();
  EXPECT_FALSE(runtime().IsPaused());
  EXPECT_FALSE(events.Suspended());
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(SdlEventsTest, ClosingTheWindowQuits) {
  engine::SdlEvents events(runtime(), window.get(), false);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  events.Pump();
  EXPECT_TRUE(engine::Application::IsQuitting());
}

TEST_F(SdlEventsTest, MouseButtonsBecomePointerEventsFromTheBottomLeft) {
  engine::SdlEvents events(runtime(), window.get(), false);
  PushButton(SDL_MOUSEBUTTONDOWN, 10, 20);
  events.Pump();
  // Pump only queues the pointer event; the frame that follows makes it visible through Input.
  Step();
  EXPECT_TRUE(engine::Input::PointerWentDown());
  EXPECT_TRUE(engine::Input::PointerHeld());
  // Window pixel (10, 20) from the top left is the centre of screen pixel (10, 179) from the
  // bottom left of a 200-pixel-high screen.
  const engine::Vector2 p = engine::Input::PointerPosition();
  // The half pixel puts the point at the pixel's centre: x is 10 + 0.5 and y is 200 - 20 - 0.5 =
  // 179.5.
  EXPECT_NEAR(p.x, 10.5f, 1e-3f);
  EXPECT_NEAR(p.y, 179.5f, 1e-3f);
  PushButton(SDL_MOUSEBUTTONUP, 12, 22);
  events.Pump();
  Step();
  EXPECT_TRUE(engine::Input::PointerWentUp());
  EXPECT_FALSE(engine::Input::PointerHeld());
}

TEST_F(SdlEventsTest, LosingFocusMidPressReleasesThePointer) {
  // Scripted, so losing focus does not pause, yet the held pointer must still be let go: no
  // button-up event is pushed here to end the press.
  engine::SdlEvents events(runtime(), window.get(), true);
  PushButton(SDL_MOUSEBUTTONDOWN, 30, 30);
  events.Pump();
  Step();
  ASSERT_TRUE(engine::Input::PointerHeld());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  events.Pump();
  Step();
  EXPECT_FALSE(engine::Input::PointerHeld());
}

TEST_F(SdlEventsTest, EscapeIsTheBackKey) {
  engine::SdlEvents events(runtime(), window.get(), false);
  // Built by hand because the helpers cover only window and mouse button events.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.windowID = window->Id();
  SDL_PushEvent(&e);
  events.Pump();
  Step();
  EXPECT_TRUE(engine::Input::BackKeyDown());
}

}  // namespace
}  // namespace quarvel::testing
