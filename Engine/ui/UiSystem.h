#pragma once
// The passes over all canvases: layout before input and drawing, and the tap hit test.
#include <vector>

#include "core/Math.h"

namespace engine {

class Graphic;

// Applies the screen to the root canvases, then refits safe areas, lays out grids and clamps
// scroll views. The input stage runs it before routing; the renderer runs it before drawing.
void UpdateUiLayout();

// The topmost tap target under a screen point (pixels from the bottom-left corner), or null.
// Canvases are searched from the highest sorting order down, and in each, children over their
// parent and later siblings over earlier ones. A graphic counts when it is active and enabled,
// marked as a tap target, not under a group fader that lets taps through, inside every mask
// above it, and contains the point.
Graphic* HitTestUi(Vector2 screenPoint);

// Every active, enabled graphic in drawing order: root canvases back to front, and in each a
// parent before its children, earlier siblings before later ones. The renderer draws them in
// this order with DrawColor(), clipped by ClipRectOf() (Mask.h).
std::vector<Graphic*> GraphicsInDrawOrder();

}  // namespace engine
