#pragma once
// Bounds the frames the GL driver may hold queued (internal to Engine/render).
//
// Nothing in a frame waits for the GPU, so without a bound the CPU can run ahead of it without
// limit: a threaded software rasterizer then keeps every queued frame's commands and buffers, and
// memory grows with the length of the run. A fence goes in after each presented frame; before a
// new frame starts, the oldest fence is waited on whenever MaxQueued() frames are still pending.
#include <epoxy/gl.h>

#include <algorithm>
#include <deque>

namespace engine::render_detail {

class FrameFences {
 public:
  FrameFences() = default;
  ~FrameFences();
  FrameFences(const FrameFences&) = delete;
  FrameFences& operator=(const FrameFences&) = delete;

  // Two by default; at least one.
  void SetMaxQueued(std::size_t frames) { maxQueued_ = std::max<std::size_t>(frames, 1); }
  std::size_t MaxQueued() const { return maxQueued_; }
  // Blocks until fewer than MaxQueued() frames are pending; forgets the ones already done.
  void WaitForRoom();
  // Marks the end of the frame just submitted.
  void EndFrame();
  std::size_t Pending() const { return fences_.size(); }

 private:
  std::deque<GLsync> fences_;
  std::size_t maxQueued_ = 2;
};

}  // namespace engine::render_detail
