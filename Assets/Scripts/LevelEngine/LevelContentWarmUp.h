#pragma once
// Loads what the level screen needs ahead of the first level, a few pieces a frame while the menu
// shows: each kind's colliders (simplifying their hulls is the dearest part of a kind), the sprite
// library's textures, and last, in a frame of its own, the level music. What is loaded stays in
// the resource caches, where the level finds it; a level started sooner loads the rest itself.
#include <cstddef>
#include <functional>
#include <vector>

#include "core/Component.h"

namespace quarvel {

class LevelContentWarmUp : public engine::Component {
 public:
  static constexpr int PiecesPerFrame = 3;

  // Pieces not loaded yet.
  std::size_t Remaining() const { return pieces.size() - next; }

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  struct Piece {
    std::function<void()> load;
    bool alone = false;  // a frame of its own: decoding it takes several milliseconds
  };
  std::vector<Piece> pieces;
  std::size_t next = 0;
};

}  // namespace quarvel
