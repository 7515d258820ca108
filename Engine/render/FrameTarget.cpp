#include "render/FrameTarget.h"

#include <algorithm>

namespace engine::render_detail {

bool FrameTarget::Make(Buffers& buffers, int samples, bool depth, int width, int height) {
  glGenFramebuffers(1, &buffers.framebuffer);
  glGenRenderbuffers(depth ? 2 : 1, buffers.renderbuffers);
  glBindFramebuffer(GL_FRAMEBUFFER, buffers.framebuffer);
  // 16-bit depth is enough with the clip planes the mesh pass fits to the scene, and at four samples
  // a pixel it is a quarter of the frame's memory less; nothing draws with a stencil.
  const GLenum formats[2] = {GL_RGBA8, GL_DEPTH_COMPONENT16};
  const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  for (int i = 0; i < (depth ? 2 : 1); ++i) {
    glBindRenderbuffer(GL_RENDERBUFFER, buffers.renderbuffers[i]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, formats[i], width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER, buffers.renderbuffers[i]);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) Free(buffers);
  return complete;
}

void FrameTarget::Free(Buffers& buffers) {
  glDeleteFramebuffers(1, &buffers.framebuffer);
  glDeleteRenderbuffers(2, buffers.renderbuffers);
  buffers = {};
}

FrameTarget::~FrameTarget() {
  Free(multisampled_);
  Free(resolved_);
}

void FrameTarget::Remake(int width, int height) {
  Free(multisampled_);
  Free(resolved_);
  width_ = width;
  height_ = height;
  samples_ = 0;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  const int samples = multisampling_ ? std::min(WantedSamples, static_cast<int>(maxSamples)) : 0;
  if (samples > 1 && Make(multisampled_, samples, true, width, height)) samples_ = samples;
  // The resolve target needs depth only when frames are drawn into it directly.
  if (!Make(resolved_, 0, samples_ == 0, width, height)) {
    Free(multisampled_);
    samples_ = 0;
  }
}

void FrameTarget::SetMultisampling(bool enabled) {
  if (enabled == multisampling_) return;
  multisampling_ = enabled;
  width_ = height_ = 0;
}

void FrameTarget::Begin(int width, int height) {
  if (width != width_ || height != height_) Remake(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
}

void FrameTarget::End() {
  if (samples_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.framebuffer);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (resolved_.framebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

}  // namespace engine::render_detail
