/*
 * Fits a wanted window size into a display's usable area by one shared scale, leaving space for
 * the frame, and centres the result.
 */
#include "render/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect PlaceWindow(int wantedWidth, int wantedHeight, PixelRect usable, WindowFrame frame) {
  const int roomWidth = usable.width - frame.left - frame.right;
  const int roomHeight = usable.height - frame.top - frame.bottom;
  // Returns before the divisions below could meet a zero size.
  if (wantedWidth <= 0 || wantedHeight <= 0 || roomWidth <= 0 || roomHeight <= 0)
    return {usable.x + frame.left, usable.y + frame.top, std::max(wantedWidth, 1), std::max(wantedHeight, 1)};
  // Wanted 600×1200 in a room of 1000×900 gives min(1, 1.67, 0.75) = 0.75, so 450×900, placed 275
  // pixels in from the left.
  const double scale =
      std::min({1.0, static_cast<double>(roomWidth) / wantedWidth, static_cast<double>(roomHeight) / wantedHeight});
  // Rounded down, so that a fitted window never passes the room by a rounding pixel.
  const int width = std::max(1, static_cast<int>(std::floor(wantedWidth * scale)));
  const int height = std::max(1, static_cast<int>(std::floor(wantedHeight * scale)));
  return {usable.x + frame.left + (roomWidth - width) / 2, usable.y + frame.top + (roomHeight - height) / 2, width,
          height};
}

}  // namespace engine
