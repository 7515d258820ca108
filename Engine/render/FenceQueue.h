#pragma once
// Bounds the work the GL driver may hold queued (internal to Engine/render): whole frames, or the
// scenes a frame is cut into on a software rasterizer.
//
// Nothing waits for the GPU, so without a bound the CPU can run ahead of it without limit: a
// threaded software rasterizer then keeps every queued frame's (or scene's) commands and buffers,
// and memory grows with the work queued. A fence goes in after each piece of work is submitted;
// before the next one starts, the oldest fence is waited on whenever MaxQueued() are pending.
#include "render/Gl.h"

#include <algorithm>
#include <deque>

namespace engine::render_detail {

class FenceQueue {
 public:
  FenceQueue() = default;
  ~FenceQueue();
  FenceQueue(const FenceQueue&) = delete;
  FenceQueue& operator=(const FenceQueue&) = delete;

  // Two by default; at least one.
  void SetMaxQueued(std::size_t pieces) { maxQueued_ = std::max<std::size_t>(pieces, 1); }
  std::size_t MaxQueued() const { return maxQueued_; }
  // Blocks until fewer than MaxQueued() pieces are pending; forgets the ones already done.
  void WaitForRoom();
  // Marks the end of the piece of work just submitted.
  void Push();
  std::size_t Pending() const { return fences_.size(); }

 private:
  std::deque<GLsync> fences_;
  std::size_t maxQueued_ = 2;
};

}  // namespace engine::render_detail
