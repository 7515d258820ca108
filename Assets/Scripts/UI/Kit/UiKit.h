#pragma once
// The kit every code-built screen is made with: rectangles, images, texts and buttons with the
// skin's one look (UiSkin.h).
//
// Conventions of the screens built with it: make with Rect, Image, Text or a button maker, then
// position with Place (a point anchor, an offset from it to the centre, a fixed size) or Stretch
// (fill the parent). A labelled button holds its text "Label" as its first child; an icon
// button's icon is the child "Icon". Every maker reads the skin with UiSkin::Get() and expects it
// to be there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Math.h"
#include "ui/Sprite.h"

namespace engine {
class Button;
class Canvas;
class CanvasScaler;
class Image;
class RectangleTransform;
class SceneObject;
class UiText;
}  // namespace engine

namespace quarvel {

class UiKit {
 public:
  using SpritePtr = std::shared_ptr<const engine::Sprite>;
  using Action = std::function<void()>;

  // How long a button that appears under the player's finger takes no press (end screens, the
  // menu's play button): taps meant for the screen before land on nothing.
  static constexpr float TapGuardSeconds = 0.4f;

  // A top-level screen canvas (sortingOrder above others draws over them) that scales from the
  // reference resolution so that all of it stays on screen at any proportions: matched on height
  // on screens at least as wide as the reference, on width on narrower ones, where the extra room
  // goes above and below.
  static engine::Canvas& ScreenCanvas(std::string name, int sortingOrder = 0);
  // The same scaling for a canvas that an object builds on itself.
  static engine::CanvasScaler& FitToScreen(engine::SceneObject& canvasObject);

  // A new UI object `name` under parent, in the parent's own space.
  static engine::RectangleTransform& Rect(const std::string& name, engine::SceneObject& parent);
  static engine::RectangleTransform& Rect(const std::string& name, engine::RectangleTransform& parent);
  // Both anchors at `anchor`, pivot at the centre, `pos` from the anchor to the centre, `size`.
  // A text without auto-sizing never gets a box lower than its line: its height is at least
  // 1.3 × its font size.
  static engine::RectangleTransform& Place(engine::RectangleTransform& rt, engine::Vector2 anchor, engine::Vector2 pos,
                                           engine::Vector2 size);
  // Fills the parent exactly.
  static engine::RectangleTransform& Stretch(engine::RectangleTransform& rt);
  // Sliced: nine-sliced, aspect free; simple: aspect preserved.
  static engine::Image& Image(engine::RectangleTransform& parent, const std::string& name, SpritePtr sprite,
                              bool sliced = false);
  // A centred one-line text in the skin's font that lets taps through, cut with an ellipsis when
  // too long; button colours when onButton, panel colours otherwise.
  static engine::UiText& Text(engine::RectangleTransform& parent, const std::string& name, const std::string& value,
                              float size, bool onButton);
  static engine::Button& PrimaryButton(engine::RectangleTransform& parent, const std::string& name,
                                       const std::string& label, Action onClick);
  static engine::Button& PanelButton(engine::RectangleTransform& parent, const std::string& name,
                                     const std::string& label, Action onClick);
  // A simple-drawn button with an optional icon inset by 22 units on every side.
  static engine::Button& IconButton(engine::RectangleTransform& parent, const std::string& name, SpritePtr background,
                                    SpritePtr icon, Action onClick);

  // A coin amount as the player reads it: digits grouped by three with ",", no decimals, a
  // leading "-" for negatives (1250 -> "1,250"), whatever the user's locale.
  static std::string FormatCoins(std::int32_t value);

  // Anchors rt to the screen's safe area (offsets zero); nothing on a screen without a size.
  static void FitSafeArea(engine::RectangleTransform& rt);

  // The label text of a labelled button (its first text), or null.
  static engine::UiText* LabelOf(engine::Button& button);
  // Turns on shrink-to-fit between min and max.
  static void AutoSize(engine::UiText& text, float min, float max);

 private:
  static engine::Button& LabelledButton(engine::RectangleTransform& parent, const std::string& name,
                                        const std::string& label, Action onClick, SpritePtr background, bool onButton,
                                        float left, float top, float right, float bottom);
  static engine::Button& MakeButton(engine::Image& target, Action onClick);
};

}  // namespace quarvel
