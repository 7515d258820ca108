/*
 * Turns taps into tray icons and decides from the goals, the tray and the timer when the level
 * ends. Player taps and magnet pulls share OnMatchingObjectClick, which records the arrivals that
 * undo later searches from the newest back. isGameOver is the shared gate: an ending sets it,
 * taps, undo and shuffle test it, and a paid continue clears it. The end screens run as callbacks
 * after the tray's icons have settled, and they test their reference to the controller first.
 */
#include "LevelEngine/LevelController.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "Animation/AnimationController.h"
#include "LevelEngine/LevelGoals.h"
#include "LevelEngine/LevelProgress.h"
#include "LevelEngine/LevelTimer.h"
#include "LevelEngine/LevelToLoad.h"
#include "LevelEngine/ObjectGenerator.h"
#include "Logic/MatchingPad.h"
#include "Matchers/MatchingObject.h"
#include "Meta/Economy.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "UI/LevelExitButton.h"
#include "UI/MatchingFlyingIcon.h"
#include "UI/Toast/Toast.h"
#include "Util/RandomSource.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/SceneObject.h"

namespace quarvel {

namespace {

// An object being destroyed may still be found by the component search; counting it would let the
// magnet plan with an object that is already taken.
std::vector<MatchingObject*> ObjectsInBowl() {
  std::vector<MatchingObject*> out;
  for (MatchingObject* object : engine::Runtime::Current().FindComponents<MatchingObject>())
    if (!object->Owner().IsDestroying()) out.push_back(object);
  return out;
}

void ShowToast(std::string_view text, const char* mergeKey) {
  auto options = std::make_shared<ToastOptions>();
  options->mergeKey = mergeKey;
  Toast::Show(std::string(text), options);
}

}  // namespace

void LevelController::OnCreate() {
  if (!Owner().GetComponent<LevelExitButton>()) Owner().AddComponent<LevelExitButton>();
}

// The timer may call this much later, so the callback tests a Ref instead of trusting a raw this.
std::function<void()> LevelController::TimeOutCallback() {
  return [self = engine::Ref<LevelController>(this)] {
    if (self) self->OnLevelFailed(true);
  };
}

// The object is destroyed only after the tray has accepted its icon; the three exits before that
// call Unclick and leave it in the bowl.
void LevelController::OnMatchingObjectClick(MatchingObject& spawner) {
  if (isGameOver) {
    spawner.Unclick();
    return;
  }
  MatchingFlyingIcon* flyer = animationController ? animationController->TransitFromObjectToUI(spawner) : nullptr;
  if (!flyer) {
    // No icon could be made (logged): the object stays in the bowl, tappable.
    spawner.Unclick();
    return;
  }
  bool areMatched = false;
  if (!MatchingPad || !MatchingPad->InsertNewObject(*flyer, areMatched)) {
    flyer->ResetAndReturn();
    spawner.Unclick();
    return;
  }
  engine::SceneObject::Destroy(&spawner.Owner());
  // Must come before the goal update below, because it asks the goals whether this kind still
  // counts. From here on the kind is read from the icon, as the spawner has been given up for
  // destruction.
  RememberArrival(*flyer);
  objectTaken.Raise(flyer->type);
  // Goals count at the tap, before the icon lands; the win test comes first, so the tap that
  // meets the last goal wins even when it fills the last cell.
  const bool anythingLeft = Goals ? Goals->UpdateAndTellIfThereIsAnythingLeft(flyer->type) : GoalsMissing();
  if (!anythingLeft) {
    isGameOver = true;
    OnLevelBeaten();
    return;
  }
  // A tap that completes a three is never a loss.
  if (areMatched) return;
  isGameOver = MatchingPad->CheckIfGameOver();
  if (isGameOver) OnLevelFailed(false);
}

bool LevelController::GoalsMissing() {
  // A scene wired without its goals is a content fault: no tap may win such a level, or every
  // tap would pay the win reward.
  if (!missingGoalsLogged) {
    missingGoalsLogged = true;
    engine::Log::Error("[Level] The level controller has no goals; the level cannot be won");
  }
  return true;
}

void LevelController::OnLevelStart(float levelTime) {
  if (Timer) Timer->InitAndStart(TimeOutCallback(), levelTime);
  if (animationController) animationController->LevelStartedAnimation(nullptr);
}

void LevelController::OnLevelFailed(bool timeOut) {
  // A timeout arrives from the timer and not through a tap, so the flag has to be set here as
  // well.
  isGameOver = true;
  if (Timer) Timer->Stop();
  // Stays empty after a loss by a full tray, which is how the lose animation gets no continue to
  // offer.
  std::function<void()> keepPlaying;
  if (timeOut)
    keepPlaying = [self = engine::Ref<LevelController>(this)] {
      if (self) self->ContinueAfterTimeout();
    };
  // The lose screen waits for any three still in its squeeze to disappear.
  std::vector<MatchingFlyingIcon*> flyers =
      MatchingPad ? MatchingPad->GetAllFlyers() : std::vector<MatchingFlyingIcon*>{};
  MatchingPad::WaitForFlyersAndCallback(
      flyers,
      [self = engine::Ref<LevelController>(this), keepPlaying] {
        if (self && self->animationController) self->animationController->LevelFailedAnimation(keepPlaying, nullptr);
      },
      false);
}

// A kind with one icon in the tray needs 2 more. With 2 free cells it qualifies if its goal still
// wants 2 and the bowl holds 2; a kind with none in the tray needs 3 and is passed over.
bool LevelController::PickMagnetTarget(MatchingType& type, int& count) const {
  type = MatchingType::EMPTY;
  count = 0;
  if (!MatchingPad || !Goals) return false;
  const int free = MatchingPad->GetCellCountByType(MatchingType::EMPTY);
  if (free == 0) return false;
  std::map<MatchingType, int> inBowl;
  for (const MatchingObject* object : ObjectsInBowl()) ++inBowl[object->type];
  std::vector<std::pair<MatchingType, int>> candidates;
  for (const auto& [kind, remaining] : Goals->Goals()) {
    const int needed = 3 - MatchingPad->GetCellCountByType(kind);
    if (needed > free) continue;
    const auto bowl = inBowl.find(kind);
    // The smaller of goal and bowl decides: needing 2 with 3 left to collect but 1 in the bowl,
    // the kind is skipped.
    if (needed > std::min(remaining, bowl == inBowl.end() ? 0 : bowl->second)) continue;
    candidates.emplace_back(kind, needed);
  }
  if (candidates.empty()) return false;
  int fewest = 3;
  for (const auto& [kind, needed] : candidates) fewest = std::min(fewest, needed);
  // Candidates needing 1, 2 and 1 leave the two that need 1, and the draw is between those. The
  // index relies on Range leaving out its upper end.
  std::erase_if(candidates, [fewest](const auto& c) { return c.second != fewest; });
  RandomSource random;
  type = candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))].first;
  count = fewest;
  return true;
}

