#pragma once
// A three's burst on the level screen: where the three icons met, their kind's picture pops up
// and fades, and a ring of confetti flies out, spinning, shrinking and fading. A three that
// continues a combo bursts brighter: more and farther pieces, a bigger pop and a "Combo xN" line
// that rises. It follows the tray's ThreeCleared; pieces are made once and reused; nothing of it
// takes taps.
#include <memory>
#include <vector>

#include "Logic/MatchingPad.h"
#include "core/Component.h"
#include "core/Math.h"

namespace engine {
class Image;
class UiText;
}  // namespace engine

namespace quarvel {

struct SpriteLibrary;

class UIParticleBurst : public engine::Component {
 public:
  static constexpr int Pieces = 12;  // of a first three; a combo adds ComboPieces per step
  static constexpr int ComboPieces = 6;
  static constexpr int MostPieces = 30;
  static constexpr float Lifetime = 0.5f;  // seconds of game time
  static constexpr float Reach = 190.0f;   // how far the pieces fly, canvas units
  static constexpr float PieceSize = 26.0f;
  static constexpr float PopTime = 0.35f;
  static constexpr float PopScale = 1.7f;  // of the first three's pop, at its end
  static constexpr float ComboTextTime = 0.9f;

  std::shared_ptr<const quarvel::SpriteLibrary> SpriteLibrary;  // the pop's pictures; none: no pop

  // Bursts at every three that leaves this tray.
  void Follow(MatchingPad& tray);
  // A burst at a world point, of a combo level (1 for a three on its own). Requests in one frame
  // close to a burst started in that frame join it.
  void Play(engine::Vector3 worldPoint, int combo = 1, MatchingType kind = MatchingType::EMPTY);

  // Pieces flying now (tests).
  int ActivePieces() const;
  // Whether the pop and the combo line show now (tests).
  bool PopShowing() const;
  bool ComboShowing() const;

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
  void StartPop(engine::Vector2 at, int combo, MatchingType kind);
  void PlacePop();

  std::vector<Piece> pieces_;
  long lastBurstFrame_ = -1;
  engine::Vector2 lastBurstAt_{0, 0};
  int bursts_ = 0;
  engine::Image* pop_ = nullptr;
  engine::UiText* comboText_ = nullptr;
  engine::Vector2 popAt_{0, 0};
  float popAge_ = PopTime, popScale_ = PopScale, comboAge_ = ComboTextTime;
};

}  // namespace quarvel
