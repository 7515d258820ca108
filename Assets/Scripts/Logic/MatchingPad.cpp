/*
 * Keeps the tray as a row of cells in which icons of one kind stand side by side and the free
 * cells lie to the right. InsertNewObject makes room, places the icon, marks a completed three at
 * once and sends the icon flying. When it lands and the other two have also landed, MatchThree
 * plays the animation, then empties the cells, closes the gap and raises ThreeCleared. The cells
 * therefore run ahead of what is seen on screen: they describe where icons will be, not where they
 * are. Changes to the row are made under cellShiftLock.
 */
#include "Logic/MatchingPad.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Animation/AnimationController.h"
#include "Logic/MatchingPadCell.h"
#include "UI/MatchingFlyingIcon.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"

namespace quarvel {

namespace {

engine::Vector2 AnchoredPositionOf(const MatchingPadCell& cell) {
  const engine::RectangleTransform* rect = engine::RectangleOf(cell.Owner());
  return rect ? rect->AnchoredPosition() : engine::Vector2(0, 0);
}

// Counts awaited events down to zero and then runs its callback, once. It detaches itself from
// the icons once the callback has run, since pooled icons outlive any one wait.
//
// The icons' events hold only weak handlers; the waiter itself is kept in a list of pending
// waits, so that no reference cycle outlives icons that were freed before the wait ended.
class FlyersWaiter : public std::enable_shared_from_this<FlyersWaiter> {
 public:
  explicit FlyersWaiter(std::function<void()> callback) : callback_(std::move(callback)) {}

  // Counts only the icons that are flying (or dying) at this moment; null icons and those already
  // finished are passed over. If none is left to wait for, the callback runs before Start returns.
  static void Start(const std::vector<MatchingFlyingIcon*>& flyers, std::function<void()> callback, bool flying) {
    DropAbandoned();
    auto waiter = std::make_shared<FlyersWaiter>(std::move(callback));
    for (MatchingFlyingIcon* icon : flyers) {
      if (!icon) continue;
      if (flying ? icon->IsFlying() : icon->IsDying()) waiter->Listen(*icon, flying);
    }
    if (waiter->counter_ == 0) {
      waiter->Finish();
      return;
    }
    // This list holds the only lasting reference to the waiter; without it the waiter would be
    // freed here and its weak handlers would do nothing.
    Pending().push_back(std::move(waiter));
  }

 private:
  struct Subscription {
    engine::Ref<MatchingFlyingIcon> icon;
    // Remembers which of the two events the handler was added to, so that Finish removes it from
    // the same one.
    bool flying;
    engine::Delegate<void()> handler;
  };

  static std::vector<std::shared_ptr<FlyersWaiter>>& Pending() {
    static std::vector<std::shared_ptr<FlyersWaiter>> pending;
    return pending;
  }

  // Waits whose icons have all been freed (their scene is gone) can never end.
  static void DropAbandoned() {
    auto& pending = Pending();
    std::erase_if(pending, [](const std::shared_ptr<FlyersWaiter>& w) {
      // One icon still alive is enough to keep the wait.
      for (const auto& s : w->subscriptions_)
        if (s.icon) return false;
      return true;
    });
  }

  void Listen(MatchingFlyingIcon& icon, bool flying) {
    ++counter_;
    auto handler = engine::Delegate<void()>::Lambda([self = weak_from_this()] {
      if (auto waiter = self.lock()) waiter->OnEvent();
    });
    (flying ? icon.LandingEvent : icon.DyingEvent).Add(handler);
    subscriptions_.push_back({engine::Ref<MatchingFlyingIcon>(&icon), flying, handler});
  }

  void OnEvent() {
    if (--counter_ == 0) Finish();
  }

