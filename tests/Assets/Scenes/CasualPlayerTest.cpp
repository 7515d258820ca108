// The casual player's judgement: what it knows of the board, and when it thinks of the magnet.
#include "Scenes/CasualPlayer.h"

#include <gtest/gtest.h>

namespace quarvel {
namespace {

using T = MatchingType;

TEST(CasualPlayer, KnowsTheBowlOnlyByWhatItNoticedAndMayCountTheTrayRoomier) {
  const AutoPlayer::Board board{.freeCells = 2,
                                .threeWaiting = false,
                                .inTray = {{T::APPLE, 1}},
                                .goals = {{T::APPLE, 6}},
                                .inBowl = {{T::APPLE, 9}, {T::CUP, 6}}};
  const std::map<T, int> noticed{{T::APPLE, 1}};
  const AutoPlayer::Board seen = CasualPlayer::Perceived(board, noticed, false);
  EXPECT_EQ(seen.inBowl, noticed);
  EXPECT_EQ(seen.freeCells, 2);
  EXPECT_EQ(seen.inTray, board.inTray);
  EXPECT_EQ(seen.goals, board.goals);
  EXPECT_EQ(CasualPlayer::Perceived(board, noticed, true).freeCells, 3);
  // The expert would grow the apple run (the bowl holds the rest); with one apple in sight and
  // two free cells the casual player does not see a three coming.
  EXPECT_GT(AutoPlayer::TapScore(board, T::APPLE), AutoPlayer::TapScore(seen, T::APPLE));
}

TEST(CasualPlayer, UndoesADeadIconAndShufflesOnlyInTrouble) {
  const struct {
    int freeCells;
    bool threeWaiting;
    int inBowl;  // pies left in the bowl beside the one pie in the tray
    bool undo, shuffle;
  } rows[] = {
      {2, false, 0, false, false}, {1, false, 0, true, true}, {1, false, 2, false, true}, {1, true, 0, false, false}};
  for (const auto& row : rows) {
    AutoPlayer::Board board;
    board.freeCells = row.freeCells;
    board.threeWaiting = row.threeWaiting;
    board.undoKind = T::PIE;
    board.inTray[T::PIE] = 1;
    board.inBowl[T::PIE] = row.inBowl;
    EXPECT_EQ(CasualPlayer::WantsUndo(board, 1), row.undo)
        << row.freeCells << " free, " << row.inBowl << " in the bowl";
    EXPECT_EQ(CasualPlayer::WantsShuffle(board, 1), row.shuffle) << row.freeCells << " free";
    EXPECT_FALSE(CasualPlayer::WantsUndo(board, 0));
    EXPECT_FALSE(CasualPlayer::WantsShuffle(board, 0));
  }
}

TEST(CasualPlayer, ThinksOfTheMagnetOnlyWhenTheTrayIsAllButFullOrTheAlarmBeats) {
  constexpr float calm = 60.0f;
  const struct {
    int freeCells;
    bool threeWaiting;
    float secondsLeft;
    int available;
    bool wanted;
  } rows[] = {{3, false, calm, 1, false},  {2, false, calm, 1, false}, {1, false, calm, 1, true},
              {0, false, calm, 2, true},   {1, true, calm, 1, false},  {1, false, calm, 0, false},
              {5, false, 10.5f, 1, false}, {5, false, 10.0f, 1, true}, {5, true, 3.0f, 1, true},
              {5, false, 3.0f, 0, false}};
  for (const auto& row : rows) {
    AutoPlayer::Board board;
    board.freeCells = row.freeCells;
    board.threeWaiting = row.threeWaiting;
    board.secondsLeft = row.secondsLeft;
    EXPECT_EQ(CasualPlayer::WantsMagnet(board, row.available), row.wanted)
        << row.freeCells << " free, three waiting " << row.threeWaiting << ", " << row.secondsLeft << " s left, "
        << row.available << " magnets";
  }
  // The alarm is no reason for an undo or a shuffle: each costs time and frees no goal.
  AutoPlayer::Board late;
  late.freeCells = 4;
  late.secondsLeft = 3.0f;
  late.undoKind = T::PIE;
  late.inTray[T::PIE] = 1;
  EXPECT_FALSE(CasualPlayer::WantsUndo(late, 1));
  EXPECT_FALSE(CasualPlayer::WantsShuffle(late, 1));
}

}  // namespace
}  // namespace quarvel