bool LevelController::ActivateMagnet() {
  MatchingType type = MatchingType::EMPTY;
  int count = 0;
  if (!PickMagnetTarget(type, count)) {
    ShowToast(MagnetNoRoomText, "booster_magnet");
    return false;
  }
  // Raised ahead of the pulls, so listeners hear it before the objectTaken events that the same
  // pull causes.
  magnetPulled.Raise();
  // Held as Refs because each pull runs the full tap path, which destroys objects and raises
  // events. Erasing a drawn entry keeps it from being drawn twice.
  std::vector<engine::Ref<MatchingObject>> ofKind;
  for (MatchingObject* object : ObjectsInBowl())
    if (object->type == type) ofKind.emplace_back(object);
  RandomSource random;
  for (int pulled = 0; pulled < std::max(count, 1) && !ofKind.empty(); ++pulled) {
    const auto at = static_cast<std::size_t>(random.Range(0, static_cast<int>(ofKind.size())));
    const engine::Ref<MatchingObject> object = ofKind[at];
    ofKind.erase(ofKind.begin() + static_cast<std::ptrdiff_t>(at));
    if (object) OnMatchingObjectClick(*object);
  }
  // Collected after the pulls, by kind and flight, so an icon of the same kind still flying from
  // an earlier tap is waited for too.
  magnetFlyers.clear();
  if (MatchingPad)
    for (MatchingFlyingIcon* flyer : MatchingPad->GetAllFlyers())
      if (flyer->type == type && flyer->IsFlying()) magnetFlyers.emplace_back(flyer);
  return true;
}

