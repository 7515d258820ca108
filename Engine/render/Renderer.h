#pragma once
// Draws the current runtime's scene with OpenGL 3.3: lit meshes through the main camera, then the
// canvases on top in their order. Needs a current GL context (a Window, or any other surface).
//
// Meshes and textures are uploaded on first use and keyed by address: a shared mesh or texture is
// uploaded once however many renderers use it. An entry whose source is gone (or, for textures,
// whose size or pixel buffer changed) is uploaded again; entries unused for a while are freed.
#include <memory>
#include <string>

#include "resources/Texture.h"

namespace engine {

struct RenderStats {
  int meshes = 0;       // mesh renderers drawn
  int uiQuads = 0;      // image quads and glyphs
  int drawCalls = 0;
  int uploads = 0;      // meshes and textures uploaded this frame
};

class Renderer {
 public:
  // Compiles the shaders on the current context. Null with `error` set when they fail.
  static std::unique_ptr<Renderer> Create(std::string& error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws one frame into the current framebuffer of width × height pixels.
  void DrawFrame(int width, int height);
  // The framebuffer's pixels, top row first (GL reads bottom up; the rows are flipped).
  Texture ReadPixels(int width, int height) const;

  const RenderStats& LastFrameStats() const;
  // GL objects held for meshes and textures (tests, benchmarks).
  std::size_t CachedMeshes() const;
  std::size_t CachedTextures() const;

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
