#pragma once
// A texture: RGBA8 pixels, top row first. The renderer uploads it on first use and keys the upload
// by the texture's address, so a texture is shared, never copied.
//
// Textures loaded from files keep their PNG bytes instead of decoded pixels: the renderer decodes
// them when it uploads and lets the decoded copy go, since the driver keeps pixels of its own.
// Code that reads the pixels of a loaded texture decodes them (DecodePixels in Resources.h).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, straight alpha; empty when encoded
  std::string png;                   // the PNG file of a texture kept encoded

  bool IsEncoded() const { return pixels.empty() && !png.empty(); }
  bool IsValid() const {
    return width > 0 && height > 0 && (IsEncoded() || pixels.size() == std::size_t(width) * height * 4);
  }
};

}  // namespace engine
