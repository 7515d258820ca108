// Laying out a screen full of UI: the menu's level grid (69 cells with a number and a price text
// each, in a masked scroll view) under a canvas scaler, as a frame, a window resize, a drag and a
// tap see it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchFont.h"
#include "core/Runtime.h"
#include "core/Screen.h"
#include "core/Time.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/GridLayout.h"
#include "ui/Image.h"
#include "ui/Mask.h"
#include "ui/SafeArea.h"
#include "ui/ScrollView.h"
#include "ui/UiObject.h"
#include "ui/UiSystem.h"
#include "ui/UiText.h"

namespace {
using namespace engine;
using bench::DefaultFont;

struct MenuScreen {
  MenuScreen() : runtime(std::make_unique<ManualClock>()) {
    Screen::Install(runtime);
    Screen::SetSize(585, 1266);
    Canvas& canvas = CreateScreenCanvas("Canvas");
    SceneObject& hud = CreateUiObject("Hud", &canvas.Owner());
    hud.AddComponent<SafeArea>();
    RectangleTransform& viewport = CreateUiRectangle("LevelGrid", &hud);
    viewport.SetAnchors({0, 0}, {1, 0.5f});
    viewport.SetOffsets({40, 350}, {-40, 340});
    viewport.Owner().AddComponent<Mask>();
    viewport.Owner().AddComponent<Image>().SetColor(Color::Clear());
    content = &CreateUiRectangle("Content", &viewport.Owner());
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    auto& grid = content->Owner().AddComponent<GridLayout>();
    grid.SetCellSize({210, 210});
    grid.SetSpacing({40, 48});
    grid.SetColumnCount(4);
    grid.SetAlignment(ChildAlignment::UpperCenter);
    grid.SetPadding({0, 0, 24, 48});
    grid.SetFitHeightToContent(true);
    scroll = &viewport.Owner().AddComponent<ScrollView>();
    scroll->SetViewport(&viewport);
    scroll->SetContent(content);
    scroll->SetSensitivity(40);
    for (int i = 0; i < 69; ++i) {
      SceneObject& cell = CreateUiObject("Level" + std::to_string(i + 1), &content->Owner());
      auto& image = cell.AddComponent<Image>();
      image.SetType(ImageType::Sliced);
      cell.AddComponent<Button>().SetTargetGraphic(&image);
      SceneObject& number = CreateUiObject("Number", &cell);
      RectangleOf(number)->SetAnchors({0, 0}, {1, 1});
      RectangleOf(number)->SetSizeDelta({0, 0});
      texts.push_back(&MakeText(number, std::to_string(i + 1), 84));
      SceneObject& price = CreateUiObject("Amount", &cell);
      RectangleOf(price)->SetAnchor({0.5f, 0});
      RectangleOf(price)->SetAnchoredPosition({0, 40});
      RectangleOf(price)->SetSizeDelta({100, 64});
      texts.push_back(&MakeText(price, "100", 46));
    }
    UpdateUiLayout();
  }

  UiText& MakeText(SceneObject& object, std::string value, float size) {
    auto& text = object.AddComponent<UiText>();
    text.SetFont(DefaultFont());
    text.SetFontSize(size);
    text.SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
    text.SetWordWrapping(false);
    text.SetOverflow(TextOverflow::Ellipsis);
    text.SetAutoSize(true);
    text.SetAutoSizeRange(46, size);
    text.SetTapTarget(false);
    text.SetText(std::move(value));
    return text;
  }

  void LayOutTexts() {
    for (UiText* t : texts) benchmark::DoNotOptimize(t->Layout().fontSize);
  }

  Runtime runtime;
  RectangleTransform* content = nullptr;
  ScrollView* scroll = nullptr;
  std::vector<UiText*> texts;
};

// A frame with nothing changed: the layout pass must be cheap when it has nothing to do.
void BM_SteadyFrameLayout(benchmark::State& state) {
  MenuScreen screen;
  for (auto _ : state) {
    UpdateUiLayout();
    screen.LayOutTexts();
  }
}
BENCHMARK(BM_SteadyFrameLayout);

// The window switches between two sizes: every rectangle is redone; the texts keep their boxes
// in canvas units, so their cached layouts stand.
void BM_ResizeRelayout(benchmark::State& state) {
  MenuScreen screen;
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    Screen::SetSize(wide ? 1080 : 585, wide ? 1920 : 1266);
    UpdateUiLayout();
    screen.LayOutTexts();
  }
}
BENCHMARK(BM_ResizeRelayout);

// The cells change size (as a skin change would): every rectangle and every text is laid out again,
// auto-size search included.
void BM_CellResizeRelayout(benchmark::State& state) {
  MenuScreen screen;
  auto* grid = screen.content->Owner().GetComponent<GridLayout>();
  bool big = false;
  for (auto _ : state) {
    big = !big;
    grid->SetCellSize(big ? Vector2(230, 230) : Vector2(210, 210));
    UpdateUiLayout();
    screen.LayOutTexts();
  }
}
BENCHMARK(BM_CellResizeRelayout)->Unit(benchmark::kMicrosecond);

// One drag step of the grid: the content moves, clamps, and the pass runs.
void BM_ScrollDragStep(benchmark::State& state) {
  MenuScreen screen;
  float dir = 1;
  for (auto _ : state) {
    screen.scroll->Drag({0, 30 * dir});
    if (screen.content->AnchoredPosition().y <= 0 || screen.content->AnchoredPosition().y >= 3412) dir = -dir;
    UpdateUiLayout();
  }
}
BENCHMARK(BM_ScrollDragStep);

// Finding the cell under a tap among everything on the canvas.
void BM_HitTestCell(benchmark::State& state) {
  MenuScreen screen;
  for (auto _ : state) benchmark::DoNotOptimize(HitTestUi({150, 700}));
}
BENCHMARK(BM_HitTestCell);

// Building the grid from nothing, texts measured once.
void BM_BuildMenuGrid(benchmark::State& state) {
  for (auto _ : state) {
    MenuScreen screen;
    screen.LayOutTexts();
  }
}
BENCHMARK(BM_BuildMenuGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
