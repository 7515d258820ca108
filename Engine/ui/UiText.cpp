/*
 * Setters store a value through Set, which marks the layout dirty only if the value differs, so
 * several changes in a row cost one layout at the next Layout call. Preferred sizes bypass that
 * cache and are measured on each call.
 */
#include "ui/UiText.h"

namespace engine {

void UiText::SetText(std::string text) { Set(text_, std::move(text)); }
void UiText::SetFont(std::shared_ptr<const FontAsset> font) { Set(style_.font, std::move(font)); }
void UiText::SetFontSize(float size) { Set(style_.fontSize, size); }

void UiText::SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
  Set(style_.horizontal, horizontal);
  Set(style_.vertical, vertical);
}

void UiText::SetWordWrapping(bool wrap) { Set(style_.wordWrapping, wrap); }
void UiText::SetOverflow(TextOverflow overflow) { Set(style_.overflow, overflow); }
void UiText::SetAutoSize(bool autoSize) { Set(style_.autoSize, autoSize); }

void UiText::SetAutoSizeRange(float min, float max) {
  Set(style_.autoSizeMin, min);
  Set(style_.autoSizeMax, max);
}

void UiText::SetMargins(const TextMargins& margins) { Set(style_.margins, margins); }
// Negative counts become 0, which means no limit.
void UiText::SetMaxLines(int lines) { Set(style_.maxLines, lines < 0 ? 0 : lines); }
void UiText::SetLineSpacing(float spacing) { Set(style_.lineSpacing, spacing); }

const TextLayoutResult& UiText::Layout() const {
  const Vector2 box = Rectangle().Size();
  // The box is compared here because the rectangle can be resized without going through a setter
  // of this class.
  if (dirty_ || box != layoutBox_) {
    layout_ = LayoutText(text_, style_, box.x, box.y);
    layoutBox_ = box;
    dirty_ = false;
  }
  // The reference points into the cache, so a later recomputation changes what it shows.
  return layout_;
}

float UiText::PreferredWidth() const { return PreferredTextWidth(text_, style_); }
float UiText::PreferredHeight() const { return PreferredHeightAt(Rectangle().Size().x); }
float UiText::PreferredHeightAt(float width) const { return PreferredTextHeight(text_, style_, width); }

}  // namespace engine
