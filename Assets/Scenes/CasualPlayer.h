#pragma once
// The bot's casual skill (--bot-skill casual): a player who looks at the heap as a person does.
// It knows only the objects it has seen on top of the heap and on screen, notices each one a
// moment after it came into view, taps at a person's pace, now and then taps whatever it looks at
// (a kind with no goal too), sometimes counts the tray one cell roomier than it is, and thinks
// of the magnet only in trouble: the tray all but full, or the timer's alarm beating. Its
// judgement of a tap is the expert's (AutoPlayer::TapScore), applied to what it knows instead of
// to the whole level.
//
// The level's measured difficulty curve comes from this player, so its parameters below are the
// knobs of that curve: change one and measure the curve again.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Scenes/AutoPlayer.h"
#include "UI/UITimerAlarm.h"
#include "Util/RandomSource.h"
#include "core/Math.h"
#include "core/Object.h"

namespace quarvel {

class MatchingObject;

class CasualPlayer {
 public:
  // How long an object must have been in view before the player has noticed it: the time to find
  // a thing in a cluttered scene once it is uncovered, not a bare reflex.
  static constexpr double ReactionTime = 0.6;
  // Objects whose view is checked in one frame: how fast the eye sweeps the heap (a heap of 120
  // objects is looked over about three times a second at 60 frames a second).
  static constexpr int GlancesPerFrame = 6;
  // Time between two taps, drawn evenly between these: a relaxed player's pace of about one tap
  // a second, with the pauses of someone deciding.
  static constexpr double ThinkTimeMin = 0.6;
  static constexpr double ThinkTimeMax = 1.4;
  // How much slower or faster than that pace this player plays, drawn once a level evenly between
  // these: the seeds of a level are a crowd of different players, not one player many times.
  static constexpr double PaceMin = 0.75;
  static constexpr double PaceMax = 1.35;
  // Share of taps that go to a random noticed object instead of the best one: a slip of attention
  // or of the finger, often on a kind that is no goal.
  static constexpr float StrayTapChance = 0.06f;
  // Share of choices made with the tray counted one free cell roomier than it is: a player who
  // glances at the tray instead of counting its cells.
  static constexpr float TrayMisjudgeChance = 0.25f;
  // The tray counts as trouble when this many free cells or fewer are left and no three is about
  // to leave.
  static constexpr int TroubleFreeCells = 1;
  // The clock counts as trouble from the moment its alarm starts to beat: the player hears it and
  // reaches for the magnet, which completes a three at once (an undo or a shuffle would only cost
  // time then).
  static constexpr float TroubleSecondsLeft = UITimerAlarm::AlarmSeconds;

  using Visibility = std::function<bool(MatchingObject&, engine::Vector2&)>;

  // Starts a level with fresh draws: from the seed override when one is set (a replay), else
  // from the clock.
  void StartLevel();

  // One frame of looking: checks the next few objects of the heap and keeps what is in view.
  void Look(const std::vector<MatchingObject*>& objects, double now, const Visibility& visible);

  // The object to tap now and the point to press, chosen from what has been noticed; null when
  // nothing noticed is tappable (the player keeps looking).
  MatchingObject* Choose(const AutoPlayer::Board& board, double now, const Visibility& visible, engine::Vector2& point);

  // Game seconds until the next tap.
  double NextTapDelay();

  // Whether the magnet is pressed now: only in trouble (the tray's or the clock's), and only when
  // one is there.
  static bool WantsMagnet(const AutoPlayer::Board& board, int magnetsAvailable);
  // Undo and shuffle likewise only in trouble: an undo when the icon it takes back can never
  // become a three (the expert's rule), a shuffle to dig for what the tray waits for.
  static bool WantsUndo(const AutoPlayer::Board& board, int undosAvailable);
  static bool WantsShuffle(const AutoPlayer::Board& board, int shufflesAvailable);

  // The board as this player sees it: bowl counts from the noticed objects only, and the tray
  // perhaps counted roomier (misjudged) than it is.
  static AutoPlayer::Board Perceived(const AutoPlayer::Board& board, const std::map<MatchingType, int>& noticed,
                                     bool misjudged);

 private:
  // Whether the tray is in trouble (see TroubleFreeCells).
  static bool TrayInTrouble(const AutoPlayer::Board& board);

  struct Seen {
    engine::Ref<MatchingObject> object;
    double since = 0;  // game time it came into view
  };

  RandomSource random{0};
  double pace = 1;             // this level's player: a factor on the time between taps
  std::map<int, Seen> inView;  // by instance id
  std::size_t glanceFrom = 0;
};

}  // namespace quarvel
