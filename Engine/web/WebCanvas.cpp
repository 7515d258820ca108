/*
 * Creates a WebGL2 context on a page element and keeps that element's drawing buffer in step with
 * its CSS box. Create makes the context current and runs FollowPage once, so the canvas has its
 * size before the caller receives it. The object owns the context and destroys it with itself.
 */
#include "web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "render/Renderer.h"

namespace engine {

std::unique_ptr<WebCanvas> WebCanvas::Create(const std::string& selector, std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // The renderer draws into framebuffers of its own (multisampled, with depth) and copies the
  // result here, so the page's buffer needs neither.
  attributes.alpha = false;
  attributes.depth = false;
  attributes.stencil = false;
  attributes.antialias = false;
  attributes.premultipliedAlpha = false;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attributes);
  if (context <= 0) {
    error = "this browser gives no WebGL2 context on " + selector;
    return nullptr;
  }
  emscripten_webgl_make_context_current(context);
  std::unique_ptr<WebCanvas> canvas(new WebCanvas());
  canvas->selector_ = selector;
  canvas->context_ = static_cast<int>(context);
  canvas->FollowPage();
  return canvas;
}

WebCanvas::~WebCanvas() { emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_)); }

void WebCanvas::FollowPage() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight);
  // The floor keeps the ratio above zero for code that divides by PixelRatio.
  pixelRatio_ = std::max(emscripten_get_device_pixel_ratio(), 0.25);
  // 390 CSS pixels at ratio 2.625 give 1023.75, rounded to 1024; a collapsed box still gets one
  // pixel.
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * pixelRatio_)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * pixelRatio_)));
  // Setting a canvas's size clears its buffer even when the value is the same, so an unchanged
  // size stops here.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  emscripten_set_canvas_element_size(selector_.c_str(), width_, height_);
}

std::string WebCanvas::GpuName() const { return Renderer::ContextRendererName(); }

}  // namespace engine
