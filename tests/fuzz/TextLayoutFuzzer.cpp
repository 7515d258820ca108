// Text layout on arbitrary bytes with arbitrary styles: every glyph and line points into the
// text, lines are in order, and the numbers are finite.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "text/TextLayout.h"

namespace {

// Handed out by reference so that the initializer can fill it once and each input then reuses the
// loaded font.
std::shared_ptr<const engine::FontAsset>& Font() {
  static std::shared_ptr<const engine::FontAsset> font;
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quarvel::fuzz::SilenceLog();
  std::string error;
  Font() = engine::FontAsset::Load(std::filesystem::path(QUARVEL_SOURCE_DIR) / "Assets/Resources/Fonts/DejaVuSans.ttf",
                                   error);
  // Without the font no layout could be tested, so the run stops here with the loader's message.
  if (!Font()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine;
  // The order of the draws below decides how bytes become a style, so changing it gives saved
  // inputs another meaning. Input that runs out still yields a full style: an empty one gets the
  // lower bounds, such as a font size of -8, and an empty text.
  FuzzedDataProvider input(data, size);
  TextStyle style;
  style.font = Font();
  style.fontSize = input.ConsumeFloatingPointInRange<float>(-8.0f, 600.0f);
  style.horizontal =
      input.PickValueInArray({HorizontalAlignment::Left, HorizontalAlignment::Center, HorizontalAlignment::Right});
  style.vertical =
      input.PickValueInArray({VerticalAlignment::Top, VerticalAlignment::Middle, VerticalAlignment::Bottom});
  style.wordWrapping = input.ConsumeBool();
  style.overflow = input.PickValueInArray({TextOverflow::Overflow, TextOverflow::Truncate, TextOverflow::Ellipsis});
  style.autoSize = input.ConsumeBool();
  // The two limits are drawn independently, so the minimum may exceed the maximum, for example 150
  // against 20, and the checks below must hold even then.
  style.autoSizeMin = input.ConsumeFloatingPointInRange<float>(-10.0f, 200.0f);
  style.autoSizeMax = input.ConsumeFloatingPointInRange<float>(-10.0f, 200.0f);
  // A braced list is evaluated from left to right, which keeps the order of these four draws
  // fixed.
  style.margins = {input.ConsumeFloatingPointInRange<float>(-50.0f, 500.0f),
                   input.ConsumeFloatingPointInRange<float>(-50.0f, 500.0f),
                   input.ConsumeFloatingPointInRange<float>(-50.0f, 500.0f),
                   input.ConsumeFloatingPointInRange<float>(-50.0f, 500.0f)};
  style.maxLines = input.ConsumeIntegralInRange<int>(-2, 20);
  style.lineSpacing = input.ConsumeFloatingPointInRange<float>(-1.0f, 4.0f);
  const float width = input.ConsumeFloatingPointInRange<float>(-10.0f, 3000.0f);
  const float height = input.ConsumeFloatingPointInRange<float>(-10.0f, 3000.0f);
  // Takes all the bytes that are left, so it has to be the last draw.
  const std::string text = input.ConsumeRemainingBytesAsString();

  const TextLayoutResult result = LayoutText(text, style, width, height);
  std::size_t previousEnd = 0;
  for (const TextLine& line : result.lines) {
    QUARVEL_FUZZ_CHECK(line.textBegin <= line.textEnd && line.textEnd <= text.size());
    // Lines may leave bytes out between them but never overlap: after a line over 0..5, one
    // starting at 6 passes and one starting at 4 fails.
    QUARVEL_FUZZ_CHECK(line.textBegin >= previousEnd);
    previousEnd = line.textEnd;
    // The sum may equal the glyph count, which lets a line without glyphs stand at the very end.
    QUARVEL_FUZZ_CHECK(line.firstGlyph + line.glyphCount <= result.glyphs.size());
    QUARVEL_FUZZ_CHECK(std::isfinite(line.x) && std::isfinite(line.baseline) && std::isfinite(line.width));
  }
  for (const PositionedGlyph& glyph : result.glyphs) {
    QUARVEL_FUZZ_CHECK(glyph.cluster <= text.size());
    QUARVEL_FUZZ_CHECK(std::isfinite(glyph.position.x) && std::isfinite(glyph.position.y));
  }
  QUARVEL_FUZZ_CHECK(std::isfinite(result.size.x) && std::isfinite(result.size.y));
  // Zero and negative values of maxLines are drawn too, and for those no cap is checked.
  if (style.maxLines > 0) QUARVEL_FUZZ_CHECK(result.lines.size() <= static_cast<std::size_t>(style.maxLines));
  return 0;
}
