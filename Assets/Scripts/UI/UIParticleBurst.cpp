/*
 * Animates a burst for each three the tray clears. Follow subscribes Play to the tray; Play
 * launches the confetti and StartPop the picture and combo line; OnFrame then ages them and has
 * Place and PlacePop compute their look from age alone. An age at or past its limit means idle,
 * which is how the fields start, and setting it to 0 starts the animation. Idle pieces are reused,
 * and the list grows only when all are flying.
 */
#include "UI/UIParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "UI/SpriteLibrary.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "ui/Image.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace quarvel {
namespace {

// Warm confetti that reads over the tray and the bowl alike.
const engine::Color PieceColors[] = {
    {1.0f, 0.80f, 0.20f, 1}, {1.0f, 0.45f, 0.55f, 1}, {0.45f, 0.80f, 1.0f, 1}, {1.0f, 1.0f, 1.0f, 1}};
// A combo's confetti: brighter gold and white.
const engine::Color ComboColors[] = {{1.0f, 0.92f, 0.35f, 1}, {1.0f, 1.0f, 1.0f, 1}, {1.0f, 0.65f, 0.15f, 1}};
const engine::Color ComboTextColor{1.0f, 0.86f, 0.25f, 1};

// Fast at first, then slowing: 0.5 gives 0.75. Meant for t in 0..1, since beyond 1 the value falls
// again.
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

}  // namespace

void UIParticleBurst::Follow(MatchingPad& tray) {
  // The burst lives as long as the level screen; a burst destroyed first only stops answering.
  tray.ThreeCleared.Add(engine::Delegate<void(const MatchingPad::ClearedThree&)>::Lambda(
      [self = engine::Ref<UIParticleBurst>(this)](const MatchingPad::ClearedThree& three) {
        if (self) self->Play(three.where, three.combo, three.kind);
      }));
}

void UIParticleBurst::Play(engine::Vector3 worldPoint, int combo, MatchingType kind) {
  // Pieces and pop are children of this object, so the point is needed in its local space; the
  // depth is dropped.
  const engine::Vector3 local = Owner().GetTransform().InverseTransformPoint(worldPoint);
  const engine::Vector2 at(local.x, local.y);
  const long frame = engine::Time::FrameCount();
  // A joined request returns before StartPop too, so the first request's kind and combo decide
  // what is shown.
  if (frame == lastBurstFrame_ && glm::length(at - lastBurstAt_) < Reach) return;
  lastBurstFrame_ = frame;
  lastBurstAt_ = at;
  // Combo 3 is step 2: 24 pieces and a reach of 285. From combo 4 on both stay at their caps, 30
  // pieces and 332.5.
  const int step = std::max(combo, 1) - 1;
  const int count = std::min(Pieces + ComboPieces * step, MostPieces);
  const float reach = Reach * (1.0f + 0.25f * static_cast<float>(std::min(step, 3)));
  // Every other burst turns its ring by half a step, so that bursts in a row do not repeat.
  const float turn = (bursts_++ % 2) * 0.5f;
  for (int i = 0; i < count; ++i) {
    // The reference holds only until the next FreePiece call, which may grow the vector and move
    // its elements.
    Piece& piece = FreePiece();
    const float angle = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + turn) / static_cast<float>(count);
    piece.from = at;
    piece.direction = {std::cos(angle), std::sin(angle)};
    // The remainder runs 0, 2, 4, 1, 3, so neighbours fly 0.7, 0.85, 1.0, 0.775 and 0.925 of the
    // reach and the ring looks uneven without random numbers.
    piece.reach = reach * (0.7f + 0.3f * static_cast<float>((i * 7) % 5) / 4.0f);
    piece.spin = (i % 2 == 0 ? 1.0f : -1.0f) * 540.0f;
    // Age 0 also marks the piece as taken, so the next turn of the loop gets another one.
    piece.age = 0;
    piece.image->SetColor(step > 0 ? ComboColors[i % std::size(ComboColors)] : PieceColors[i % std::size(PieceColors)]);
    piece.image->Owner().SetActive(true);
    // Placed at once, so that a reused piece does not appear where its last flight ended.
    Place(piece);
  }
  StartPop(at, combo, kind);
}

