/*
 * Holds one process-wide screen size and set of edge insets, and derives the safe rectangle from
 * them on each call. Insets are stored as given and limited only when read, so size and insets can
 * be set in either order.
 */
#include "core/Screen.h"

#include <algorithm>

namespace engine {
namespace {
struct ScreenState {
  int width = Screen::DefaultWidth;
  int height = Screen::DefaultHeight;
  float insetLeft = 0, insetBottom = 0, insetRight = 0, insetTop = 0;
};
ScreenState& State() {
  static ScreenState state;
  return state;
}
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
void Screen::SetSize(int width, int height) {
  // Sizes of zero or less become 1, so neither dimension is ever zero.
  State().width = width > 0 ? width : 1;
  State().height = height > 0 ? height : 1;
}

ScreenRect Screen::SafeArea() {
  const ScreenState& s = State();
  // Insets that meet leave an empty rectangle, never one of negative size.
  const float width = std::max(0.0f, s.width - s.insetLeft - s.insetRight);
  const float height = std::max(0.0f, s.height - s.insetBottom - s.insetTop);
  // With width 585 and insets of 400 on both sides, x is 400 and width 0. A left inset of 700 puts
  // x at 585, the screen's edge.
  return {std::min(s.insetLeft, static_cast<float>(s.width)), std::min(s.insetBottom, static_cast<float>(s.height)),
          width, height};
}

void Screen::SetSafeAreaInsets(float left, float bottom, float right, float top) {
  State().insetLeft = left;
  State().insetBottom = bottom;
  State().insetRight = right;
  State().insetTop = top;
}

}  // namespace engine
