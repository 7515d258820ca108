/*
 * Carries each frame from the framebuffer it is drawn in to the window, by way of the
 * single-sample resolved_. Begin rebuilds the buffers through Remake when the size differs,
 * BeginOverlay turns the 3D picture into the overlay's background, and End copies the result out.
 * ReuseLayer and BeginPartial save work by starting from pictures still held, which layerHeld_ and
 * frameHeld_ vouch for; Remake clears both flags because it frees the pictures they speak of.
 */
#include "render/FrameTarget.h"

#include <algorithm>
#include <string>

namespace engine::render_detail {

// On failure whatever was generated is freed again, so a zero buffers.framebuffer means there is
// none. Either way framebuffer 0 is left bound, and a caller that goes on drawing must bind its
// own.
bool FrameTarget::Make(Buffers& buffers, int samples, bool colourTexture, bool depth, int width, int height) {
  glGenFramebuffers(1, &buffers.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, buffers.framebuffer);
  if (colourTexture) {
    glGenTextures(1, &buffers.texture);
    glBindTexture(GL_TEXTURE_2D, buffers.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffers.texture, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  // 16-bit depth is enough with the clip planes the mesh pass fits to the scene, and at four samples
  // a pixel it is a quarter of the frame's memory less; nothing draws with a stencil.
  const GLenum formats[2] = {GL_RGBA8, GL_DEPTH_COMPONENT16};
  const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  glGenRenderbuffers(2, buffers.renderbuffers);
  // Index 0 is colour and 1 is depth. A colour texture with depth runs only i = 1; a colour
  // renderbuffer without depth runs only i = 0.
  for (int i = colourTexture ? 1 : 0; i < (depth ? 2 : 1); ++i) {
    glBindRenderbuffer(GL_RENDERBUFFER, buffers.renderbuffers[i]);
    // Zero samples gives ordinary single-sample storage, so one call serves every mode.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, formats[i], width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER, buffers.renderbuffers[i]);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) Free(buffers);
  return complete;
}

// GL ignores the name 0 in these deletes, and the reset to zeros makes a second call harmless.
void FrameTarget::Free(Buffers& buffers) {
  glDeleteFramebuffers(1, &buffers.framebuffer);
  glDeleteRenderbuffers(2, buffers.renderbuffers);
  glDeleteTextures(1, &buffers.texture);
  buffers = {};
}

FrameTarget::~FrameTarget() {
  Free(drawing_);
  Free(resolved_);
  Free(layer_);
}

void FrameTarget::Remake(int width, int height) {
  Free(drawing_);
  Free(resolved_);
  Free(layer_);
  layerHeld_ = frameHeld_ = false;
  width_ = width;
  height_ = height;
  samples_ = 0;
  // Off stands until a drawing framebuffer has really been made, so each failure below falls back
  // to it by itself.
  drawn_ = Antialiasing::Off;
  if (wanted_ == Antialiasing::Multisample) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A driver limit of 2 gives 2 samples; a limit of 1 fails the test below and leaves
    // antialiasing off.
    const int samples = std::min(WantedSamples, static_cast<int>(maxSamples));
    if (samples > 1 && Make(drawing_, samples, false, true, width, height)) {
      samples_ = samples;
      drawn_ = Antialiasing::Multisample;
    }
  } else if (wanted_ == Antialiasing::EdgeSmoothing && !smoothingFailed_) {
    if (!smoothing_) {
      std::string error;
      smoothing_ = EdgeSmoothing::Create(error);
      // Remembered so that a program that failed to build is not compiled again at every size
      // change.
      smoothingFailed_ = !smoothing_;
    }
    if (smoothing_ && Make(drawing_, 0, true, true, width, height)) drawn_ = Antialiasing::EdgeSmoothing;
  }
  // The resolve target needs depth only when frames are drawn into it directly.
  if (!Make(resolved_, 0, false, drawn_ == Antialiasing::Off, width, height)) {
    // With no framebuffer to resolve into, drawing_ is of no use. Off together with the zeroed
    // resolved_ makes DrawFramebuffer return 0, the window's.
    Free(drawing_);
    samples_ = 0;
    drawn_ = Antialiasing::Off;
  }
}

void FrameTarget::SetAntialiasing(Antialiasing mode) {
  if (mode == wanted_) return;
  wanted_ = mode;
  // No real frame is 0 × 0, so the next Begin sees a size change and calls Remake.
  width_ = height_ = 0;
}

void FrameTarget::Begin(int width, int height) {
  // Remake stores the size even when it had to fall back, so a failed mode is not tried again
  // every frame.
  if (width != width_ || height != height_) Remake(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
}

void FrameTarget::BeginOverlay(bool drew3d, const Color& clear) {
  // Dropped first, so that an early return never leaves an older frame's layer marked as current.
  layerHeld_ = false;
  if (drawn_ != Antialiasing::EdgeSmoothing) return;
  glBindFramebuffer(GL_FRAMEBUFFER, resolved_.framebuffer);
  if (!drew3d) {
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  smoothing_->Draw(drawing_.texture, width_, height_);
  // A copy costs a small part of what it saves: the 3D pass and the smoothing of every frame
  // whose 3D picture stays as it is (a heap at rest under a ticking timer).
  if (!layer_.framebuffer && !Make(layer_, 0, false, false, width_, height_)) return;
  Copy(resolved_.framebuffer, layer_.framebuffer);
  // Copy leaves layer_ bound for drawing; without this the overlay would be drawn into the kept
  // layer.
  glBindFramebuffer(GL_FRAMEBUFFER, resolved_.framebuffer);
  layerHeld_ = true;
}

bool FrameTarget::BeginPartial(const Scissor& damage, bool drew3d, const Color& clear) {
  if (drawn_ != Antialiasing::EdgeSmoothing || !frameHeld_ || (drew3d && !layerHeld_)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, resolved_.framebuffer);
  // Both the blit and the clear below obey the scissor, which keeps the rest of the last frame
  // untouched.
  glEnable(GL_SCISSOR_TEST);
  glScissor(damage.x, damage.y, damage.width, damage.height);
  if (drew3d) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, layer_.framebuffer);
    // A blit takes corners, not sizes: x = 10 with width 5 ends at x1 = 15.
    const int x1 = damage.x + damage.width, y1 = damage.y + damage.height;
    glBlitFramebuffer(damage.x, damage.y, x1, y1, damage.x, damage.y, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_.framebuffer);
  } else {
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The box stays set but the test is off, so later draws are clipped only once it is enabled
  // again.
  glDisable(GL_SCISSOR_TEST);
  return true;
}

bool FrameTarget::ReuseLayer() {
  if (drawn_ != Antialiasing::EdgeSmoothing || !layerHeld_) return false;
  // Overwrites the last frame's overlay as well. The layer itself is only read, so it can serve
  // any number of frames in a row.
  Copy(layer_.framebuffer, resolved_.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, resolved_.framebuffer);
  return true;
}

void FrameTarget::Copy(GLuint from, GLuint to) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  // Equal rectangles allow the same blit to resolve the multisampled drawing_ in End. An enabled
  // scissor test would cut the copy down to its box.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FrameTarget::End() {
  frameHeld_ = resolved_.framebuffer != 0;
  // The resolve comes before the window copy, which reads its result. Edge smoothing and off
  // already have their picture in resolved_.
  if (drawn_ == Antialiasing::Multisample) Copy(drawing_.framebuffer, resolved_.framebuffer);
  if (resolved_.framebuffer) Copy(resolved_.framebuffer, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

}  // namespace engine::render_detail
