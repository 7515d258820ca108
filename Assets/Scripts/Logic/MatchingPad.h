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
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "Logic/MatchedThree.h"
#include "Logic/MatchingType.h"
#include "core/Component.h"
#include "core/Event.h"

namespace quarvel {

class AnimationController;
class MatchingFlyingIcon;
class MatchingPadCell;

class MatchingPad : public engine::Component {
 public:
  std::vector<MatchingPadCell*> cells;  // left to right, direct children of the tray rectangle
  quarvel::AnimationController* AnimationController = nullptr;

  // Re-entrant: the removal of a three runs inside it and densifies under it again. Level play
  // runs on the main thread only; the lock keeps shifts from interleaving with each other.
  inline static std::recursive_mutex cellShiftLock;

  // A three that starts its squeeze within this much game time of the one before continues a
  // combo.
  static constexpr float ComboSeconds = 2.5f;
  // Raised when a three starts its squeeze, with its place in a combo: 0 for a three on its
  // own, 1 for the second in quick succession, and so on.
  engine::EventSink<int> ThreeMatched() { return threeMatched; }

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
  engine::Event<int> threeMatched;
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

  int combo = 0;
  double lastMatchTime = -1;  // game time of the last three's squeeze; negative: none yet
};

}  // namespace quarvel
