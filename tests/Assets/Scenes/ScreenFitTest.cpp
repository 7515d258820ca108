// Every screen a player meets keeps every button whole on screen at the window proportions a
// phone may give, from the narrow 400 × 1300 to 3:4: the menu with its grid, the shop, the
// settings, the gift-code panel, the quit question, a toast, a level and its end screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelEngine/Level.h"
#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelToLoad.h"
#include "SceneFixture.h"
#include "Scenes/MainMenuScene.h"
#include "UI/EndLevelScreen.h"
#include "UI/GiftCodePanel.h"
#include "UI/Kit/UiModal.h"
#include "UI/MainMenuHud.h"
#include "UI/Toast/Toast.h"
#include "UI/Toast/ToastHost.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"
#include "core/Screen.h"
#include "input/Key.h"
#include "ui/Button.h"
#include "ui/RectangleTransform.h"
#include "ui/ScrollView.h"
#include "ui/UiSystem.h"

namespace quarvel {
namespace {

using engine::Screen;
using engine::UiRect;

const struct ScreenSize {
  const char* name;
  int width, height;
} Sizes[] = {
    {"400x1300", 400, 1300}, {"452x1158", 452, 1158},   {"585x1266", 585, 1266},
    {"720x1280", 720, 1280}, {"1080x1920", 1080, 1920}, {"3:4", 960, 1280},
};

class ScreenFitTest : public testing::SceneFixture {
 protected:
  ScreenFitTest() { RegisterMainMenu(); }

  // Every button shown now lies within the screen. Buttons inside a scroll view's content only
  // need to be inside the screen when they are inside their viewport, which must be on screen.
  void ExpectButtonsOnScreen(const std::string& where) {
    engine::UpdateUiLayout();
    const UiRect screen{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    int checked = 0;
    for (const engine::ScrollView* view : runtime().FindComponents<engine::ScrollView>())
      ExpectInside(view->Viewport()->WorldRect(), screen, where + ": the viewport of " + view->Owner().Name());
    for (const engine::Button* button : runtime().FindComponents<engine::Button>()) {
      if (!button->Owner().ActiveInHierarchy() || InScrollContent(button->Owner())) continue;
      ExpectInside(engine::RectangleOf(button->Owner())->WorldRect(), screen, where + ": " + button->Owner().Name());
      ++checked;
    }
    EXPECT_GT(checked, 0) << where;
  }

  static bool InScrollContent(const engine::SceneObject& object) {
    for (const engine::ScrollView* view : engine::Runtime::Current().FindComponents<engine::ScrollView>())
      if (object.IsDescendantOf(view->Content()->Owner())) return true;
    return false;
  }

  static void ExpectInside(const UiRect& inner, const UiRect& outer, const std::string& name) {
    constexpr float Slack = 0.5f;
    EXPECT_TRUE(inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
                inner.x + inner.width <= outer.x + outer.width + Slack &&
                inner.y + inner.height <= outer.y + outer.height + Slack)
        << name << " at " << inner.x << "," << inner.y << " size " << inner.width << "x" << inner.height;
  }

  void OpenMenu() {
    engine::Scenes::LoadAsync(std::string(MainMenuScene));
    Step();
    Step();
  }
  engine::SceneObject& MenuButton(const char* name) {
    return *runtime().FindComponent<MainMenuHud>()->Owner().Find(std::string("Hud/") + name);
  }
  // Opens a dialog from the menu, checks it, and closes it with the back key.
  void CheckDialog(const char* button, const std::string& where) {
    Tap(MenuButton(button));
    StepFor(0.3);
    ExpectButtonsOnScreen(where);
    driver.PressKey(engine::Key::Escape);
    StepFor(0.3);
  }
};

TEST_F(ScreenFitTest, TheMenuAndItsDialogsKeepEveryButtonOnScreen) {
  for (const ScreenSize& s : Sizes) {
    SCOPED_TRACE(s.name);
    Screen::SetSize(s.width, s.height);
    OpenMenu();
    ExpectButtonsOnScreen("menu");
    CheckDialog("ShopButton", "shop");
    CheckDialog("SettingsButton", "settings");
    CheckDialog("GiftCodeButton", "gift code");
    EXPECT_EQ(GiftCodePanel::Current(), nullptr);
    driver.PressKey(engine::Key::Escape);
    StepFor(0.3);
    ExpectButtonsOnScreen("quit question");
    driver.PressKey(engine::Key::Escape);
    StepFor(0.3);
    EXPECT_FALSE(UiModal::AnyOpen());

    Toast::Show("A long notice that wraps over several lines of the toast box at this width");
    StepFor(0.3);
    engine::UpdateUiLayout();
    const UiRect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    for (const auto& entry : ToastHost::Instance().Visible())
      ExpectInside(entry->view->rect->WorldRect(), screen, "toast");
    Toast::HideAll();
  }
}

TEST_F(ScreenFitTest, ALevelAndItsEndScreensKeepEveryButtonOnScreen) {
  for (const ScreenSize& s : Sizes) {
    SCOPED_TRACE(s.name);
    Screen::SetSize(s.width, s.height);
    auto level = std::make_shared<Level>();
    level->name = "Fit";
    level->Objects = {{MatchingType::APPLE, 3, 3}};
    level->Time = 100;
    LoadLevel(level);
    StepFor(2.0);
    ExpectButtonsOnScreen("level");
    controller->OnLevelFailed(true);
    StepFor(1.5);
    ExpectButtonsOnScreen("lose screen");
    runtime().FindComponent<EndLevelScreen>(true)->InitWinScreen("0:42");
    ExpectButtonsOnScreen("win screen");
  }
}

}  // namespace
}  // namespace quarvel
