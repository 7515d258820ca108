#pragma once
// The framebuffer a frame is drawn into (internal to Engine/render).
//
// Frames are drawn into a framebuffer of our own, then copied to the window. How it is
// antialiased decides its shape:
// - multisampling: 4 samples a pixel (fewer when that is the most the driver has), resolved into
//   a single-sample framebuffer at the end of the frame;
// - edge smoothing: one sample a pixel into a colour texture; before the overlay (the canvases)
//   is drawn, the 3D picture is filtered into the single-sample framebuffer (EdgeSmoothing.h) and
//   the overlay goes on top of it, unfiltered;
// - off: frames are drawn straight into the single-sample framebuffer.
// A mode the driver cannot make falls back to the next (multisampling or edge smoothing to off).
// Screenshots read the single-sample framebuffer, never the window's, which keeps them the same
// on every window system the context comes from; the window needs no depth buffer of its own.
// Only when not even a single-sample framebuffer can be made are frames drawn into the window.
#include "render/Gl.h"

#include <memory>

#include "core/Math.h"
#include "render/EdgeSmoothing.h"
#include "render/Renderer.h"
#include "render/UiPass.h"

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
  // Called between the 3D pass and the overlay; binds what the overlay is drawn into. With
  // `drew3d` false the picture is the clear colour alone, which edge smoothing would keep as it
  // is: the overlay's framebuffer is cleared to `clear` instead of filtering every pixel. With
  // edge smoothing, a smoothed 3D picture is also kept as the layer for ReuseLayer.
  void BeginOverlay(bool drew3d, const Color& clear);
  // Instead of a 3D pass and BeginOverlay, for a frame whose 3D picture is the one of the last
  // frame: puts the kept layer where the overlay is drawn and binds it. False (nothing done) when
  // no layer is kept: modes other than edge smoothing, a size change, a last frame without 3D.
  bool ReuseLayer();
  // For a frame that differs from the last one drawn only inside `damage`, and not in 3D: binds
  // the overlay's framebuffer, which still holds the last frame, with `damage` restored to what is
  // under the overlay (the kept layer when `drew3d`, else `clear`) and set as the scissor. False
  // (nothing done) when that cannot be: modes other than edge smoothing, nothing drawn since the
  // size changed, no layer kept for a 3D frame.
  bool BeginPartial(const Scissor& damage, bool drew3d, const Color& clear);
  // Resolves the samples and copies the frame to the window's framebuffer (left bound for read).
  void End();
  // Takes effect from the next Begin, which makes the framebuffers again.
  void SetAntialiasing(Antialiasing mode);
  // The mode frames are drawn with now (after any fallback).
  Antialiasing Drawn() const { return drawn_; }
  // Samples per pixel of the drawing framebuffer; 0 draws without multisampling.
  int Samples() const { return samples_; }
  // The framebuffer that Begin bound for drawing (0: the window's).
  GLuint DrawFramebuffer() const { return drawn_ == Antialiasing::Off ? resolved_.framebuffer : drawing_.framebuffer; }
  // For reading the resolved frame back (0: the window's).
  GLuint ResolvedFramebuffer() const { return resolved_.framebuffer; }

 private:
  // A framebuffer with a colour renderbuffer (or texture, when `colourTexture`) and, when
  // `depth`, a depth renderbuffer.
  struct Buffers {
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
    GLuint texture = 0;
  };
  static bool Make(Buffers& buffers, int samples, bool colourTexture, bool depth, int width, int height);
  static void Free(Buffers& buffers);
  void Remake(int width, int height);
  // Copies the whole frame between two single-sample framebuffers (0: the window's).
  void Copy(GLuint from, GLuint to) const;

  int width_ = 0, height_ = 0;
  Antialiasing wanted_ = Antialiasing::Multisample;
  Antialiasing drawn_ = Antialiasing::Off;
  int samples_ = 0;
  Buffers drawing_, resolved_;
  // The smoothed 3D picture of the last frame that drew one, before its overlay.
  Buffers layer_;
  bool layerHeld_ = false;
  bool frameHeld_ = false;  // resolved_ holds the last frame drawn
  std::unique_ptr<EdgeSmoothing> smoothing_;
  bool smoothingFailed_ = false;
};

}  // namespace engine::render_detail
