#pragma once
// Glyph bitmaps packed into one 8-bit coverage texture (the CPU side; the renderer uploads it).
//
// Glyphs are keyed by font, glyph index and pixel size (rounded to a quarter pixel, so that
// sizes that differ only by float noise share an entry). Packing is by shelves: a glyph goes on
// the shortest shelf it fits, else on a new shelf below the last. A full atlas doubles in both
// directions, keeping every packed glyph where it is, so coordinates given out earlier stay valid;
// only when it cannot grow past MaxSize is it cleared and refilled, which Generation() tells.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "text/Font.h"

namespace engine {

// A glyph's place in the atlas (pixels from the top-left) and its metrics at its size.
struct AtlasGlyph {
  int x = 0, y = 0, width = 0, height = 0;
  int bearingX = 0;  // from the pen origin to the left column, pixels
  int bearingY = 0;  // from the baseline up to the top row, pixels
};

class GlyphAtlas {
 public:
  static constexpr int Padding = 1;  // empty pixels around each glyph so that filtering never bleeds

  explicit GlyphAtlas(int initialSize = 512, int maxSize = 4096);

  // The glyph, rasterized and packed on first use. Blank glyphs (spaces) have no pixels.
  const AtlasGlyph& Get(const FontAsset& font, std::uint32_t glyphIndex, float pixelSize);

  int Size() const { return size_; }
  // Size() × Size() coverage bytes, rows top to bottom.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  std::size_t GlyphCount() const { return glyphs_.size(); }
  // Bumped each time the atlas is cleared for lack of room.
  int Generation() const { return generation_; }
  // True once after pixels changed; the renderer uploads then.
  bool TakeDirty();

  // Forgets every glyph, for instance when a font is unloaded.
  void Clear();

  static float QuantizeSize(float pixelSize);

 private:
  struct Key {
    const FontAsset* font;
    std::uint32_t glyph;
    int quarterPixels;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Shelf {
    int y, height, used;
  };

  bool Place(int width, int height, int& x, int& y);
  void Grow();

  int size_;
  int maxSize_;
  int generation_ = 0;
  bool dirty_ = true;
  std::vector<std::uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
};

}  // namespace engine
