#pragma once
// Turns a render of one object on a flat key colour into a tray icon: the object cut out, framed
// in a square with a margin, scaled down (which smooths its edges) and ringed by a dark outline,
// in the style of the game's drawn icons.
#include <cstdint>
#include <string>

#include "core/Math.h"
#include "resources/Texture.h"

namespace quarvel::icons {

struct IconStyle {
  int size = 256;        // output width and height in pixels
  float margin = 0.06f;  // free border on each side, as a share of the size
  float outline = 8.0f;  // outline width in output pixels; 0 draws none
  engine::Color outlineColor{0.227f, 0.165f, 0.141f, 1.0f};
};

// The key colour, exact: no lit surface renders as pure magenta.
inline constexpr std::uint8_t KeyRed = 255, KeyGreen = 0, KeyBlue = 255;

// The icon of `render` (rows top first; every pixel not of the key colour is the object). Empty
// with `error` set when the render shows no object.
engine::Texture CutOutIcon(const engine::Texture& render, const IconStyle& style, std::string& error);

// `icon` drawn over an opaque background colour (contact sheets).
engine::Texture OverBackground(const engine::Texture& icon, engine::Color background);

// `source` scaled into a size × size square of `target` at (x, y) by area averaging, drawn over
// what is there.
void Paste(engine::Texture& target, const engine::Texture& source, int x, int y, int size);

}  // namespace quarvel::icons
