#pragma once
// A UI text: a string laid out in its rectangle by the text engine.
//
// The rectangle is the text box; margins inset it. Layout is computed on demand and cached until
// the text, a style field or the box size changes. Preferred sizes measure the whole text (no
// line limit, no overflow cut): the width on one line per explicit line break, the height wrapped
// at the box's current width (or at a given width).
//
// The material is a variant of the font's look chosen by the screen (on a panel, on a button);
// the renderer maps it to its shading. Default means the font's own.
#include <memory>
#include <string>

#include "text/TextLayout.h"
#include "ui/Graphic.h"

namespace engine {

enum class FontMaterial { Default, OnPanel, OnButton };

class UiText : public Graphic {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text);

  const std::shared_ptr<const FontAsset>& Font() const { return style_.font; }
  void SetFont(std::shared_ptr<const FontAsset> font);
  float FontSize() const { return style_.fontSize; }
  void SetFontSize(float size);
  FontMaterial Material() const { return material_; }
  void SetMaterial(FontMaterial material) { material_ = material; }

  HorizontalAlignment Horizontal() const { return style_.horizontal; }
  VerticalAlignment Vertical() const { return style_.vertical; }
  void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical);
  bool WordWrapping() const { return style_.wordWrapping; }
  void SetWordWrapping(bool wrap);
  TextOverflow Overflow() const { return style_.overflow; }
  void SetOverflow(TextOverflow overflow);
  bool AutoSize() const { return style_.autoSize; }
  void SetAutoSize(bool autoSize);
  float AutoSizeMin() const { return style_.autoSizeMin; }
  float AutoSizeMax() const { return style_.autoSizeMax; }
  void SetAutoSizeRange(float min, float max);
  const TextMargins& Margins() const { return style_.margins; }
  void SetMargins(const TextMargins& margins);
  // 0: no limit.
  int MaxLines() const { return style_.maxLines; }
  void SetMaxLines(int lines);
  float LineSpacing() const { return style_.lineSpacing; }
  void SetLineSpacing(float spacing);

  const TextStyle& Style() const { return style_; }

  // The layout for the current box; glyph positions are relative to the box's top-left corner,
  // y down (see TextLayout.h).
  const TextLayoutResult& Layout() const;
  // The size used after auto-sizing.
  float ShownFontSize() const { return Layout().fontSize; }
  bool IsTruncated() const { return Layout().truncated; }

  float PreferredWidth() const;
  float PreferredHeight() const;
  float PreferredHeightAt(float width) const;

 private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    dirty_ = true;
  }

  std::string text_;
  TextStyle style_;
  FontMaterial material_ = FontMaterial::Default;
  mutable TextLayoutResult layout_;
  mutable Vector2 layoutBox_{-1, -1};
  mutable bool dirty_ = true;
};

}  // namespace engine
