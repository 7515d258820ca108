#pragma once
// Shared GL plumbing of the renderer's passes (internal to Engine/render).
#include "render/Gl.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "resources/Texture.h"

namespace engine::render_detail {

// Compiles and links a program; 0 with `error` set (holding the driver's log) on failure.
GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);

// Textures uploaded on first use, keyed by the texture's address. Since an address can be reused
// by a later texture, an entry also remembers the size and the pixel (or PNG) buffer it was made
// from and is uploaded again when they differ. Encoded textures are decoded for the upload only.
class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture for `texture`; the white texture for an invalid one.
  GLuint Get(const Texture& texture, long frame, int& uploads);
  // A 1 × 1 opaque white texture, for untextured quads and meshes.
  GLuint White() const { return white_; }
  // Frees textures not used in the last `keepFrames` frames.
  void Evict(long frame, long keepFrames);
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    GLuint id = 0;
    int width = 0, height = 0;
    const void* source = nullptr;
    long lastUsed = 0;
  };
  std::unordered_map<const Texture*, Entry> entries_;
  GLuint white_ = 0;
};

// Straight-alpha blending: colour by source alpha, alpha accumulated for the framebuffer.
inline void UseStraightAlphaBlending() {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace engine::render_detail
