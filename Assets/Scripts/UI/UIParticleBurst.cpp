#include "UI/UIParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "ui/Image.h"
#include "ui/UiObject.h"

namespace quarvel {
namespace {

// Warm confetti that reads over the tray and the bowl alike.
const engine::Color PieceColors[] = {
    {1.0f, 0.80f, 0.20f, 1}, {1.0f, 0.45f, 0.55f, 1}, {0.45f, 0.80f, 1.0f, 1}, {1.0f, 1.0f, 1.0f, 1}};

float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

}  // namespace

void UIParticleBurst::Play(engine::Vector3 worldPoint) {
  const engine::Vector3 local = Owner().GetTransform().InverseTransformPoint(worldPoint);
  const engine::Vector2 at(local.x, local.y);
  const long frame = engine::Time::FrameCount();
  if (frame == lastBurstFrame_ && glm::length(at - lastBurstAt_) < Reach) return;
  lastBurstFrame_ = frame;
  lastBurstAt_ = at;
  // Every other burst turns its ring by half a step, so that bursts in a row do not repeat.
  const float turn = (bursts_++ % 2) * 0.5f;
  for (int i = 0; i < Pieces; ++i) {
    Piece& piece = FreePiece();
    const float angle = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + turn) / Pieces;
    piece.from = at;
    piece.direction = {std::cos(angle), std::sin(angle)};
    piece.reach = Reach * (0.7f + 0.3f * static_cast<float>((i * 7) % 5) / 4.0f);
    piece.spin = (i % 2 == 0 ? 1.0f : -1.0f) * 540.0f;
    piece.age = 0;
    piece.image->SetColor(PieceColors[i % std::size(PieceColors)]);
    piece.image->Owner().SetActive(true);
    Place(piece);
  }
}

int UIParticleBurst::ActivePieces() const {
  return static_cast<int>(
      std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.age < Lifetime; }));
}

UIParticleBurst::Piece& UIParticleBurst::FreePiece() {
  for (Piece& piece : pieces_)
    if (piece.age >= Lifetime) return piece;
  auto& object = engine::CreateUiObject("Piece" + std::to_string(pieces_.size()), &Owner());
  engine::RectangleOf(object)->SetSizeDelta({PieceSize, PieceSize});
  auto& image = object.AddComponent<engine::Image>();
  image.SetTapTarget(false);
  pieces_.push_back({&image});
  return pieces_.back();
}

void UIParticleBurst::OnFrame() {
  const float dt = engine::Time::DeltaTime();
  for (Piece& piece : pieces_) {
    if (piece.age >= Lifetime) continue;
    piece.age += dt;
    if (piece.age >= Lifetime)
      piece.image->Owner().SetActive(false);
    else
      Place(piece);
  }
}

void UIParticleBurst::Place(Piece& piece) {
  const float t = std::min(piece.age / Lifetime, 1.0f);
  auto& transform = piece.image->GetTransform();
  const engine::Vector2 p = piece.from + piece.direction * piece.reach * EaseOut(t);
  transform.SetLocalPosition({p.x, p.y, 0});
  transform.SetLocalRotation(engine::EulerDegrees(0, 0, piece.spin * piece.age));
  const float size = 1.0f - 0.7f * t;
  transform.SetLocalScale({size, size, 1});
  engine::Color color = piece.image->GetColor();
  color.a = 1.0f - t * t;
  piece.image->SetColor(color);
}

}  // namespace quarvel
