#pragma once
// An image: a sprite (or a plain colour) drawn over its rectangle.
//
// Simple drawing stretches the sprite over the rectangle, or with preserveAspect fits it inside
// at the sprite's aspect ratio, the spare room shared out by the pivot (centred for the usual
// centre pivot). Sliced drawing keeps the sprite's borders at their size and stretches the
// centre and edges; when the rectangle is smaller than two borders, both shrink in proportion.
//
// The geometry is a list of quads so that it can be checked headless; the renderer only draws
// them. UV coordinates follow the texture's rows: u to the right, v DOWN from the top row.
#include <array>
#include <memory>
#include <vector>

#include "ui/Graphic.h"
#include "ui/Sprite.h"
#include "ui/UiRect.h"

namespace engine {

enum class ImageType { Simple, Sliced };

// One quad in the image's own space (its rectangle's space).
struct ImageQuad {
  UiRect rect;
  Vector2 uvBottomLeft{0, 1};  // texture coordinate at rect's bottom-left corner
  Vector2 uvTopRight{1, 0};    // texture coordinate at rect's top-right corner
};

// The same quad placed in world space (screen pixels under a screen canvas); corners in the
// order bottom-left, top-left, top-right, bottom-right.
struct ScreenQuad {
  std::array<Vector2, 4> corners;
  Vector2 uvBottomLeft{0, 1};
  Vector2 uvTopRight{1, 0};
};

class Image : public Graphic {
 public:
  const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  ImageType Type() const { return type_; }
  void SetType(ImageType type) { type_ = type; }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

  // The texture to draw with, or null for a plain colour.
  const Texture* DrawTexture() const { return sprite_ && sprite_->texture ? sprite_->texture.get() : nullptr; }

  std::vector<ImageQuad> Quads() const;
  std::vector<ScreenQuad> ScreenQuads() const;

 private:
  std::shared_ptr<const Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  bool preserveAspect_ = false;
};

// The geometry rules on their own, for a rectangle and a sprite (null: plain colour).
std::vector<ImageQuad> SimpleImageQuads(const UiRect& rect, Vector2 pivot, const Sprite* sprite, bool preserveAspect);
std::vector<ImageQuad> SlicedImageQuads(const UiRect& rect, const Sprite* sprite);

}  // namespace engine
