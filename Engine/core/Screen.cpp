/*
 * Keeps the drawable size and four edge insets as one state of the current runtime and works out
 * the safe rectangle from them on each read. A resize therefore needs no update of the insets.
 */
#include "core/Screen.h"

#include <algorithm>

#include "core/StateSystem.h"

namespace engine {
namespace {
struct ScreenState {
  int width = Screen::DefaultWidth;
  int height = Screen::DefaultHeight;
  float insetLeft = 0, insetBottom = 0, insetRight = 0, insetTop = 0;
};
using ScreenSystem = StateSystem<ScreenState>;
}  // namespace

void Screen::Install(Runtime& runtime) { ScreenSystem::Install(runtime); }

int Screen::Width() { return ScreenSystem::Read().width; }
int Screen::Height() { return ScreenSystem::Read().height; }
void Screen::SetSize(int width, int height) {
  ScreenSystem::Modify([&](ScreenState& s) {
    // Each side is at least 1 pixel: SetSize(0, -5) stores 1 by 1.
    s.width = width > 0 ? width : 1;
    s.height = height > 0 ? height : 1;
  });
}

ScreenRect Screen::SafeArea() {
  const ScreenState& s = ScreenSystem::Read();
  // Insets that meet leave an empty rectangle, never one of negative size.
  const float width = std::max(0.0f, s.width - s.insetLeft - s.insetRight);
  const float height = std::max(0.0f, s.height - s.insetBottom - s.insetTop);
  // The corner is clamped as well: a left inset of 700 on a screen 585 wide gives x 585 and width
  // 0.
  return {std::min(s.insetLeft, static_cast<float>(s.width)), std::min(s.insetBottom, static_cast<float>(s.height)),
          width, height};
}

void Screen::SetSafeAreaInsets(float left, float bottom, float right, float top) {
  ScreenSystem::Modify([&](ScreenState& s) {
    s.insetLeft = left;
    s.insetBottom = bottom;
    s.insetRight = right;
    s.insetTop = top;
  });
}

}  // namespace engine
