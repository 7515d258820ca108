#pragma once
// Draws the current runtime's scene with OpenGL 3.3: lit and shadowed meshes through the main
// camera, then the canvases on top in their order, into an antialiased framebuffer of its own that
// is then copied to the window. Needs a current GL context (a Window, or any other surface).
//
// Meshes and textures are uploaded on first use and keyed by address: a shared mesh or texture is
// uploaded once however many renderers use it. An entry whose source is gone (or, for textures,
// whose size or pixel buffer changed) is uploaded again; entries unused for a while are freed.
#include <memory>
#include <string>
#include <string_view>

#include "resources/Texture.h"

namespace engine {

// How frames are antialiased. Multisampling is the picture to have; edge smoothing filters the
// finished 3D picture instead (see EdgeSmoothing.h), for a fraction of the cost where samples are
// paid for in software.
enum class Antialiasing { Multisample, EdgeSmoothing, Off };

struct RenderStats {
  int meshes = 0;   // mesh renderers drawn
  int uiQuads = 0;  // image quads and glyphs
  int drawCalls = 0;
  int shadowPasses = 0;  // 0 when the shadow map of an earlier frame still held
  int flushes = 0;       // scenes cut off by the triangle budget (see SetFlushTriangles)
  int uploads = 0;       // meshes and textures uploaded this frame
  // Pixels drawn again when only part of the overlay changed (0: the whole frame was drawn).
  int partialPixels = 0;
};

class Renderer {
 public:
  // Compiles the shaders on the current context. Null with `error` set when they fail.
  static std::unique_ptr<Renderer> Create(std::string& error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws one frame of width × height pixels into the current context's window framebuffer.
  // Waits first while two earlier frames are still queued in the driver (one on a software
  // rasterizer, which keeps every queued frame's triangles in memory).
  void DrawFrame(int width, int height);
  // Draws the frame as DrawFrame does unless it would be exactly the last one drawn (the same
  // scene, canvases, size and background, nothing uploaded): then draws nothing and returns false,
  // and the last frame stays the one to present.
  bool DrawFrameIfChanged(int width, int height);
  // Called once the frame is presented: what the driver has queued from now on is the next frame.
  void FramePresented();
  // The framebuffer's pixels, top row first (GL reads bottom up; the rows are flipped).
  Texture ReadPixels(int width, int height) const;

  // Multisampling by default, edge smoothing on a software rasterizer; takes effect from the next
  // frame. A mode the context cannot give falls back to drawing without.
  void SetAntialiasing(Antialiasing mode);
  // The mode the frames are drawn with now (after any fallback).
  Antialiasing DrawnAntialiasing() const;
  // Samples per pixel of the frames drawn now; 0 without multisampling.
  int MultisampleCount() const;
  // The 3D pass flushes after every this many triangles (see TriangleBudget.h), so that a software
  // rasterizer, which holds every triangle of a scene until it draws the scene, holds a few
  // megabytes of them instead of a heap's worth; 0 never flushes. SoftwareFlushTriangles on a
  // software rasterizer by default, 0 on a GPU.
  static constexpr long SoftwareFlushTriangles = 10'000;
  void SetFlushTriangles(long triangles);
  long FlushTriangles() const;
  // Whether a GL renderer of this name (GL_RENDERER) rasterizes in software: Mesa's llvmpipe,
  // softpipe and swrast, SwiftShader, the Windows and macOS fallbacks.
  static bool IsSoftwareRasterizer(std::string_view rendererName);
  // The current context's renderer (GL_RENDERER). WebGL's is "WebKit WebGL" whatever draws, so in
  // a browser it is the driver's own name where the browser tells it ("SwiftShader", a GPU's).
  static std::string ContextRendererName();

  const RenderStats& LastFrameStats() const;
  // GL objects held for meshes and textures (tests, benchmarks).
  std::size_t CachedMeshes() const;
  std::size_t CachedTextures() const;

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  bool Draw(int width, int height, bool onlyIfChanged);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