bool LevelController::IsMagnetPullInFlight() const {
  return std::any_of(magnetFlyers.begin(), magnetFlyers.end(),
                     [](const engine::Ref<MatchingFlyingIcon>& flyer) { return flyer && flyer->IsFlying(); });
}

void LevelController::RememberArrival(MatchingFlyingIcon& flyer) {
  // A pooled icon comes back for later taps: only its latest arrival is its own.
  std::erase_if(arrivals, [&flyer](const Arrival& a) { return !a.icon || a.icon.Get() == &flyer; });
  arrivals.push_back({engine::Ref<MatchingFlyingIcon>(&flyer), Goals && Goals->Counts(flyer.type)});
}

// Icons that the tray will not give back are stepped over: after A, B, B, B with the three B
// matched, the undo falls to A.
MatchingFlyingIcon* LevelController::LastUndoable() const {
  if (!MatchingPad) return nullptr;
  for (auto it = arrivals.rbegin(); it != arrivals.rend(); ++it)
    if (MatchingFlyingIcon* icon = it->icon.Get(); icon && MatchingPad->CanTakeBack(*icon)) return icon;
  return nullptr;
}

bool LevelController::CanUndo() const { return !isGameOver && Objects && LastUndoable(); }

bool LevelController::TryUndo() {
  MatchingFlyingIcon* icon = CanUndo() ? LastUndoable() : nullptr;
  if (!icon) {
    ShowToast(NothingToUndoText, "booster_undo");
    return false;
  }
  const MatchingType kind = icon->type;
  // The search cannot miss, since LastUndoable took the icon from this same list; that is why the
  // result is used without a test against end().
  const auto arrival =
      std::find_if(arrivals.begin(), arrivals.end(), [icon](const Arrival& a) { return a.icon.Get() == icon; });
  // The object first: a kind that cannot go back into the bowl keeps its icon in the tray.
  if (!Objects->Respawn(kind)) return false;
  // Copied out first, because the erase invalidates the iterator.
  const bool countedGoal = arrival->countedGoal;
  arrivals.erase(arrival);
  MatchingPad->TryTakeBack(*icon);
  if (countedGoal && Goals) Goals->GiveBack(kind);
  tapUndone.Raise();
  return true;
}

bool LevelController::CanShuffle() const { return !isGameOver && Objects && !ObjectsInBowl().empty(); }

bool LevelController::TryShuffle() {
  if (!CanShuffle()) {
    ShowToast(NothingToShuffleText, "booster_shuffle");
    return false;
  }
  Objects->Toss(ObjectsInBowl());
  heapShuffled.Raise();
  return true;
}

void LevelController::ContinueAfterTimeout() {
  // The game reopens only once the coins are spent; a refused payment leaves isGameOver set. The
  // timer starts afresh with ContinueSeconds, not with the level's own time.
  if (Inventory::TrySpend(ItemIds::Coin, Economy::ContinueCost, "continue")) {
    isGameOver = false;
    if (Timer) Timer->InitAndStart(TimeOutCallback(), static_cast<float>(Economy::ContinueSeconds));
    if (animationController) animationController->LevelStartedAnimation(nullptr);
    return;
  }
  ShowToast(NotEnoughCoinsText, "continue");
}

void LevelController::OnLevelBeaten() {
  if (Timer) Timer->Stop();
  std::vector<MatchingFlyingIcon*> flyers =
      MatchingPad ? MatchingPad->GetAllFlyers() : std::vector<MatchingFlyingIcon*>{};
  MatchingPad::WaitForFlyersAndCallback(
      flyers,
      [self = engine::Ref<LevelController>(this)] {
        if (!self || !self->animationController) return;
        // Read after the wait, so this relies on the timer stopped above keeping its remaining
        // time.
        const float timeLeft = self->Timer ? self->Timer->RemainingTime() : 0.0f;
        self->animationController->LevelBeatenAnimation(timeLeft, [self] {
          if (self) self->GrantWinRewards();
        });
      },
      false);
}

// The index is read when the win animation calls back, so LevelToLoad must still name the beaten
// level then.
void LevelController::GrantWinRewards() { LevelProgress::GrantWin(LevelToLoad::index); }

}  // namespace quarvel
