#pragma once
// The referee of one level. Every tap on an object (and every object the magnet pulls) comes
// here: it becomes a flying icon offered to the tray, counts towards its goal, and decides
// whether the level is won, lost by a full tray or lost by time.
//
//   Playing --last goal met--> Won
//   Playing --full tray--> Lost by tray
//   Playing --time out--> Lost by time --paid continue--> Playing
#include <functional>
#include <string_view>
#include <vector>

#include "Logic/MatchingType.h"

#include "core/Component.h"
#include "core/Event.h"
#include "core/Object.h"

namespace quarvel {

class AnimationController;
class LevelGoals;
class LevelTimer;
class MatchingFlyingIcon;
class MatchingObject;
class MatchingPad;
class ObjectGenerator;

class LevelController : public engine::Component {
 public:
  static constexpr std::string_view MagnetNoRoomText = "No room for the Magnet to make a match";
  static constexpr std::string_view NotEnoughCoinsText = "Not enough coins";
  static constexpr std::string_view NothingToUndoText = "Nothing to undo";
  static constexpr std::string_view NothingToShuffleText = "Nothing to shuffle";

  quarvel::AnimationController* animationController = nullptr;
  quarvel::MatchingPad* MatchingPad = nullptr;
  quarvel::LevelGoals* Goals = nullptr;
  quarvel::LevelTimer* Timer = nullptr;
  quarvel::ObjectGenerator* Objects = nullptr;  // takes undone objects back and tosses the heap

  // Raised after the tray accepted a tapped (or magnet-pulled) object, with its kind.
  engine::EventSink<MatchingType> ObjectTaken() { return objectTaken; }
  // Raised when the magnet starts pulling its objects.
  engine::EventSink<> MagnetPulled() { return magnetPulled; }
  // Raised when an undo has sent an icon's object back into the bowl.
  engine::EventSink<> TapUndone() { return tapUndone; }
  // Raised when a shuffle has tossed the heap up.
  engine::EventSink<> HeapShuffled() { return heapShuffled; }

  bool IsGameOver() const { return isGameOver; }
  quarvel::LevelTimer* LevelTimer() const { return Timer; }

  // One tap on an object of the bowl.
  void OnMatchingObjectClick(MatchingObject& spawner);
  // Starts the timer with the level's time and plays the start animation.
  void OnLevelStart(float levelTime);
  // A loss; only a loss by time offers the paid continue.
  void OnLevelFailed(bool timeOut);
  void OnLevelBeaten();
  // The magnet's target: the goal kind it can complete into a three with the objects still in
  // the bowl, fewest missing first (ties drawn at random), and how many to pull. False when no
  // goal kind can be completed (no free cell, or not enough left in the bowl or the goal).
  bool PickMagnetTarget(MatchingType& type, int& count) const;
  // Pulls the target's missing objects into the tray as taps; false (with the no-room toast)
  // when there is no target.
  bool ActivateMagnet();
  // True while an icon that the last magnet pulled is still on its way to the tray: a second
  // press then would pay for a pull before the first one has shown what it did.
  bool IsMagnetPullInFlight() const;
  // Whether an undo has an icon to take back: the last icon that entered the tray and still
  // sits there, not part of a three.
  bool CanUndo() const;
  // The icon an undo would take back, or null.
  MatchingFlyingIcon* LastUndoable() const;
  // Sends that icon's object back into the bowl and gives its goal back the object it counted;
  // false (with the nothing-to-undo toast) when there is none.
  bool TryUndo();
  // Whether the bowl holds anything to shuffle.
  bool CanShuffle() const;
  // Tosses the heap up to fall again, buried objects last; false (with the nothing-to-shuffle
  // toast) when the bowl is empty.
  bool TryShuffle();
  // The paid continue: 60 coins for 60 more seconds, any number of times.
  void ContinueAfterTimeout();
  // Marks the level beaten and pays the win reward.
  void GrantWinRewards();

 protected:
  // Adds the level's exit button beside itself.
  void OnCreate() override;

 private:
  std::function<void()> TimeOutCallback();
  // The answer for a controller without goals: something is still open (logged once).
  bool GoalsMissing();

  // Called before the goal counts the icon's object.
  void RememberArrival(MatchingFlyingIcon& flyer);

  // Icons in the order the tray took them, each once, and whether its tap counted a goal.
  struct Arrival {
    engine::Ref<MatchingFlyingIcon> icon;
    bool countedGoal = false;
  };
  std::vector<Arrival> arrivals;
  engine::Event<MatchingType> objectTaken;
  engine::Event<> magnetPulled;
  engine::Event<> tapUndone;
  engine::Event<> heapShuffled;
  bool isGameOver = false;
  bool missingGoalsLogged = false;
  std::vector<engine::Ref<MatchingFlyingIcon>> magnetFlyers;
};

}  // namespace quarvel
