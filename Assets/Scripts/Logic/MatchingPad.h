#pragma once
// The tray: the row of cells into which every tapped object arrives as a flying icon. It is the
// rule book of the game: where a new icon goes, keeping kinds side by side, finding threes,
// removing them after their squeeze and closing the gaps, and whether the tray is full.
//
// Invariants whenever cellShiftLock is free:
//  - occupied cells (any type but EMPTY) form an unbroken run from the left end;
//  - icons of one kind sit in consecutive cells (a new icon goes right after its run);
//  - a cell's type is its icon's kind, except in MATCHED cells, whose icon keeps its kind;
//  - never three consecutive cells of one kind: the third is marked MATCHED with the two
//    before it in the same step.
//
// Icons move by flying, frame by frame, so most operations end while icons are on their way;
// the tray counts landing and dying events to know when a set of icons has arrived or gone.
//
// It also announces what a player should feel, where it decides it: a three leaving the tray
// (with its place in a combo), and the tray coming into danger and out of it.
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "Logic/MatchedThree.h"
#include "Logic/MatchingType.h"
#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"

namespace quarvel {

class AnimationController;
class MatchingFlyingIcon;
class MatchingPadCell;

class MatchingPad : public engine::Component {
 public:
  // A three that has just left the tray.
  struct ClearedThree {
    MatchingType kind = MatchingType::EMPTY;
    engine::Vector3 where{0, 0, 0};  // world point where its icons met
    int combo = 1;                   // 1, or one more than the three before it when that left soon before
  };
  // A three that leaves within this many game seconds of the one before continues its combo.
  static constexpr float ComboSeconds = 2.5f;
  // In danger while this many cells or fewer are free (a tray full of kinds is over instead).
  static constexpr int DangerFreeCells = 2;

  std::vector<MatchingPadCell*> cells;  // left to right, direct children of the tray rectangle
  quarvel::AnimationController* AnimationController = nullptr;

  // Re-entrant: the removal of a three runs inside it and densifies under it again. Level play
  // runs on the main thread only; the lock keeps shifts from interleaving with each other.
  inline static std::recursive_mutex cellShiftLock;

  // Places the icon after the last cell of its kind (else in the first free cell), shifting
  // the cells after it one to the right. False, changing nothing, when there is no room.
  // areMatched is set when this icon completed a three.
  bool InsertNewObject(MatchingFlyingIcon& flyer, bool& areMatched);
  // True when the icon sits in a cell of its own kind: it is in the tray and no part of a three.
  bool CanTakeBack(const MatchingFlyingIcon& flyer) const;
  // Takes such an icon out of its cell and closes the row up again, as before its arrival; the
  // icon goes back to the pool. False, changing nothing, for any other icon.
  bool TryTakeBack(MatchingFlyingIcon& flyer);
  // True when every cell holds an object kind (a tray without cells counts as full). MATCHED
  // cells do not count: their three is about to be removed.
  bool CheckIfGameOver();
  int GetCellCountByType(MatchingType type) const;
  // Two free cells or fewer and not over: the next icons that make no three fill the tray. A
  // three waiting for removal keeps its cells, and the danger, until it has left.
  bool IsInDanger() const;

  // Raised after a three's icons have been removed and the row closed up.
  engine::Event<const ClearedThree&> ThreeCleared;
  // Raised with the new state each time IsInDanger changes.
  engine::Event<bool> DangerChanged;
  // Every active icon anywhere under the tray rectangle, flying or landed, in hierarchy order.
  std::vector<MatchingFlyingIcon*> GetAllFlyers() const;

  // Runs callback once every awaited event has arrived: with flying, one landing per icon that
  // is flying now; otherwise one death per icon that is dying now. Events are counted, not
  // icons: an icon that lands, is moved on by a shift and lands again counts twice. With
  // nothing to wait for the callback runs at once. It runs at most once.
  static void WaitForFlyersAndCallback(const std::vector<MatchingFlyingIcon*>& flyers, std::function<void()> callback,
                                       bool flying);
  static void WaitUntilFlyersLandAndCallback(const std::vector<MatchingFlyingIcon*>& flyers,
                                             std::function<void()> callback) {
    WaitForFlyersAndCallback(flyers, std::move(callback), true);
  }
  static void WaitUntilFlyersDieAndCallback(const std::vector<MatchingFlyingIcon*>& flyers,
                                            std::function<void()> callback) {
    WaitForFlyersAndCallback(flyers, std::move(callback), false);
  }

 private:
  int CellCount() const { return static_cast<int>(cells.size()); }
  int GetIndexFirstCellOfType(MatchingType type, int start) const;
  int GetIndexFirstFreeCell(int start) const;
  int GetIndexLastCellOfType(MatchingType type) const;
  bool ShiftCellsRight(int firstToShift, int shift);
  void DensifyCellsLeft();
  bool CheckAndMarkIfThreeMatched(int lastIndex, MatchingType type, std::optional<MatchedThree>& matchedFlyers);
  void MatchThree(const MatchedThree& flyers);
  void ApplyFlyerToCell(MatchingFlyingIcon& flyer, MatchingPadCell& cell);
  void SwapCellsAndSendFlyer(MatchingPadCell& from, MatchingPadCell& to);
  // Moves the icon under the tray rectangle, keeping where it is on screen.
  void AdoptFlyer(MatchingFlyingIcon& flyer);
  // Raises DangerChanged when the danger has come or gone since the last call.
  void UpdateDanger();
  // The combo level of a three leaving now.
  int NextCombo();

  bool inDanger = false;
  double lastClearedAt = -1e9;  // game time
  int combo = 0;
};

}  // namespace quarvel
