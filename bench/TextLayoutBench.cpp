// Laying out the texts of whole screens: the level grid, a burst of toasts, the shop list and the
// auto-sized button labels, as a screen builder or a resized canvas would lay them out again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchFont.h"
#include "text/TextLayout.h"

namespace {

using namespace engine;
using bench::DefaultFont;

TextStyle Label(float size) {
  TextStyle style;
  style.font = DefaultFont();
  style.fontSize = size;
  style.horizontal = HorizontalAlignment::Center;
  style.vertical = VerticalAlignment::Middle;
  style.wordWrapping = false;
  style.overflow = TextOverflow::Ellipsis;
  return style;
}

TextStyle AutoSized(float min, float max, TextMargins margins) {
  TextStyle style = Label(max);
  style.autoSize = true;
  style.autoSizeMin = min;
  style.autoSizeMax = max;
  style.margins = margins;
  return style;
}

// 40 level numbers in their grid cells.
std::size_t LevelGrid() {
  static const std::vector<std::string> numbers = [] {
    std::vector<std::string> n;
    for (int i = 1; i <= 40; ++i) n.push_back(std::to_string(i));
    return n;
  }();
  const TextStyle style = Label(84);
  std::size_t glyphs = 0;
  for (const std::string& number : numbers) glyphs += LayoutText(number, style, 240, 240).glyphs.size();
  return glyphs;
}

// The toast layout: one-line width first, wrapped height when too wide, then the label itself.
std::size_t Toasts() {
  static const char* texts[] = {
      "+30 coins",
      "Not enough coins",
      "Purchase complete! Coins were added to your balance.",
      "The gift code could not be redeemed because it has already been used on this account or has expired.",
      "Tap again to log out",
      ("Could not reach the store right now. Please check your connection and try again in a moment, "
       "your progress is safe."),
  };
  TextStyle style = Label(60);
  style.wordWrapping = false;
  style.maxLines = 3;
  const float maxWidth = 1170 * 0.8f - 104;
  std::size_t glyphs = 0;
  for (const char* text : texts) {
    float width = PreferredTextWidth(text, style);
    float height = 0;
    TextStyle shown = style;
    if (width <= maxWidth) {
      height = PreferredTextHeight(text, style, width);
    } else {
      shown.wordWrapping = true;
      width = maxWidth;
      height = std::min(PreferredTextHeight(text, shown, width), 60 * 1.25f * 3);
    }
    glyphs += LayoutText(text, shown, width, height).glyphs.size();
  }
  return glyphs;
}

// Six shop cards: auto-sized title and price, a wrapped description, and the buy button label.
std::size_t ShopList() {
  static const char* titles[] = {"Handful of Coins", "Pouch of Coins", "Chest of Coins",
                                 "Vault of Coins",   "Magnet",         "Magnet Pack x5"};
  static const char* prices[] = {"$0.99", "$4.99", "$9.99", "$19.99", "50", "200"};
  const TextStyle title = AutoSized(46, 64, {});
  const TextStyle price = AutoSized(46, 64, {});
  TextStyle description = Label(46);
  description.wordWrapping = true;
  description.maxLines = 2;
  const TextStyle button = AutoSized(46, 88, {40, 10, 40, 22});
  std::size_t glyphs = 0;
  for (int i = 0; i < 6; ++i) {
    glyphs += LayoutText(titles[i], title, 270, 74).glyphs.size();
    glyphs += LayoutText(prices[i], price, 270, 74).glyphs.size();
    glyphs += LayoutText("Coins never expire and are kept in your cloud save.", description, 300, 120).glyphs.size();
    glyphs += LayoutText("Buy", button, 300, 140).glyphs.size();
  }
  return glyphs;
}

// Menu and end-screen buttons whose labels shrink to fit.
std::size_t ButtonLabels() {
  static const char* labels[] = {"Play Level 12",     "Shop",  "Gift Code", "Settings",
                                 "Keep Playing +60s", "Retry", "Log Out",   "Quit"};
  const TextStyle style = AutoSized(46, 88, {56, 30, 56, 120});
  std::size_t glyphs = 0;
  for (const char* label : labels) glyphs += LayoutText(label, style, 376, 280).glyphs.size();
  return glyphs;
}

void BM_LevelGrid40Labels(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LevelGrid());
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_LevelGrid40Labels);

void BM_ToastBurstMeasureAndLayout(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Toasts());
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_ToastBurstMeasureAndLayout);

void BM_ShopListWithAutoSize(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ShopList());
  state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_ShopListWithAutoSize);

void BM_AutoSizedButtonLabels(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ButtonLabels());
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_AutoSizedButtonLabels);

// Everything above as one screen's worth of texts (78 texts).
void BM_ScreenFullOfTexts(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LevelGrid() + Toasts() + ShopList() + ButtonLabels());
  state.SetItemsProcessed(state.iterations() * 78);
}
BENCHMARK(BM_ScreenFullOfTexts);

// Rasterizing the printable ASCII set at one size: the cost of filling a glyph atlas page.
void BM_RasterizeAsciiAt60(benchmark::State& state) {
  const FontAsset& font = *DefaultFont();
  std::vector<std::uint32_t> glyphs;
  for (char32_t c = 32; c < 127; ++c) glyphs.push_back(font.GlyphFor(c));
  for (auto _ : state) {
    std::size_t pixels = 0;
    for (std::uint32_t glyph : glyphs) pixels += font.Rasterize(glyph, 60).coverage.size();
    benchmark::DoNotOptimize(pixels);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(glyphs.size()));
}
BENCHMARK(BM_RasterizeAsciiAt60);

void BM_FontLoad(benchmark::State& state) {
  const auto file = bench::DefaultFontFile();
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(FontAsset::Load(file, error));
}
BENCHMARK(BM_FontLoad);

}  // namespace
