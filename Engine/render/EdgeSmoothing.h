#pragma once
// Antialiasing by filtering the finished picture (internal to Engine/render), for renderers where
// multisampling costs too much: a software rasterizer spends half of a frame on four samples a
// pixel, while this pass reads nine filtered texels a pixel once.
//
// Where the luminance of the 2 × 2 neighbourhood changes, the pixel is blended along the edge's
// direction (across at most eight pixels); where it does not, the pixel is kept as it is, so flat
// colour and soft gradients come out unchanged.
#include "render/Gl.h"

#include <memory>
#include <string>

namespace engine::render_detail {

class EdgeSmoothing {
 public:
  static std::unique_ptr<EdgeSmoothing> Create(std::string& error);
  ~EdgeSmoothing();
  EdgeSmoothing(const EdgeSmoothing&) = delete;
  EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

  // Draws `picture` (width × height, linear filtering) smoothed into the bound framebuffer.
  void Draw(GLuint picture, int width, int height);

 private:
  EdgeSmoothing() = default;
  GLuint program_ = 0, vao_ = 0;
  GLint texelUniform_ = -1;
};

}  // namespace engine::render_detail
