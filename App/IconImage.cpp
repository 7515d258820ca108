/*
 * Cuts an object out of a render on a flat key colour and composites the resulting icons.
 * CutOutIcon finds the object's bounds, fits a square round them, averages the render down to the
 * icon's size and lays an outline beneath. OverBackground then flattens an icon onto a plain
 * colour, and Paste scales a picture into a larger one. Pixels are four bytes each, with colour
 * not multiplied by alpha.
 */
#include "IconImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarvel::icons {
namespace {

struct Sample {
  float r = 0, g = 0, b = 0, coverage = 0;  // straight colour of the covered part
};

// Only an exact match is background, so a pixel that blends object and key colour counts as
// object.
bool IsKey(const engine::Texture& t, int x, int y) {
  const std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
  return p[0] == KeyRed && p[1] == KeyGreen && p[2] == KeyBlue;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

engine::Texture Blank(int width, int height) {
  engine::Texture t;
  t.width = width;
  t.height = height;
  t.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return t;
}

}  // namespace

engine::Texture CutOutIcon(const engine::Texture& render, const IconStyle& style, std::string& error) {
  // The bounds start inside out, so the first object pixel sets all four; maxX stays -1 if there
  // is none.
  int minX = render.width, minY = render.height, maxX = -1, maxY = -1;
  for (int y = 0; y < render.height; ++y)
    for (int x = 0; x < render.width; ++x)
      if (!IsKey(render, x, y)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  if (maxX < 0) {
    error = "the render shows nothing but the key colour";
    return {};
  }
  // A square around the object, large enough for the margin and the outline on every side.
  const int n = style.size;
  // Icon pixels left for the object. With size 100, margin 0.1 and outline 5 that is 100 * 0.8 -
  // 10 = 70, so an object 700 pixels across gets a square of 1000, ten render pixels to each icon
  // pixel.
  const float inner = static_cast<float>(n) * (1.0f - 2.0f * style.margin) - 2.0f * style.outline;
  const float side =
      static_cast<float>(std::max(maxX - minX + 1, maxY - minY + 1)) * static_cast<float>(n) / std::max(inner, 1.0f);
  // May be negative: an object from 100 to 799 in a square of 1000 starts at -50. Hence floor
  // below, as a plain cast would round towards zero.
  const float left = (static_cast<float>(minX + maxX + 1) - side) * 0.5f;
  const float top = (static_cast<float>(minY + maxY + 1) - side) * 0.5f;
  const float step = side / static_cast<float>(n);

  std::vector<Sample> samples(static_cast<std::size_t>(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int x0 = static_cast<int>(std::floor(left + static_cast<float>(i) * step));
      // At least one pixel wide, even when a small object is enlarged and step is below 1.
      const int x1 = std::max(x0 + 1, static_cast<int>(std::floor(left + static_cast<float>(i + 1) * step)));
      const int y0 = static_cast<int>(std::floor(top + static_cast<float>(j) * step));
      const int y1 = std::max(y0 + 1, static_cast<int>(std::floor(top + static_cast<float>(j + 1) * step)));
      float r = 0, g = 0, b = 0;
      int covered = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          if (x < 0 || y < 0 || x >= render.width || y >= render.height || IsKey(render, x, y)) continue;
          const std::uint8_t* p = &render.pixels[(static_cast<std::size_t>(y) * render.width + x) * 4];
          r += p[0], g += p[1], b += p[2];
          ++covered;
        }
      Sample& s = samples[static_cast<std::size_t>(j) * n + i];
      if (covered == 0) continue;
      // Colour is averaged over covered pixels alone, which keeps the key colour out of the edges,
      // while coverage counts the whole cell: 12 of 16 gives 0.75.
      s = {r / (255.0f * covered), g / (255.0f * covered), b / (255.0f * covered),
           static_cast<float>(covered) / static_cast<float>((x1 - x0) * (y1 - y0))};
    }

  engine::Texture icon = Blank(n, n);
  icon.name = "icon";
  const int reach = static_cast<int>(std::ceil(style.outline)) + 1;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // The outline: the object grown by its width, with a soft edge of one pixel.
      float ring = 0;
      if (style.outline > 0)
        for (int dy = -reach; dy <= reach; ++dy)
          for (int dx = -reach; dx <= reach; ++dx) {
            const int x = i + dx, y = j + dy;
            if (x < 0 || y < 0 || x >= n || y >= n) continue;
            // With an outline of 3 the weight is 1 up to distance 2.5, 0.5 at 3 and 0 from 3.5, so
            // reach loses nothing.
            const float edge = std::clamp(style.outline + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
            ring = std::max(ring, samples[static_cast<std::size_t>(y) * n + x].coverage * edge);
          }
      const Sample& s = samples[static_cast<std::size_t>(j) * n + i];
      // The outline shows only where the object leaves room: coverage 0.75 under a full ring gives
      // 0.25 of outline and alpha 1. Dividing by alpha below restores unmultiplied colour.
      const float under = ring * (1.0f - s.coverage);
      const float alpha = s.coverage + under;
      if (alpha <= 0) continue;
      const engine::Color& o = style.outlineColor;
      std::uint8_t* p = &icon.pixels[(static_cast<std::size_t>(j) * n + i) * 4];
      p[0] = Byte((s.r * s.coverage + o.r * under) / alpha);
      p[1] = Byte((s.g * s.coverage + o.g * under) / alpha);
      p[2] = Byte((s.b * s.coverage + o.b * under) / alpha);
      p[3] = Byte(alpha);
    }
  return icon;
}

// The background's own alpha is ignored; the result is opaque throughout.
engine::Texture OverBackground(const engine::Texture& icon, engine::Color background) {
  engine::Texture out = icon;
  for (std::size_t at = 0; at + 3 < out.pixels.size(); at += 4) {
    const float a = static_cast<float>(icon.pixels[at + 3]) / 255.0f;
    const float bg[3] = {background.r, background.g, background.b};
    for (int c = 0; c < 3; ++c)
      out.pixels[at + c] = Byte(static_cast<float>(icon.pixels[at + c]) / 255.0f * a + bg[c] * (1 - a));
    out.pixels[at + 3] = 255;
  }
  return out;
}

void Paste(engine::Texture& target, const engine::Texture& source, int x, int y, int size) {
  // Taken from the width for both axes, so the source should be square. A 1 x 1 source fills the
  // whole area with its colour.
  const float step = static_cast<float>(source.width) / static_cast<float>(size);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      const int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
      const int x0 = static_cast<int>(static_cast<float>(i) * step),
                y0 = static_cast<int>(static_cast<float>(j) * step);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<float>(i + 1) * step));
      const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<float>(j + 1) * step));
      float sum[4] = {0, 0, 0, 0};
      int count = 0;
      for (int sy = y0; sy < std::min(y1, source.height); ++sy)
        for (int sx = x0; sx < std::min(x1, source.width); ++sx) {
          const std::uint8_t* p = &source.pixels[(static_cast<std::size_t>(sy) * source.width + sx) * 4];
          const float a = p[3] / 255.0f;
          // Weighted by alpha, so that the hidden colour of transparent pixels does not tint the
          // edges.
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
          sum[3] += a;
          ++count;
        }
      if (count == 0 || sum[3] <= 0) continue;
      std::uint8_t* d = &target.pixels[(static_cast<std::size_t>(ty) * target.width + tx) * 4];
      const float a = sum[3] / static_cast<float>(count);
      for (int c = 0; c < 3; ++c) d[c] = Byte((sum[c] / sum[3] / 255.0f) * a + (d[c] / 255.0f) * (1 - a));
      // An opaque target stays opaque: a + 1 * (1 - a) is 1.
      d[3] = Byte(a + d[3] / 255.0f * (1 - a));
    }
}

}  // namespace quarvel::icons
