#pragma once
// The screen (the window's drawable area) in pixels, and its safe rectangle.
//
// The app sets the size from the window (or the headless default); tests set it directly.
// The safe rectangle is the whole screen unless an inset is set, so that safe-area code paths
// can be exercised on a desktop.
//
// The screen is a system of the runtime. Like the runtime's other systems, a missing one does
// nothing: without it the screen reads as the default size with no insets, and a change is
// dropped.
namespace engine {

class Runtime;

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin at the bottom left
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class Screen {
 public:
  // Gives the runtime the default screen.
  static void Install(Runtime& runtime);

  static int Width();
  static int Height();
  static void SetSize(int width, int height);

  static ScreenRect SafeArea();
  // Insets in pixels from each edge; all zero gives the whole screen.
  static void SetSafeAreaInsets(float left, float bottom, float right, float top);

  // Portrait phone proportions at half the reference resolution.
  static constexpr int DefaultWidth = 585;
  static constexpr int DefaultHeight = 1266;
};

}  // namespace engine