void UIParticleBurst::StartPop(engine::Vector2 at, int combo, MatchingType kind) {
  const auto sprite = SpriteLibrary ? SpriteLibrary->GetSpriteByMatchingType(kind) : nullptr;
  if (sprite) {
    if (!pop_) {
      auto& object = engine::CreateUiObject("Pop", &Owner());
      engine::RectangleOf(object)->SetSizeDelta({130, 130});
      pop_ = &object.AddComponent<engine::Image>();
      pop_->SetTapTarget(false);
      pop_->SetPreserveAspect(true);
    }
    pop_->SetSprite(sprite);
    pop_->Owner().SetActive(true);
    popAt_ = at;
    popAge_ = 0;
    // The final scale is 1.7 for a single three, 2.3 for combo 3 and 2.6 from combo 4 on.
    popScale_ = PopScale + 0.3f * static_cast<float>(std::min(combo - 1, 3));
  }
  if (combo < 2) return;
  if (!comboText_) {
    const auto skin = UiSkin::Get();
    // Without a skin the combo line is left out, and the next combo tries again.
    if (!skin) return;
    comboText_ = &UiKit::Text(*engine::RectangleOf(Owner()), "Combo", "", skin->sizeButton, true);
    comboText_->Rectangle().SetSizeDelta({900, 140});
    comboText_->SetWordWrapping(false);
    comboText_->SetTapTarget(false);
  }
  comboText_->SetText("Combo x" + std::to_string(combo));
  comboText_->Owner().SetActive(true);
  // Set here as well, because the picture's branch is skipped when the kind has no sprite.
  popAt_ = at;
  comboAge_ = 0;
  PlacePop();
}

int UIParticleBurst::ActivePieces() const {
  return static_cast<int>(
      std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.age < Lifetime; }));
}

bool UIParticleBurst::PopShowing() const { return pop_ && pop_->Owner().ActiveSelf(); }
bool UIParticleBurst::ComboShowing() const { return comboText_ && comboText_->Owner().ActiveSelf(); }

UIParticleBurst::Piece& UIParticleBurst::FreePiece() {
  for (Piece& piece : pieces_)
    if (piece.age >= Lifetime) return piece;
  auto& object = engine::CreateUiObject("Piece" + std::to_string(pieces_.size()), &Owner());
  engine::RectangleOf(object)->SetSizeDelta({PieceSize, PieceSize});
  auto& image = object.AddComponent<engine::Image>();
  image.SetTapTarget(false);
  // The new piece keeps its default age of Lifetime, so it counts as idle until Play sets the age
  // to 0.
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
  // Ages are tested before they advance, so PlacePop runs once more in the frame that passes the
  // limit and hides what has ended. Both ages advance together; one already over its limit just
  // stays hidden.
  if (popAge_ < PopTime || comboAge_ < ComboTextTime) {
    popAge_ += dt;
    comboAge_ += dt;
    PlacePop();
  }
}

void UIParticleBurst::PlacePop() {
  if (pop_) {
    const bool shown = popAge_ < PopTime;
    pop_->Owner().SetActive(shown);
    if (shown) {
      const float t = popAge_ / PopTime;
      const float scale = 1.0f + (popScale_ - 1.0f) * EaseOut(t);
      pop_->GetTransform().SetLocalPosition({popAt_.x, popAt_.y, 0});
      pop_->GetTransform().SetLocalScale({scale, scale, 1});
      pop_->SetColor({1, 1, 1, 1.0f - t});
    }
  }
  if (comboText_) {
    const bool shown = comboAge_ < ComboTextTime;
    comboText_->Owner().SetActive(shown);
    if (shown) {
      const float t = comboAge_ / ComboTextTime;
      // Across the middle, over the tray's three, rising and fading only in its last third.
      comboText_->GetTransform().SetLocalPosition({0, popAt_.y + 110.0f + 80.0f * EaseOut(t), 0});
      engine::Color color = ComboTextColor;
      // Full until t = 0.66, then a straight fade: 0.5 at t = 0.83 and 0 at t = 1.
      color.a = t < 0.66f ? 1.0f : (1.0f - t) / 0.34f;
      comboText_->SetColor(color);
    }
  }
}

// Halfway through its life a piece has covered 75% of its way, is 0.65 of its size and still has
// alpha 0.75, so it fades mostly near the end.
void UIParticleBurst::Place(Piece& piece) {
  const float t = std::min(piece.age / Lifetime, 1.0f);
  auto& transform = piece.image->GetTransform();
  const engine::Vector2 p = piece.from + piece.direction * piece.reach * EaseOut(t);
  transform.SetLocalPosition({p.x, p.y, 0});
  transform.SetLocalRotation(engine::EulerDegrees(0, 0, piece.spin * piece.age));
  const float size = 1.0f - 0.7f * t;
  transform.SetLocalScale({size, size, 1});
  // Only alpha is replaced; the colour Play chose is kept.
  engine::Color color = piece.image->GetColor();
  color.a = 1.0f - t * t;
  piece.image->SetColor(color);
}

}  // namespace quarvel
