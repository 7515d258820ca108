// The level screen at the window proportions a player may give it: the timer, the goals, every
// tray cell and the bowl's floor stay on screen from 9:21 to 3:4 (and the narrow 400 × 1300), and
// the timer, goals and tray move inside a safe area that is smaller than the screen.
#include <gtest/gtest.h>

#include "LevelEngine/Level.h"
#include "LevelEngine/LevelToLoad.h"
#include "Logic/MatchingPad.h"
#include "Logic/MatchingPadCell.h"
#include "SceneFixture.h"
#include "UI/UIGoalsPad.h"
#include "UI/UITimer.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"
#include "core/Screen.h"
#include "scene/Camera.h"
#include "scene/MeshRenderer.h"
#include "ui/RectangleTransform.h"
#include "ui/UiSystem.h"

namespace quarvel {
namespace {

using engine::Screen;
using engine::UiRect;

class LevelLayoutTest : public testing::SceneFixture {
 protected:
  ~LevelLayoutTest() override {
    Screen::SetSize(Screen::DefaultWidth, Screen::DefaultHeight);
    Screen::SetSafeAreaInsets(0, 0, 0, 0);
  }

  void Load(int width, int height) {
    Screen::SetSize(width, height);
    auto level = std::make_shared<Level>();
    level->name = "Layout";
    level->Objects = {{MatchingType::APPLE, 3, 3}};
    level->Time = 100;
    LevelToLoad::level = level;
    LevelToLoad::index = 0;
    engine::Scenes::LoadAsync(std::string(TripleMatchLumoScene));
    Step();
    engine::UpdateUiLayout();
  }

  template <typename T>
  static UiRect ScreenRectOf() {
    auto* component = engine::Runtime::Current().FindComponent<T>();
    EXPECT_NE(component, nullptr);
    return component ? engine::RectangleOf(component->Owner())->WorldRect() : UiRect{};
  }

  // Every element a player needs, each as its rectangle in screen pixels.
  static std::vector<std::pair<std::string, UiRect>> Elements() {
    std::vector<std::pair<std::string, UiRect>> elements = {{"timer", ScreenRectOf<UITimer>()},
                                                            {"goals", ScreenRectOf<UIGoalsPad>()},
                                                            {"tray", ScreenRectOf<MatchingPad>()}};
    for (const MatchingPadCell* cell : engine::Runtime::Current().FindComponents<MatchingPadCell>())
      elements.emplace_back(cell->Owner().Name(), engine::RectangleOf(cell->Owner())->WorldRect());
    return elements;
  }

  // The world box of a part of the bowl (an axis-aligned box mesh, unrotated).
  static engine::Bounds WorldBoundsOf(std::string_view part) {
    for (const auto* r : engine::Runtime::Current().FindComponents<engine::MeshRenderer>()) {
      if (r->Owner().Name() != part) continue;
      const engine::Vector3 at = r->GetTransform().Position();
      return {at + r->GetMesh()->bounds.min, at + r->GetMesh()->bounds.max};
    }
    ADD_FAILURE() << "no bowl part " << part;
    return {};
  }

  static void ExpectInside(const UiRect& inner, const UiRect& outer, const std::string& name) {
    constexpr float Slack = 0.5f;
    EXPECT_GE(inner.x, outer.x - Slack) << name;
    EXPECT_GE(inner.y, outer.y - Slack) << name;
    EXPECT_LE(inner.x + inner.width, outer.x + outer.width + Slack) << name;
    EXPECT_LE(inner.y + inner.height, outer.y + outer.height + Slack) << name;
  }
};

TEST_F(LevelLayoutTest, EveryElementAndTheBowlsFloorStayOnScreenAtEachProportion) {
  const struct {
    const char* name;
    int width, height;
  } screens[] = {
      {"narrow 400x1300", 400, 1300}, {"9:21", 540, 1260},       {"phone 585x1266", 585, 1266},
      {"720x1280", 720, 1280},        {"1080x1920", 1080, 1920}, {"3:4", 960, 1280},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    Load(s.width, s.height);
    const UiRect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    const auto elements = Elements();
    ASSERT_EQ(elements.size(), 3u + 7u);
    for (const auto& [name, rect] : elements) ExpectInside(rect, screen, name);

    // The corners of the bowl's floor inside the walls, where the objects lie.
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::Bounds floor = WorldBoundsOf("Floor"), wall = WorldBoundsOf("EastWall");
    const float inset = wall.Size().x;
    ASSERT_GT(inset, 0.0f);
    for (float x : {floor.min.x + inset, floor.max.x - inset})
      for (float z : {floor.min.z + inset, floor.max.z - inset}) {
        const engine::Vector3 v = camera->WorldToViewportPoint({x, floor.max.y, z});
        EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) << x << "," << z << " at " << v.x << "," << v.y;
      }
    // The tray and the goals do not cover each other.
    EXPECT_LT(ScreenRectOf<MatchingPad>().Max().y, ScreenRectOf<UIGoalsPad>().y);
  }
}

TEST_F(LevelLayoutTest, TimerGoalsAndTrayMoveInsideTheSafeArea) {
  Load(585, 1266);
  const auto whole = Elements();
  Screen::SetSafeAreaInsets(0, 40, 0, 300);
  Load(585, 1266);
  const auto inset = Elements();
  const engine::ScreenRect area = Screen::SafeArea();
  const UiRect safe{area.x, area.y, area.width, area.height};
  for (std::size_t i = 0; i < inset.size(); ++i) ExpectInside(inset[i].second, safe, inset[i].first);
  EXPECT_LT(ScreenRectOf<UITimer>().Max().y, whole[0].second.Max().y - 100)
      << "the timer moved down, clear of the notch";
  EXPECT_GT(ScreenRectOf<MatchingPad>().y, whole[2].second.y) << "the tray moved up";
}

}  // namespace
}  // namespace quarvel
