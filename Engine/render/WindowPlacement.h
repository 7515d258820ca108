#pragma once
// Where a new window goes on a display: the largest size of the wanted proportions that fits the
// display's usable area (the part not taken by panels and docks), never larger than wanted, and
// centred in that area with its title bar and borders, so that no part of it is off-screen.
namespace engine {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// What the window system draws around a window's drawable area, in pixels.
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The drawable area's place and size. An area with no room at all gives the wanted size at the
// area's corner.
PixelRect PlaceWindow(int wantedWidth, int wantedHeight, PixelRect usable, WindowFrame frame = {});

}  // namespace engine
