/*
 * Get looks a glyph up by font, index and rounded size, and on a miss rasterizes it, asks Place
 * for a cell, copies the coverage in and caches the result. When Place fails, Get calls Grow or
 * Clear and tries again. Changes to the pixels set a dirty flag, which TakeDirty reads and resets.
 */
#include "render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : size_(std::max(initialSize, 16)), maxSize_(std::max(maxSize, std::max(initialSize, 16))) {
  pixels_.assign(static_cast<std::size_t>(size_) * size_, 0);
}

// 12.3 becomes 49.2 quarters, rounds to 49 and gives 12.25; Get then stores 49 in the key, exact
// because quarters have no float error.
float GlyphAtlas::QuantizeSize(float pixelSize) { return std::round(pixelSize * 4.0f) / 4.0f; }

std::size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.font);
  h ^= std::hash<std::uint64_t>()((std::uint64_t(k.glyph) << 32) | std::uint32_t(k.quarterPixels)) + 0x9e3779b9 +
       (h << 6) + (h >> 2);
  return h;
}

bool GlyphAtlas::TakeDirty() {
  const bool was = dirty_;
  dirty_ = false;
  return was;
}

// References returned by Get point into glyphs_, so they dangle after this, while later insertions
// alone leave them valid.
void GlyphAtlas::Clear() {
  glyphs_.clear();
  shelves_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  ++generation_;
  dirty_ = true;
}

const AtlasGlyph& GlyphAtlas::Get(const FontAsset& font, std::uint32_t glyphIndex, float pixelSize) {
  const float size = QuantizeSize(pixelSize);
  const Key key{&font, glyphIndex, static_cast<int>(size * 4.0f)};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  const GlyphBitmap bitmap = font.Rasterize(glyphIndex, size);
  AtlasGlyph glyph;
  glyph.width = bitmap.width;
  glyph.height = bitmap.height;
  glyph.bearingX = bitmap.bearingX;
  glyph.bearingY = bitmap.bearingY;
  if (bitmap.width > 0 && bitmap.height > 0) {
    const int w = bitmap.width + 2 * Padding, h = bitmap.height + 2 * Padding;
    int x = 0, y = 0;
    // This ends because size_ stops at maxSize_ and a cleared atlas has no glyphs left, so a
    // further failure reaches the last branch.
    while (!Place(w, h, x, y)) {
      if (size_ < maxSize_) {
        Grow();
      } else if (!glyphs_.empty()) {
        Clear();
      } else {
        // Bigger than the whole atlas: drawn as nothing rather than overrunning it.
        glyph.width = glyph.height = 0;
        return glyphs_.emplace(key, glyph).first->second;
      }
    }
    // A 10 × 12 bitmap reserves 12 × 14; in a cell at (0, 0) its pixels start at (1, 1).
    glyph.x = x + Padding;
    glyph.y = y + Padding;
    for (int row = 0; row < bitmap.height; ++row)
      std::copy_n(bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                  pixels_.begin() + static_cast<std::ptrdiff_t>(glyph.y + row) * size_ + glyph.x);
    dirty_ = true;
  }
  return glyphs_.emplace(key, glyph).first->second;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  if (width > size_ || height > size_) return false;
  Shelf* best = nullptr;
  for (Shelf& s : shelves_)
    if (s.height >= height && size_ - s.used >= width && (!best || s.height < best->height)) best = &s;
  // A much taller shelf wastes its height; open a new shelf instead when there is room below.
  const int nextY = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
  // For height 10, a shelf of 24 is passed over but one of 20 is still used.
  if (best && best->height > height * 2 && nextY + height <= size_) best = nullptr;
  if (!best) {
    if (nextY + height > size_) return false;
    shelves_.push_back({nextY, height, 0});
    best = &shelves_.back();
  }
  x = best->used;
  y = best->y;
  best->used += width;
  return true;
}

void GlyphAtlas::Grow() {
  const int newSize = std::min(size_ * 2, maxSize_);
  std::vector<std::uint8_t> grown(static_cast<std::size_t>(newSize) * newSize, 0);
  // Rows are copied singly because the stride changes; shelves stay valid and gain room on their
  // right.
  for (int row = 0; row < size_; ++row)
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(row) * size_, size_,
                grown.begin() + static_cast<std::ptrdiff_t>(row) * newSize);
  pixels_ = std::move(grown);
  size_ = newSize;
  dirty_ = true;
}

}  // namespace engine