  void Finish() {
    // Erasing the waiter from the list may drop its last listed reference, so this one keeps it
    // alive until the callback has returned.
    auto self = shared_from_this();
    for (auto& s : subscriptions_)
      if (MatchingFlyingIcon* icon = s.icon.Get()) (s.flying ? icon->LandingEvent : icon->DyingEvent).Remove(s.handler);
    subscriptions_.clear();
    std::erase(Pending(), self);
    // Moved out and run last, when the waiter is already detached and unlisted, so the callback
    // can start new waits freely.
    if (auto callback = std::move(callback_)) callback();
  }

  int counter_ = 0;
  std::function<void()> callback_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace

// With flying true the wait is for LandingEvent, otherwise for DyingEvent.
void MatchingPad::WaitForFlyersAndCallback(const std::vector<MatchingFlyingIcon*>& flyers,
                                           std::function<void()> callback, bool flying) {
  FlyersWaiter::Start(flyers, std::move(callback), flying);
}

int MatchingPad::GetIndexFirstCellOfType(MatchingType type, int start) const {
  for (int i = std::max(start, 0); i < CellCount(); ++i)
    if (cells[i]->type == type) return i;
  return -1;
}

int MatchingPad::GetIndexFirstFreeCell(int start) const { return GetIndexFirstCellOfType(MatchingType::EMPTY, start); }

int MatchingPad::GetIndexLastCellOfType(MatchingType type) const {
  for (int i = CellCount() - 1; i >= 0; --i)
    if (cells[i]->type == type) return i;
  return -1;
}

// A refusal comes before the icon is adopted or any cell has changed, so the caller still has the
// icon as it was and the row is intact.
bool MatchingPad::InsertNewObject(MatchingFlyingIcon& flyer, bool& areMatched) {
  std::lock_guard lock(cellShiftLock);
  areMatched = false;
  const MatchingType kind = flyer.type;
  if (!IsObjectKind(kind)) {
    // EMPTY and MATCHED are cell states; an icon claiming one would corrupt the row.
    engine::Log::Error("[Level] An icon of no object kind (" + std::to_string(static_cast<int>(kind)) +
                       ") cannot go into the tray");
    return false;
  }
  const int firstFree = GetIndexFirstFreeCell(0);
  // The icon goes right after the last one of its kind. With A A B and a free fourth cell, a new A
  // gets index 2: B moves to index 3 and the three A stand together. Cells marked MATCHED no
  // longer carry their kind, so an A arriving while three are leaving starts a new group.
  int target = GetIndexLastCellOfType(kind);
  if (target < 0) {
    if (firstFree < 0) return false;
    target = firstFree;
  } else {
    target += 1;
    // The kind already reaches the last cell, so there is no cell to its right.
    if (target == CellCount()) return false;
  }
  if (target != firstFree && !ShiftCellsRight(target, 1)) return false;

  AdoptFlyer(flyer);
  MatchingPadCell& cell = *cells[target];
  ApplyFlyerToCell(flyer, cell);

  std::optional<MatchedThree> triple;
  // Marked before the icon has landed, so that taps made during the flight already see the three
  // as taken.
  areMatched = CheckAndMarkIfThreeMatched(target, kind, triple);
  std::function<void()> landingCallback;
  if (triple) {
    triple->left()->PrepareToDie();
    triple->mid()->PrepareToDie();
    triple->right()->PrepareToDie();
    // The tray is held by a weak reference because it may be gone when the flight ends. The other
    // two may still be flying after a shift, so the landing of this icon alone is not enough to
    // start the match.
    landingCallback = [self = engine::Ref<MatchingPad>(this), three = *triple] {
      if (!self) return;
      WaitForFlyersAndCallback(
          {three.left(), three.mid(), three.right()},
          [self, three] {
            if (self) self->MatchThree(three);
          },
          true);
    };
  }
  flyer.SendFlying(AnchoredPositionOf(cell), std::move(landingCallback));
  UpdateDanger();
  return true;
}

bool MatchingPad::ShiftCellsRight(int firstToShift, int shift) {
  const int firstFree = GetIndexFirstFreeCell(0);
  if (firstFree < 0) return false;
  const int last = firstFree - 1;
  if (last + shift >= CellCount()) return false;
  if (last < firstToShift) return true;
  // Goes from right to left so that each icon moves into a cell just vacated: with cells 2 and 3
  // filled and 4 free, 3 goes to 4 first, then 2 to 3. The other direction would overwrite cell 3.
  for (int i = last; i >= firstToShift; --i) SwapCellsAndSendFlyer(*cells[i], *cells[i + shift]);
  return true;
}

// Moves rather than swaps: whatever the target cell held is overwritten, so it has to be free.
void MatchingPad::SwapCellsAndSendFlyer(MatchingPadCell& from, MatchingPadCell& to) {
  MatchingFlyingIcon* icon = from.flyer;
  if (!icon) {
    // Cannot happen while the invariants hold; moving the state keeps the row consistent anyway.
    to.type = from.type;
    from.Empty();
    return;
  }
  AdoptFlyer(*icon);
  ApplyFlyerToCell(*icon, to);
  // The MATCHED mark travels with its icon.
  if (from.type != icon->type) to.type = from.type;
  icon->SendFlying(AnchoredPositionOf(to));
  from.Empty();
}

// Cell and icon point at each other; both links are set together because CanTakeBack compares
// them.
void MatchingPad::ApplyFlyerToCell(MatchingFlyingIcon& flyer, MatchingPadCell& cell) {
  cell.type = flyer.type;
  cell.flyer = &flyer;
  flyer.motherCell = &cell;
}

void MatchingPad::AdoptFlyer(MatchingFlyingIcon& flyer) { flyer.Owner().SetParent(&Owner(), true); }

bool MatchingPad::CheckAndMarkIfThreeMatched(int lastIndex, MatchingType type,
                                             std::optional<MatchedThree>& matchedFlyers) {
  matchedFlyers.reset();
  // Looks only to the left, which is enough because a new icon is placed at the right end of its
  // kind. A three needs two cells before it, hence the lowest index of 2.
  if (lastIndex < 2 || type == MatchingType::EMPTY || lastIndex >= CellCount()) return false;
  // The cell at lastIndex is the one just filled.
  if (cells[lastIndex - 1]->type != type) return false;
  if (cells[lastIndex - 2]->type != type) return false;
  cells[lastIndex - 2]->type = MatchingType::MATCHED;
  cells[lastIndex - 1]->type = MatchingType::MATCHED;
  cells[lastIndex]->type = MatchingType::MATCHED;
  matchedFlyers.emplace(cells[lastIndex - 2]->flyer, cells[lastIndex - 1]->flyer, cells[lastIndex]->flyer);
  return true;
}

void MatchingPad::MatchThree(const MatchedThree& flyers) {
  // The removal runs after the animation, when the tray or an icon may have been freed, so it
  // holds weak references and checks each one.
  auto remove = [self = engine::Ref<MatchingPad>(this),
                 icons = std::array{engine::Ref<MatchingFlyingIcon>(flyers.left()),
                                    engine::Ref<MatchingFlyingIcon>(flyers.mid()),
                                    engine::Ref<MatchingFlyingIcon>(flyers.right())}] {
    if (!self) return;
    std::unique_lock lock(self->cellShiftLock);
    ClearedThree cleared;
    // Kind and place are read before the loop below resets the icons and returns them.
    if (MatchingFlyingIcon* mid = icons[1].Get()) {
      cleared.kind = mid->type;
      cleared.where = mid->Icon ? mid->Icon->GetTransform().Position() : mid->GetTransform().Position();
    }
    for (const auto& ref : icons) {
      MatchingFlyingIcon* icon = ref.Get();
      if (!icon) continue;
      // Read now: shifts may have moved the three while it was squeezing.
      if (icon->motherCell) icon->motherCell->Empty();
      icon->TellEveryoneYouAreDead();
      icon->ResetAndReturn();
    }
    // Runs once all three cells are empty, so one pass closes the whole gap.
    self->DensifyCellsLeft();
    cleared.combo = self->NextCombo();
    lock.unlock();
    // Outside the lock: listeners may read the tray.
    self->ThreeCleared.Raise(cleared);
    self->UpdateDanger();
  };
  // Without an animation the three are removed at once, by the same steps.
  if (!AnimationController) {
    remove();
    return;
  }
  AnimationController->MatchThree(flyers.left()->Icon.Get(), flyers.mid()->Icon.Get(), flyers.right()->Icon.Get(),
                                  std::move(remove));
}

void MatchingPad::DensifyCellsLeft() {
  int free = GetIndexFirstFreeCell(0);
  engine::Log::Info("densifying. first free cell: " + std::to_string(free));
  if (free < 0) return;
  // One pass that keeps the order of the icons. With cells 0 to 2 free, B in 3 and C in 4, B goes
  // to 0 and C to 1. After each move the next cell is free too, either from before or because its
  // icon has just moved, so adding 1 to free is enough.
  for (int i = free + 1; i < CellCount(); ++i) {
    if (cells[i]->type != MatchingType::EMPTY) {
      SwapCellsAndSendFlyer(*cells[i], *cells[free]);
      ++free;
    }
  }
}

bool MatchingPad::CanTakeBack(const MatchingFlyingIcon& flyer) const {
  // The icon's link to its cell may be out of date, so the cell must point back at the icon and
  // belong to this tray. Comparing the types refuses an icon whose cell is marked MATCHED: its
  // three is already counted as made.
  const MatchingPadCell* cell = flyer.motherCell;
  return flyer.Owner().ActiveInHierarchy() && !flyer.IsDying() && cell && cell->flyer == &flyer &&
         cell->type == flyer.type && std::find(cells.begin(), cells.end(), cell) != cells.end();
}

bool MatchingPad::TryTakeBack(MatchingFlyingIcon& flyer) {
  std::lock_guard lock(cellShiftLock);
  if (!CanTakeBack(flyer)) return false;
  flyer.motherCell->Empty();
  flyer.ResetAndReturn();
  DensifyCellsLeft();
  UpdateDanger();
  return true;
}

bool MatchingPad::IsInDanger() const {
  const int free = GetCellCountByType(MatchingType::EMPTY);
  // A tray full of kinds is over; one whose last cells are a three waiting to leave is not.
  const bool over = free == 0 && GetCellCountByType(MatchingType::MATCHED) == 0;
  // The last condition keeps a tray with no more cells than the threshold from being in danger
  // even while empty.
  return free <= DangerFreeCells && !over && CellCount() > DangerFreeCells;
}

void MatchingPad::UpdateDanger() {
  const bool now = IsInDanger();
  // Called after each change of the row, but listeners hear only of a switch between the two
  // states. The new state is stored first, so a listener that leads back here does not raise it
  // twice.
  if (now == inDanger) return;
  inDanger = now;
  DangerChanged.Raise(now);
}

int MatchingPad::NextCombo() {
  const double now = engine::Time::GameTime();
  // The window runs from the previous clear, not from the first of the chain, so a chain goes on
  // as long as each gap is at most ComboSeconds; a longer gap starts again at 1.
  combo = now - lastClearedAt <= ComboSeconds ? combo + 1 : 1;
  lastClearedAt = now;
  return combo;
}

bool MatchingPad::CheckIfGameOver() {
  std::lock_guard lock(cellShiftLock);
  for (const MatchingPadCell* cell : cells)
    if (!IsObjectKind(cell->type)) return false;
  return true;
}

int MatchingPad::GetCellCountByType(MatchingType type) const {
  int count = 0;
  for (const MatchingPadCell* cell : cells)
    if (cell->type == type) ++count;
  return count;
}

std::vector<MatchingFlyingIcon*> MatchingPad::GetAllFlyers() const {
  // Searches the tray's children instead of its cells; AdoptFlyer makes each accepted icon such a
  // child.
  return Owner().GetComponentsInChildren<MatchingFlyingIcon>(false);
}

}  // namespace quarvel
