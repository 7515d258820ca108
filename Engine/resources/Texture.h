#pragma once
// A texture: RGBA8 pixels in memory, top row first. The renderer uploads it on first use and
// keys the upload by the texture's address, so a texture is shared, never copied.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, straight alpha

  bool IsValid() const { return width > 0 && height > 0 && pixels.size() == std::size_t(width) * height * 4; }
};

}  // namespace engine
