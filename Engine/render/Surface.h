#pragma once
// What the render system draws on: a current GL context with a drawable of some size and a way
// to present it. The desktop window (Window.h) is one; a browser canvas is another.
namespace engine {

class Surface {
 public:
  virtual ~Surface() = default;
  virtual void SwapBuffers() = 0;
  // Size of the GL drawable in pixels.
  virtual int DrawableWidth() const = 0;
  virtual int DrawableHeight() const = 0;
};

}  // namespace engine
