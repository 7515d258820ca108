#pragma once
// The canvas pass of the renderer (internal to Engine/render): every canvas in its order, each
// image, text and mask under it in hierarchy order, drawn as batched screen-space quads.
#include <memory>
#include <optional>
#include <string>

#include "render/GlResources.h"
#include "render/Renderer.h"

namespace engine::render_detail {

// Pixel bounds from the bottom left, for the scissor test.
struct Scissor {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Scissor&, const Scissor&) = default;
  Scissor Intersect(const Scissor& other) const;
  bool Empty() const { return width <= 0 || height <= 0; }
};

// How a frame's overlay differs from the last one drawn.
struct OverlayChange {
  bool same = false;
  // When only some quads moved or changed, with nothing uploaded: the pixels they cover now and
  // covered then. Outside it the last frame's pixels are this frame's.
  std::optional<Scissor> damage;
};

class UiPass {
 public:
  static std::unique_ptr<UiPass> Create(TextureCache& textures, std::string& error);
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  // Lays out the canvases and gathers what they draw in a frame of width × height pixels (placing
  // new glyphs in the atlas, uploading textures met for the first time), and tells how that
  // differs from what the last Draw drew.
  OverlayChange Prepare(int width, int height, long frame, RenderStats& stats);
  // Draws what Prepare gathered into the bound framebuffer; only inside `within` when given.
  void Draw(const std::optional<Scissor>& within = std::nullopt);

 private:
  struct Impl;
  explicit UiPass(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render_detail
