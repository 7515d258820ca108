#pragma once
// The framebuffer a frame is drawn into (internal to Engine/render).
//
// Frames are drawn into a multisampled framebuffer of our own when the context allows it (4
// samples, fewer when that is the most the driver has, none when it has none or the framebuffer is
// incomplete), resolved into a single-sample one that screenshots read, then copied to the window.
// Reading our own framebuffer, never the window's, keeps screenshots the same on every window
// system the context comes from, and the window needs no depth or stencil buffer of its own.
// Only when not even a single-sample framebuffer can be made are frames drawn into the window.
#include <epoxy/gl.h>

namespace engine::render_detail {

class FrameTarget {
 public:
  static constexpr int WantedSamples = 4;

  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Binds the framebuffer to draw a width × height frame into, (re)making it on a size change.
  void Begin(int width, int height);
  // Resolves the samples and copies the frame to the window's framebuffer (left bound for read).
  void End();
  // Off draws single-sampled; the framebuffers are made again on the next Begin.
  void SetMultisampling(bool enabled);
  // Samples per pixel of the drawing framebuffer; 0 draws without multisampling.
  int Samples() const { return samples_; }
  // The framebuffer that Begin bound for drawing (0: the window's).
  GLuint DrawFramebuffer() const { return samples_ ? multisampled_.framebuffer : resolved_.framebuffer; }
  // For reading the resolved frame back (0: the window's).
  GLuint ResolvedFramebuffer() const { return resolved_.framebuffer; }

 private:
  // A framebuffer with a colour and (when `depth`) a depth renderbuffer.
  struct Buffers {
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
  };
  static bool Make(Buffers& buffers, int samples, bool depth, int width, int height);
  static void Free(Buffers& buffers);
  void Remake(int width, int height);

  int width_ = 0, height_ = 0;
  bool multisampling_ = true;
  int samples_ = 0;
  Buffers multisampled_, resolved_;
};

}  // namespace engine::render_detail
