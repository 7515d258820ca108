/*
 * Turns a sprite and a rectangle into textured quads, first in the rectangle's own space and then,
 * for ScreenQuads, in world space through its matrix. The image type selects one stretched or
 * fitted quad, or up to nine slices; slicing without a sprite or borders falls back to the single
 * quad. Nothing is cached, so each call reflects the current rectangle and sprite.
 */
#include "ui/Image.h"

namespace engine {
namespace {
struct SpriteUv {
  float u0, u1, vTop, vBottom;
};

// The sprite's pixel area as fractions of its texture: y 64 and height 64 in a texture 256 high
// give vTop 0.25 and vBottom 0.5. A missing or empty texture yields the full range instead of a
// division by zero.
SpriteUv UvOf(const Sprite* sprite) {
  if (!sprite || !sprite->texture || sprite->texture->width <= 0 || sprite->texture->height <= 0) return {0, 1, 0, 1};
  const auto tw = static_cast<float>(sprite->texture->width);
  const auto th = static_cast<float>(sprite->texture->height);
  return {sprite->x / tw, (sprite->x + sprite->width) / tw, sprite->y / th, (sprite->y + sprite->height) / th};
}
}  // namespace

std::vector<ImageQuad> SimpleImageQuads(const UiRect& rect, Vector2 pivot, const Sprite* sprite, bool preserveAspect) {
  UiRect draw = rect;
  if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0 && rect.width > 0 && rect.height > 0) {
    const float spriteAspect = sprite->Aspect();
    const float rectAspect = rect.width / rect.height;
    // A sprite wider in proportion than the rectangle fills the width: at 2:1 in 100 × 100 it is
    // 50 high, and a pivot of 0.5 lifts it by 25.
    if (spriteAspect > rectAspect) {
      const float h = rect.width / spriteAspect;
      draw.y += (rect.height - h) * pivot.y;
      draw.height = h;
    } else {
      const float w = rect.height * spriteAspect;
      draw.x += (rect.width - w) * pivot.x;
      draw.width = w;
    }
  }
  const SpriteUv uv = UvOf(sprite);
  return {ImageQuad{draw, {uv.u0, uv.vBottom}, {uv.u1, uv.vTop}}};
}

std::vector<ImageQuad> SlicedImageQuads(const UiRect& rect, const Sprite* sprite) {
  if (!sprite || !sprite->HasBorders()) return SimpleImageQuads(rect, {0.5f, 0.5f}, sprite, false);
  const SpriteBorders& b = sprite->borders;
  const float k = sprite->CanvasUnitsPerPixel();
  // Border sizes in canvas units, for the geometry only; the texture cuts below use the unscaled
  // pixel values.
  float left = b.left * k, right = b.right * k, bottom = b.bottom * k, top = b.top * k;
  // A rectangle narrower than its two borders shrinks them alike rather than overlapping them.
  if (left + right > rect.width && left + right > 0) {
    // Borders of 30 and 10 in a width of 20 become 15 and 5, which leaves the centre column with
    // no width.
    const float f = rect.width / (left + right);
    left *= f;
    right *= f;
  }
  if (bottom + top > rect.height && bottom + top > 0) {
    const float f = rect.height / (bottom + top);
    bottom *= f;
    top *= f;
  }
  const float xs[4] = {rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + bottom, rect.y + rect.height - top, rect.y + rect.height};

  const SpriteUv uv = UvOf(sprite);
  const float tw =
      sprite->texture && sprite->texture->width > 0 ? static_cast<float>(sprite->texture->width) : sprite->width;
  const float th =
      sprite->texture && sprite->texture->height > 0 ? static_cast<float>(sprite->texture->height) : sprite->height;
  // Entry i belongs to entry i of xs, so the two arrays must keep the same order. The cuts ignore
  // any shrinking above: a shrunk border shows its whole texture strip squeezed, not cropped.
  const float us[4] = {uv.u0, uv.u0 + b.left / tw, uv.u1 - b.right / tw, uv.u1};
  // v runs down the texture, so the image's bottom row of slices reads the sprite's bottom rows.
  const float vs[4] = {uv.vBottom, uv.vBottom - b.bottom / th, uv.vTop + b.top / th, uv.vTop};

  std::vector<ImageQuad> quads;
  quads.reserve(9);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const UiRect r = UiRect::FromMinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]});
      // A missing border or a centre squeezed to nothing makes empty slices, so the result can
      // hold fewer than nine quads.
      if (r.width <= 0 || r.height <= 0) continue;
      quads.push_back({r, {us[col], vs[row]}, {us[col + 1], vs[row + 1]}});
    }
  return quads;
}

std::vector<ImageQuad> Image::Quads() const {
  // The pivot and the aspect setting matter only to simple drawing.
  const RectangleTransform& rt = Rectangle();
  if (type_ == ImageType::Sliced) return SlicedImageQuads(rt.Rect(), sprite_.get());
  return SimpleImageQuads(rt.Rect(), rt.Pivot(), sprite_.get(), preserveAspect_);
}

std::vector<ScreenQuad> Image::ScreenQuads() const {
  const Matrix4 m = Rectangle().LocalToWorld();
  // The w of 1 makes the matrix's translation apply; the resulting z is dropped.
  auto place = [&](float x, float y) { return Vector2(m * Vector4(x, y, 0, 1)); };
  std::vector<ScreenQuad> out;
  for (const ImageQuad& q : Quads()) {
    const Vector2 lo = q.rect.Min(), hi = q.rect.Max();
    out.push_back(
        {{place(lo.x, lo.y), place(lo.x, hi.y), place(hi.x, hi.y), place(hi.x, lo.y)}, q.uvBottomLeft, q.uvTopRight});
  }
  return out;
}

}  // namespace engine
