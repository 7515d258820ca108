#pragma once
// The canvas pass of the renderer (internal to Engine/render): every canvas in its order, each
// image, text and mask under it in hierarchy order, drawn as batched screen-space quads.
#include <memory>
#include <string>

#include "render/GlResources.h"
#include "render/Renderer.h"

namespace engine::render_detail {

class UiPass {
 public:
  static std::unique_ptr<UiPass> Create(TextureCache& textures, std::string& error);
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  // Lays out the canvases and gathers what they draw in a frame of width × height pixels (placing
  // new glyphs in the atlas, uploading textures met for the first time). True when that is
  // exactly what the last Draw drew.
  bool Prepare(int width, int height, long frame, RenderStats& stats);
  // Draws what Prepare gathered into the bound framebuffer.
  void Draw();

 private:
  struct Impl;
  explicit UiPass(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render_detail
