#pragma once
// The bot behind --autoplay: plays levels one after another through the same path as a finger.
// It looks at the heap through the main camera, picks an object it can see, and queues a press
// and a release at that object's screen point; the input stage, the UI hit test and the camera
// ray then decide what was pressed, exactly as for a player. It never calls the level's handlers.
//
//   menu --press the level's button--> waiting for the curtain --> tapping --decided--> end screen
//   end screen --"Next Level" (a win, the next level listed) or "Retry" (a loss, the same level
//                listed)--> waiting for the curtain ...
//   end screen --close button, any other level--> menu
//
// It starts from the main menu the game opens on. A level the menu cannot start (still locked,
// or past the grid) is handed over directly, and the log says so. When its tray is in danger
// (two free cells or fewer, no three about to leave) and a magnet is available and has a target,
// it presses the magnet button instead of an object. It presses undo when the tray is in danger
// and the icon an undo would take back can never become a three, and shuffle when the best tap in
// view builds nothing (or nothing is in view); each only when one is available, never buying.
//
// Two skills: the expert (the default) sees every object's kind and ranks the whole heap; the
// casual player (CasualPlayer.h) knows only what it has noticed and plays at a person's pace.
// With a seed, every level starts from draws of its own (the seed and the level number), so a
// level plays the same alone as in the middle of a run.
//
// After each level it reports one JSON line:
//   {"level":5,"name":"Level05","result":"win","seconds":41.5,"taps":24,"coins":30,"magnets_used":1,
//    "undos_used":0,"shuffles_used":0}
// result is "win", "lose_tray" (the tray filled up) or "lose_time" (the bot does not buy the
// continue); "missing" when the level asset cannot be built and "error" when the scene never
// started the level. seconds are game seconds from the level's start to its decision, coins the
// coins the level paid. Once the last level has been reported the application quits.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Boosters/BoosterType.h"
#include "Logic/MatchingType.h"
#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace quarvel {

class LevelController;
class PlayerBoosters;
class UIBoostersPad;
class UICurtain;
class MatchingObject;
class CasualPlayer;

class AutoPlayer : public engine::Component {
 public:
  // A player's pace: one tap every TapInterval game seconds.
  static constexpr float TapInterval = 0.25f;
  // After the curtain has gone, the heap is given this long to land before the first tap.
  static constexpr float SettleTime = 1.0f;
  // How long the end screen stays up before the next level (enough to be seen when watched).
  static constexpr float EndScreenTime = 1.5f;
  // An object whose tap was not taken (refused by a full tray, covered) is left alone this long.
  static constexpr float RetryAfter = 1.0f;
  // A level that shows no controller or no end screen within this long is reported and left.
  static constexpr float StuckTime = 10.0f;
  // The bot ranks its candidates first and casts rays down the ranking only until one object is
  // visible, at most this many in one frame; a choice that needs more goes on in the next frame,
  // so the bot never makes a frame slow.
  static constexpr int RaysPerFrame = 8;
  // After a shuffle the heap is left to fall this long before another one is weighed.
  static constexpr float ShuffleRest = 3.0f;

  struct Report {
    int level = 0;  // 1-based, as given on the command line
    std::string name;
    std::string result;
    double seconds = 0;
    int taps = 0;
    int coins = 0;
    int magnetsUsed = 0;
    int undosUsed = 0;
    int shufflesUsed = 0;
  };
  using ReportSink = std::function<void(const std::string& jsonLine)>;
  enum class Skill { Expert, Casual };

  // What the bot knows of the level when it weighs a tap.
  struct Board {
    int freeCells = 0;                                           // EMPTY tray cells
    bool threeWaiting = false;                                   // some cell is MATCHED: its three will free cells soon
    std::map<MatchingType, int> inTray;                          // cells holding each kind (not MATCHED)
    std::map<MatchingType, int> goals;                           // remaining goal per kind
    std::map<MatchingType, int> inBowl;                          // objects of each kind still in the bowl
    MatchingType undoKind = MatchingType::EMPTY;                 // the kind an undo would take back, EMPTY for none
    float secondsLeft = std::numeric_limits<float>::infinity();  // on the level's clock, if it has one
  };

  // Creates the bot on an object kept across scenes; it starts the first level on its first
  // frame. Levels are 1-based; sink gets each report line (without a line break). With a seed,
  // each level's draws (the heap's and the casual player's) start from LevelSeed.
  static AutoPlayer& Start(std::vector<int> levels, ReportSink sink, Skill skill = Skill::Expert,
                           std::optional<std::uint32_t> seed = std::nullopt);
  static std::uint32_t LevelSeed(std::uint32_t seed, int level);

  // The report as one compact JSON object.
  static std::string ReportLine(const Report& report);

