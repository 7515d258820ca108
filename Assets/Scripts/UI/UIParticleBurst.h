#pragma once
// A small burst of confetti on the level screen: a ring of little squares that fly out from a
// point, spin, shrink and fade. Pieces are made once and reused; they never take taps.
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

namespace engine {
class Image;
}

namespace quarvel {

class UIParticleBurst : public engine::Component {
 public:
  static constexpr int Pieces = 12;
  static constexpr float Lifetime = 0.5f;  // seconds of game time
  static constexpr float Reach = 190.0f;   // how far the pieces fly, canvas units
  static constexpr float PieceSize = 26.0f;

  // Starts a burst at a world point. Requests in one frame close to a burst started in that
  // frame join it (the three icons of a match all ask for one where they met).
  void Play(engine::Vector3 worldPoint);

  // Pieces flying now (tests).
  int ActivePieces() const;

 protected:
  void OnFrame() override;

 private:
  struct Piece {
    engine::Image* image = nullptr;
    engine::Vector2 from{0, 0}, direction{0, 0};
    float age = Lifetime, reach = 0, spin = 0;
  };
  Piece& FreePiece();
  // Puts a flying piece where its age says.
  static void Place(Piece& piece);

  std::vector<Piece> pieces_;
  long lastBurstFrame_ = -1;
  engine::Vector2 lastBurstAt_{0, 0};
  int bursts_ = 0;
};

}  // namespace quarvel
