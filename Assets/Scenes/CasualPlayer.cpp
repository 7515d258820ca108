/*
 * Models a player who taps only what it has had time to notice. Look keeps a map of objects in
 * view with the time each appeared, and Choose ranks the ones seen long enough with the expert's
 * score. StartLevel must come first in a level, since it clears that map and draws the pace that
 * scales NextTapDelay. One random stream feeds the pace, choices and delays, so an added or
 * reordered draw changes a seeded replay.
 */
#include "Scenes/CasualPlayer.h"

#include <algorithm>

#include "Matchers/MatchingObject.h"
#include "core/SceneObject.h"

namespace quarvel {

namespace {

bool Tappable(const MatchingObject* object) {
  return object && !object->Owner().IsDestroying() && !object->isClicked && IsObjectKind(object->type);
}

}  // namespace

void CasualPlayer::StartLevel() {
  random = RandomSource();
  pace = PaceMin + (PaceMax - PaceMin) * random.Value();
  inView.clear();
  glanceFrom = 0;
}

void CasualPlayer::Look(const std::vector<MatchingObject*>& objects, double now, const Visibility& visible) {
  // Runs even for an empty heap. Choose dereferences the remembered objects unchecked, so entries
  // that are gone or clicked must be dropped first.
  for (auto it = inView.begin(); it != inView.end();)
    it = Tappable(it->second.object.Get()) ? std::next(it) : inView.erase(it);
  if (objects.empty()) return;
  const int glances = std::min<int>(GlancesPerFrame, static_cast<int>(objects.size()));
  for (int i = 0; i < glances; ++i) {
    // The index carries over between frames: with 10 objects, one frame checks 0 to 5, the next 6
    // to 9, then 0 and 1.
    MatchingObject* object = objects[glanceFrom++ % objects.size()];
    if (!Tappable(object)) continue;
    engine::Vector2 point{0, 0};
    const int id = object->Owner().InstanceId();
    if (!visible(*object, point)) {
      // Forgetting a covered object restarts its reaction time when it shows again.
      inView.erase(id);
    } else if (!inView.contains(id)) {
      inView[id] = Seen{object, now};
    }
  }
}

AutoPlayer::Board CasualPlayer::Perceived(const AutoPlayer::Board& board, const std::map<MatchingType, int>& noticed,
                                          bool misjudged) {
  AutoPlayer::Board seen = board;
  seen.inBowl = noticed;
  if (misjudged) ++seen.freeCells;
  return seen;
}

MatchingObject* CasualPlayer::Choose(const AutoPlayer::Board& board, double now, const Visibility& visible,
                                     engine::Vector2& point) {
  std::vector<MatchingObject*> noticed;
  std::map<MatchingType, int> noticedKinds;
  for (const auto& [id, seen] : inView) {
    if (now - seen.since < ReactionTime) continue;
    noticed.push_back(seen.object.Get());
    ++noticedKinds[seen.object->type];
  }
  if (noticed.empty()) return nullptr;

  // Best first; equal scores in a random order, as a person's eye falls on one of them.
  const AutoPlayer::Board seen = Perceived(board, noticedKinds, random.Value() < TrayMisjudgeChance);
  std::vector<std::pair<int, MatchingObject*>> ranked;
  for (MatchingObject* object : noticed) ranked.emplace_back(AutoPlayer::TapScore(seen, object->type), object);
  // Shuffling before a stable sort leaves equal scores in random order.
  for (std::size_t i = ranked.size(); i > 1; --i)
    std::swap(ranked[i - 1], ranked[static_cast<std::size_t>(random.Range(0, static_cast<int>(i)))]);
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // The draw may land on the front itself, so a stray tap can still be the best one.
  if (random.Value() < StrayTapChance) {
    std::swap(ranked.front(), ranked[static_cast<std::size_t>(random.Range(0, static_cast<int>(ranked.size())))]);
  }

  // What was seen may have been covered since: the player looks again before tapping, at a few
  // objects in one frame.
  const std::size_t looks = std::min<std::size_t>(ranked.size(), AutoPlayer::RaysPerFrame);
  // A covered candidate must be noticed anew; if every look fails, the turn yields null.
  for (std::size_t i = 0; i < looks; ++i) {
    MatchingObject* object = ranked[i].second;
    if (visible(*object, point)) return object;
    inView.erase(object->Owner().InstanceId());
  }
  return nullptr;
}

// Ranges from 0.75 * 0.6 = 0.45 to 1.35 * 1.4 = 1.89 seconds.
double CasualPlayer::NextTapDelay() { return pace * (ThinkTimeMin + (ThinkTimeMax - ThinkTimeMin) * random.Value()); }

bool CasualPlayer::TrayInTrouble(const AutoPlayer::Board& board) {
  return board.freeCells <= TroubleFreeCells && !board.threeWaiting;
}

bool CasualPlayer::WantsMagnet(const AutoPlayer::Board& board, int magnetsAvailable) {
  // Without a clock secondsLeft is infinite, so only the tray can trigger this.
  return magnetsAvailable > 0 && (TrayInTrouble(board) || board.secondsLeft <= TroubleSecondsLeft);
}

bool CasualPlayer::WantsUndo(const AutoPlayer::Board& board, int undosAvailable) {
  return TrayInTrouble(board) && AutoPlayer::WantsUndo(board, undosAvailable);
}

bool CasualPlayer::WantsShuffle(const AutoPlayer::Board& board, int shufflesAvailable) {
  return shufflesAvailable > 0 && TrayInTrouble(board);
}

}  // namespace quarvel
