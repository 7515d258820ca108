/*
 * Drives a small state machine from OnFrame: wait for the heap to settle, point at an object, then
 * stop for good. Build makes the hand and the bubble once, on the step from Waiting to Pointing,
 * and PickTarget chooses the object, again whenever the chosen one goes away. Each pointing frame
 * turns the target's world position into canvas coordinates and moves both images there. Finish is
 * the one way into Done, and it decides whether the save remembers the guide.
 */
#include "UI/UIFirstLevelGuide.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "LevelEngine/LevelController.h"
#include "LevelEngine/LevelGoals.h"
#include "LevelEngine/LevelToLoad.h"
#include "Logic/MatchingPad.h"
#include "Matchers/MatchingObject.h"
#include "Meta/SaveManager.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "scene/Camera.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiText.h"

namespace quarvel {

namespace {

// Where the fingertip is in the hand's picture, as a share of its width and height.
constexpr engine::Vector2 FingerTip{0.42f, 0.04f};
// Side of the hand's square box; the bubble is raised by the same amount so that it clears the
// hand.
constexpr float HandSize = 190;
// Dark under the skin's white button text, as a toast is.
const engine::Color BubbleColor{0.10f, 0.11f, 0.16f, 0.92f};

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added kind. EMPTY, MATCHED and values outside the enum read "objects".
std::string UIFirstLevelGuide::PluralName(MatchingType of) {
  switch (of) {
    case MatchingType::APPLE:
      return "apples";
    case MatchingType::BIRD:
      return "birds";
    case MatchingType::BOW:
      return "bows";
    case MatchingType::BUTTON:
      return "buttons";
    case MatchingType::CACTUS:
      return "cacti";
    case MatchingType::CAN:
      return "cans";
    case MatchingType::CANDY:
      return "candies";
    case MatchingType::CARROT:
      return "carrots";
    case MatchingType::CASE:
      return "cases";
    case MatchingType::CHEESE:
      return "cheeses";
    case MatchingType::CUP:
      return "cups";
    case MatchingType::DONUT:
      return "donuts";
    case MatchingType::FOOT:
      return "feet";
    case MatchingType::HUT:
      return "huts";
    case MatchingType::JELLY:
      return "jellies";
    case MatchingType::LEMON:
      return "lemons";
    case MatchingType::MAGNIFYING_GLASS:
      return "magnifying glasses";
    case MatchingType::NOTEBOOK:
      return "notebooks";
    case MatchingType::PEPPER:
      return "peppers";
    case MatchingType::PICTURE:
      return "pictures";
    case MatchingType::PIE:
      return "pies";
    case MatchingType::PIZZA:
      return "pizzas";
    case MatchingType::POT:
      return "pots";
    case MatchingType::SPOON:
      return "spoons";
    case MatchingType::SPRAY:
      return "sprays";
    case MatchingType::STRAWBERRY:
      return "strawberries";
    case MatchingType::TOMATO:
      return "tomatoes";
    case MatchingType::EMPTY:
    case MatchingType::MATCHED:
      break;
  }
  return "objects";
}

std::string UIFirstLevelGuide::LineFor(MatchingType of) { return "Tap the " + PluralName(of) + "!"; }

void UIFirstLevelGuide::OnFrame() {
  if (state == State::Done) return;
  const SaveData* save = SaveManager::Data();
  // Checked in every frame until Done, not just at the start, and before anything below
  // dereferences the controller. Ending here leaves the save unmarked.
  if (LevelToLoad::index != 0 || !save || save->firstLevelGuideShown || !controller || !controller->Goals ||
      !controller->MatchingPad) {
    Finish(false);
    return;
  }
  // A tap is inferred from the tray: with 7 cells, 6 EMPTY ones mean that something has landed.
  // This comes before the settling wait, so an early tap ends the guide before the hand appears.
  const bool tapped = controller->MatchingPad->GetCellCountByType(MatchingType::EMPTY) <
                      static_cast<int>(controller->MatchingPad->cells.size());
  if (tapped || controller->IsGameOver()) {
    Finish(tapped);
    return;
  }
  const double now = engine::Time::GameTime();
  if (state == State::Waiting) {
    // The negative start value means the clock has not begun; it starts in the first frame that
    // passes the checks above.
    if (waitedSince < 0) waitedSince = now;
    if (now - waitedSince < SettleSeconds) return;
    // Takes the first goal, in the map's own order, that still has a count. If there is none, kind
    // keeps its initial EMPTY.
    for (const auto& [goalKind, count] : controller->Goals->Goals())
      if (count > 0) {
        kind = goalKind;
        break;
      }
    if (!IsObjectKind(kind)) {
      Finish(false);
      return;
    }
    Build();
    line->SetText(LineFor(kind));
    target = PickTarget();
    state = State::Pointing;
  }
  // The pointed object may have gone another way (a magnet): point at another of its kind.
  if (!target || target->Owner().IsDestroying()) target = PickTarget();
  // With no object left the hand stays where it was and the state stays Pointing, so a tap still
  // counts and the next frame searches again.
  if (!target) return;
  age += engine::Time::DeltaTime();
  const engine::Camera* camera = engine::Camera::Main();
  const engine::RectangleTransform* canvas = engine::RectangleOf(Owner());
  if (!camera || !canvas) return;
  const engine::Vector3 v = camera->WorldToViewportPoint(target->GetTransform().Position());
  const engine::Vector2 size = canvas->Size();
  // The sine is shifted to 0..1, so the bob only lifts the hand, by 0 to 26 units, and never
  // lowers it towards the object.
  const float bob = BobPixels * (0.5f + 0.5f * std::sin(2 * std::numbers::pi_v<float> * BobsPerSecond * age));
  // Viewport shares become offsets from the canvas centre: on a canvas 1080 wide, v.x = 0.75 gives
  // x = 270.
  const engine::Vector2 at{(v.x - 0.5f) * size.x, (v.y - 0.5f) * size.y + 24 + bob};
  hand->Rectangle().SetAnchoredPosition(at);
  // The line above the hand, kept on the screen.
  const float halfWidth = bubble->Rectangle().SizeDelta().x / 2;
  // For a bubble 620 wide on a canvas 1080 wide, x stays within -210..210. std::clamp needs its
  // low bound no higher than its high one, so the canvas must be at least 660 wide.
  const float x = std::clamp(at.x, -size.x / 2 + halfWidth + 20, size.x / 2 - halfWidth - 20);
  bubble->Rectangle().SetAnchoredPosition({x, at.y + HandSize + 70});
}

void UIFirstLevelGuide::Build() {
  const auto skin = UiSkin::Get();
  auto& root = *engine::RectangleOf(Owner());
  hand = &UiKit::Image(root, "Hand", handSprite, false);
  hand->SetTapTarget(false);
  hand->SetPreserveAspect(true);
  auto& handRect = hand->Rectangle();
  handRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  // With the pivot on the fingertip, the anchored position set in OnFrame places the fingertip
  // rather than the picture's centre.
  handRect.SetPivot(FingerTip);
  handRect.SetSizeDelta({HandSize, HandSize});

  bubble = &UiKit::Image(root, "Bubble", skin ? skin->toastBackground : nullptr, false);
  bubble->SetTapTarget(false);
  bubble->SetType(engine::ImageType::Sliced);
  bubble->SetColor(BubbleColor);
  UiKit::Place(bubble->Rectangle(), {0.5f, 0.5f}, {0, 0}, {620, 120});
  line = &UiKit::Text(bubble->Rectangle(), "Line", "", skin ? skin->sizeBody : 60, true);
  line->SetTapTarget(false);
  UiKit::Stretch(line->Rectangle());
  line->Rectangle().SetSizeDelta({0, 0});
}

MatchingObject* UIFirstLevelGuide::PickTarget() const {
  const engine::Camera* camera = engine::Camera::Main();
  const engine::Vector3 eye = camera ? camera->GetTransform().Position() : engine::Vector3(0);
  MatchingObject* best = nullptr;
  float bestDistance = 0;
  for (MatchingObject* object : engine::Runtime::Current().FindComponents<MatchingObject>()) {
    // Objects being destroyed are skipped, or OnFrame would be handed back the very target it has
    // just given up.
    if (object->type != kind || object->Owner().IsDestroying()) continue;
    const float distance = glm::distance(eye, object->GetTransform().Position());
    if (!best || distance < bestDistance) {
      best = object;
      bestDistance = distance;
    }
  }
  return best;
}

// The save is marked only for a tap made while the hand was showing; a tap during the wait, or a
// level that ends untapped, leaves it as it was.
void UIFirstLevelGuide::Finish(bool tapped) {
  if (state == State::Pointing && tapped) {
    if (SaveData* save = SaveManager::Data()) {
      save->firstLevelGuideShown = true;
      SaveManager::Save("guide");
    }
  }
  state = State::Done;
  // Both are null when the guide ends before Build has run.
  if (hand) hand->Owner().SetActive(false);
  if (bubble) bubble->Owner().SetActive(false);
}

}  // namespace quarvel
