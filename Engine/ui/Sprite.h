#pragma once
// A sprite: a rectangle of a shared texture, with the borders that nine-sliced drawing keeps.
//
// The pixel rectangle is measured like the texture's rows: x to the right and y DOWN from the
// texture's top-left corner. Borders are in sprite pixels from each edge. One sprite pixel is
// ReferencePixelsPerUnit / pixelsPerUnit canvas units (1 at the default of 100), which is how big
// a nine-slice border is drawn.
#include <memory>

#include "resources/Texture.h"

namespace engine {

struct SpriteBorders {
  float left = 0, bottom = 0, right = 0, top = 0;
  friend bool operator==(const SpriteBorders&, const SpriteBorders&) = default;
};

struct Sprite {
  static constexpr float ReferencePixelsPerUnit = 100.0f;

  std::shared_ptr<const Texture> texture;
  float x = 0, y = 0, width = 0, height = 0;  // pixels, y down from the texture's top row
  SpriteBorders borders;
  float pixelsPerUnit = ReferencePixelsPerUnit;

  // The whole texture as one sprite.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<const Texture> texture, SpriteBorders borders = {});

  float Aspect() const { return height > 0 ? width / height : 1.0f; }
  float CanvasUnitsPerPixel() const { return pixelsPerUnit > 0 ? ReferencePixelsPerUnit / pixelsPerUnit : 1.0f; }
  bool HasBorders() const { return borders.left > 0 || borders.bottom > 0 || borders.right > 0 || borders.top > 0; }
};

inline std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<const Texture> texture, SpriteBorders borders) {
  auto sprite = std::make_shared<Sprite>();
  sprite->width = texture ? static_cast<float>(texture->width) : 0;
  sprite->height = texture ? static_cast<float>(texture->height) : 0;
  sprite->texture = std::move(texture);
  sprite->borders = borders;
  return sprite;
}

}  // namespace engine
