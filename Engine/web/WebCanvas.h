#pragma once
// The page's canvas with a WebGL2 context (OpenGL ES 3.0), as the render system's surface.
//
// The drawing buffer is kept at the canvas's CSS size times devicePixelRatio, so that a phone's
// screen is drawn in its own pixels; FollowPage re-reads both each frame, which covers resizes,
// orientation changes and zoom alike. The browser presents the frame when the frame callback
// returns, so SwapBuffers has nothing to do.
#include <memory>
#include <string>

#include "render/Surface.h"

namespace engine {

class WebCanvas final : public Surface {
 public:
  // The canvas of the CSS selector ("#canvas"). Null with `error` set without WebGL2.
  static std::unique_ptr<WebCanvas> Create(const std::string& selector, std::string& error);
  ~WebCanvas() override;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  void SwapBuffers() override {}
  int DrawableWidth() const override { return width_; }
  int DrawableHeight() const override { return height_; }

  // Sizes the drawing buffer to the canvas's CSS box in device pixels.
  void FollowPage();
  // Drawing-buffer pixels per CSS pixel.
  double PixelRatio() const { return pixelRatio_; }
  // The WebGL renderer's name, e.g. "SwiftShader" or the GPU's.
  std::string GpuName() const;

 private:
  WebCanvas() = default;
  std::string selector_;
  int context_ = 0;
  int width_ = 0, height_ = 0;
  double pixelRatio_ = 1;
};

}  // namespace engine