  // How good a tap on an object of kind is now: higher is better, never below 1. Winning taps
  // first, then taps that complete a three, then taps that build towards a three of an open goal
  // while the tray keeps room for it, then digging through other kinds; a tap that would fill the
  // tray without a three scores lowest.
  static int TapScore(const Board& board, MatchingType kind);

  // Whether a magnet press beats a tap now: one is available and the tray is in danger.
  static bool WantsMagnet(const Board& board, int magnetsAvailable);
  // Whether an undo beats a tap now: one is available, the tray is in danger and the icon it
  // would take back can never become a three (tray and bowl do not hold three of its kind).
  static bool WantsUndo(const Board& board, int undosAvailable);
  // Whether a shuffle beats the best tap in view (its TapScore; 0 when nothing is in view): one is
  // available and that tap starts or grows no three towards a goal.
  static bool WantsShuffle(int bestScoreInView, int shufflesAvailable);

  ~AutoPlayer() override;

  // Taps made in the current level so far.
  int TapCount() const { return report.taps; }

 protected:
  void OnFrame() override;

 private:
  enum class Phase { Next, Menu, Loading, Playing, Decided, Done };

  void StartNextLevel();
  // Presses the end screen's button for the next level ("Next Level" or "Retry"), or its close
  // button when the menu must choose it; true when the level is on its way.
  bool LeaveEndScreen();
  // In the menu: presses the level's button (or the play button past the grid).
  void StartFromMenu();
  // The booster decision of the bot's skill: whether it presses that booster now, with that many
  // available (the shuffle is weighed against the best tap in view, in UseShuffle).
  bool WantsBooster(BoosterType type, const Board& board, int available) const;
  bool UseMagnetIfInDanger(const Board& board);
  bool UseUndoIfStuck(const Board& board);
  // Presses the booster's button when it is on screen and one is available; true when pressed.
  bool PressBooster(BoosterType type);
  int AvailableBoosters(BoosterType type) const;
  // Tosses the heap instead of a tap that scores bestScoreInView, when that helps.
  bool UseShuffle(int bestScoreInView);
  // The casual player's shuffle: only in trouble (the expert weighs it against a tap instead).
  bool UseShuffleInTrouble(const Board& board);
  // A press at a screen point now and its release next frame.
  void PressAt(engine::Vector2 point);
  void AwaitLevel();
  void Play();
  void Decide();
  void Finish(const std::string& result);
  // True once the choice is over (tapped, or nothing to tap); false when it ran out of rays for
  // this frame and goes on in the next.
  bool TapBestObject(const Board& board, const std::vector<MatchingObject*>& objects);
  // Game seconds since the level started, for every choice within the level.
  double LevelClock() const;
  // The casual player's tap: among what it has noticed; true once its turn is over.
  bool TapNoticedObject(const Board& board);
  Board ReadBoard(const std::vector<MatchingObject*>& objects) const;
  // A part of the level found when it loaded, while its object is active (as a search of the
  // scene would find it then); null otherwise.
  template <class T>
  static T* WhileActive(const engine::Ref<T>& part) {
    T* found = part.Get();
    return found && found->Owner().ActiveInHierarchy() ? found : nullptr;
  }
  // The screen point at which a press reaches this object, or none when it is hidden.
  bool VisiblePoint(MatchingObject& object, engine::Vector2& point) const;

  std::vector<int> levels;
  std::size_t nextLevel = 0;
  ReportSink sink;
  std::optional<std::uint32_t> seed;
  std::unique_ptr<CasualPlayer> casual;  // null for the expert

  Phase phase = Phase::Next;
  // The bot starts once the player is signed in; its frames count from there, so a replay does
  // not depend on how long the sign-in took.
  bool signedIn = false;
  long startFrame = 0;
  Report report;
  int sceneHandle = 0;
  double phaseStart = 0;  // game time the phase began
  double levelStart = 0;
  int coinsBefore = 0;
  engine::Ref<LevelController> controller;
  engine::Ref<UICurtain> curtain;
  engine::Ref<PlayerBoosters> boosters;
  engine::Ref<UIBoostersPad> boostersPad;

  double nextTapAt = 0;  // on the level clock
  bool releasePending = false;
  engine::Vector2 pressPoint{0, 0};
  engine::Ref<MatchingObject> lastTarget;
  std::map<int, double> leftAloneUntil;  // instance id → level clock
  std::size_t scanFrom = 0;              // rank the choice under way goes on from
  double shuffledAt = -1e9;              // game time of the last shuffle

  int lastLevel = 0;  // the level last reported, 0 before the first
  std::string lastResult;
  bool onEndScreen = false;  // the last level's end screen is showing
  bool menuRequested = false;
};

}  // namespace quarvel
