#include "render/FenceQueue.h"

namespace engine::render_detail {
namespace {

#if QUARVEL_GLES
// WebGL lets no page block on the GPU (its longest client wait is 0): the browser paces the frames.
constexpr GLuint64 WaitLimitNanoseconds = 0;
#else
// A lost or wedged driver must not hang the game for ever; a second is far beyond any frame.
constexpr GLuint64 WaitLimitNanoseconds = 1'000'000'000;
#endif

bool Signalled(GLsync fence, GLuint64 timeout) {
  const GLenum status = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, timeout);
  return status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED || status == GL_WAIT_FAILED;
}

}  // namespace

FenceQueue::~FenceQueue() {
  for (GLsync fence : fences_) glDeleteSync(fence);
}

void FenceQueue::WaitForRoom() {
  while (!fences_.empty()) {
    // Finished pieces are forgotten; a full queue waits for its oldest.
    const bool full = fences_.size() >= maxQueued_;
    if (!Signalled(fences_.front(), full ? WaitLimitNanoseconds : 0) && !full) return;
    glDeleteSync(fences_.front());
    fences_.pop_front();
  }
}

void FenceQueue::Push() {
  if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) fences_.push_back(fence);
}

}  // namespace engine::render_detail
