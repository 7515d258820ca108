// The sounds of a level, heard through a recording of the engine's audio while the level is
// played by taps at screen points.
#include "Audio/LevelSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Audio/GameSounds.h"
#include "AudioRecording.h"
#include "LevelEngine/Level.h"
#include "LevelEngine/LevelTimer.h"
#include "SceneFixture.h"
#include "UI/UIBoostersPad.h"
#include "UI/UIBoostersPadCell.h"

namespace quarvel {
namespace {

// Plays levels by taps and compares the names, pitches and gains of the voices started in a
// recording of the audio. A test loads a level, notes the length of the Started list as its mark,
// acts, steps time and then reads the effects from that mark on. Time must be stepped before
// reading, since landings, matches and the end sounds come later than the tap that causes them.
// The flood test runs the same fixture with a mixer of few voices.
class LevelSoundsTest : public testing::SceneFixture {
 protected:
  // `audio` is built on the fixture's runtime, which the base class has ready by then, and is
  // destroyed before it. The sounds are installed once the recording exists.
  explicit LevelSoundsTest(int maxVoices = engine::Mixer::MaxVoices) : audio(runtime(), maxVoices) {
    GameSounds::Install();
  }

  void Load(std::vector<ObjectCountGoals> objects, std::vector<Level::BoosterWithCount> freeBoosters = {}) {
    auto level = std::make_shared<Level>();
    level->name = "Sounds";
    level->Objects = std::move(objects);
    level->Boosters = std::move(freeBoosters);
    level->Time = 100;
    LoadLevel(level, 0);
    StepFor(3.0);  // the curtain fades away and the heap settles
  }
  // The effects since `from`, without the pops and ticks of the taps and landings.
  std::vector<std::string> Events(std::size_t from) const {
    // Taps and landings overlap with the other effects, so they are removed to leave an order that
    // can be compared exactly.
    auto names = audio.EffectsSince(from);
    std::erase_if(names, [](const std::string& n) { return n == "tap" || n == "land"; });
    return names;
  }
  const engine::VoiceStart& Last(std::string_view name) const {
    // Searches from the newest start backwards, so a repeated sound gives its latest voice.
    auto it = std::find_if(audio.Started().rbegin(), audio.Started().rend(),
                           [name](const engine::VoiceStart& s) { return s.name == name; });
    EXPECT_NE(it, audio.Started().rend()) << name << " never started";
    return *it;
  }

  testing::AudioRecording audio;
};

TEST_F(LevelSoundsTest, ATapPopsItsIconTicksAsItLandsAndTheLevelPlaysItsOwnMusic) {
  Load({{MatchingType::APPLE, 3, 3}, {MatchingType::CUP, 4, 0}});
  EXPECT_TRUE(Last("music_level").music);
  const std::size_t mark = audio.Started().size();
  TapKind(MatchingType::CUP, 1);
  // Read before any further time is stepped: the tap sounds at once, while the landing tick needs
  // the second that follows.
  EXPECT_EQ(audio.EffectsSince(mark), std::vector<std::string>{"tap"});
  EXPECT_EQ(Last("tap").gain, GameSounds::Sound(Sfx::Tap).gain);
  EXPECT_NEAR(Last("tap").pitch, 1.0f, 0.1f);
  StepFor(1.0);
  EXPECT_EQ(audio.EffectsSince(mark), (std::vector<std::string>{"tap", "land"}));
  EXPECT_GT(audio.PeakSince(0), 0) << "the mix is heard, not only started";
}

TEST_F(LevelSoundsTest, ThreesChimeHigherInACombo_AndTheWinEndsInTheFanfareOverTheDuckedMusic) {
  Load({{MatchingType::APPLE, 3, 3}, {MatchingType::CUP, 3, 3}, {MatchingType::DONUT, 4, 0}});
  const std::size_t mark = audio.Started().size();
  TapKind(MatchingType::CUP, 3);
  StepFor(1.0);
  // Copied now, because after the next three Last("match") finds that newer voice instead.
  const float single = Last("match").pitch;
  TapKind(MatchingType::APPLE, 3);
  StepFor(3.0);
  // Each three finishes its goal, so "goal" comes before "match" twice. The donuts have a goal of
  // 0, so the second three already wins.
  EXPECT_EQ(Events(mark), (std::vector<std::string>{"goal", "match", "goal", "match", "win", "coins"}))
      << "the win reward's coins come after the fanfare";
  EXPECT_EQ(single, 1.0f);
  // A pitch factor of 2^(n/12) raises a sound by n semitones; a step of 2, for example, would give
  // about 1.122. The first chime stays at 1.0 and the second is one combo step higher.
  EXPECT_NEAR(Last("match").pitch, std::pow(2.0f, LevelSounds::ComboSemitones / 12.0f), 1e-4f)
      << "the second three, soon after the first, continues the combo";
  EXPECT_TRUE(Last("win").ducksMusic);
  EXPECT_EQ(Last("win").gain, GameSounds::Sound(Sfx::Win).gain);
}

TEST_F(LevelSoundsTest, AFillingTrayWarnsAtItsLastFreeCellsAndTheLossStings) {
  std::vector<ObjectCountGoals> objects{{MatchingType::APPLE, 3, 3}};
  // Enum values 3 to 9 give seven kinds with a single object each. Tapping one of each fills the
  // tray without a three that would clear cells.
  for (int kind = 3; kind < 3 + 7; ++kind) objects.push_back({static_cast<MatchingType>(kind), 1, 0});
  Load(objects);
  const std::size_t mark = audio.Started().size();
  for (int kind = 3; kind < 3 + 7; ++kind) TapKind(static_cast<MatchingType>(kind), 1);
  StepFor(3.0);
  EXPECT_EQ(Events(mark), (std::vector<std::string>{"danger", "lose"})) << "one warning as the danger begins";
  EXPECT_TRUE(Last("lose").ducksMusic);
}

TEST_F(LevelSoundsTest, TheTimersLastSecondsBeatWithAnAlarmThatRises) {
  Load({{MatchingType::APPLE, 3, 3}});
  const std::size_t mark = audio.Started().size();
  // Restarts the level's timer with 3.5 s instead of waiting through its 100. The empty callback
  // means that running out does not end the level through this call.
  controller->LevelTimer()->InitAndStart([] {}, 3.5f);
  // Steps just past the end, so an extra beat at zero would be counted too.
  StepFor(3.6);
  std::vector<float> pitches;
  for (std::size_t i = mark; i < audio.Started().size(); ++i)
    if (audio.Started()[i].name == "alarm") pitches.push_back(audio.Started()[i].pitch);
  ASSERT_EQ(pitches.size(), 4u) << "one beat for each second shown: 4, 3, 2, 1";
  // is_sorted accepts equal neighbours, so the comparison of first and last is what rules out an
  // alarm that stays at one pitch.
  EXPECT_TRUE(std::is_sorted(pitches.begin(), pitches.end()) && pitches.front() < pitches.back());
}

TEST_F(LevelSoundsTest, EachBoosterSoundsAsItActsAndARefusedOneIsSilent) {
  Load({{MatchingType::APPLE, 6, 6}, {MatchingType::CUP, 3, 0}},
       {{BoosterType::MAGNET, 1}, {BoosterType::UNDO, 2}, {BoosterType::SHUFFLE, 1}});
  auto* pad = runtime().FindComponent<UIBoostersPad>();
  ASSERT_NE(pad, nullptr);
  // Takes its own mark before the tap and waits 1.5 s, so each result holds the sounds of that
  // press alone.
  const auto press = [&](BoosterType type) {
    const std::size_t mark = audio.Started().size();
    Tap(pad->Cells().at(type)->Owner());
    StepFor(1.5);
    return Events(mark);
  };
  // Each press clicks as a button does; the booster's own sound follows only when it acts.
  EXPECT_EQ(press(BoosterType::UNDO), std::vector<std::string>{"click"}) << "nothing to undo yet";
  // Puts a cup in the tray for the undo to take back. Its sounds come before the next press takes
  // its mark.
  TapKind(MatchingType::CUP, 1);
  StepFor(1.0);
  EXPECT_EQ(press(BoosterType::UNDO), (std::vector<std::string>{"click", "undo"}));
  EXPECT_EQ(press(BoosterType::SHUFFLE), (std::vector<std::string>{"click", "shuffle"}));
  // The magnet completes a three, hence the "match". One three cannot finish the goal of six
  // apples, so neither "goal" nor the win sounds follow.
  EXPECT_EQ(press(BoosterType::MAGNET), (std::vector<std::string>{"click", "magnet", "match"}));
  EXPECT_EQ(Last("undo").gain, GameSounds::Sound(Sfx::Undo).gain);
  EXPECT_EQ(Last("shuffle").gain, GameSounds::Sound(Sfx::Shuffle).gain);
}

class LevelSoundsFloodTest : public LevelSoundsTest {
 protected:
  // Kept far below the nine presses of the test, so that the limit is really reached.
  static constexpr int Limit = 4;
  LevelSoundsFloodTest() : LevelSoundsTest(Limit) {}
};

TEST_F(LevelSoundsFloodTest, AFloodOfTapsNeverSoundsMoreVoicesThanTheLimit) {
  Load({{MatchingType::APPLE, 3, 3}, {MatchingType::CUP, 3, 3}, {MatchingType::DONUT, 3, 3}});
  const std::size_t mark = audio.Started().size();
  PressKind(MatchingType::APPLE, 3);
  PressKind(MatchingType::CUP, 3);
  Step();
  EXPECT_LE(audio.GetMixer().ActiveVoices(), Limit);
  PressKind(MatchingType::DONUT, 3);
  // Keeps checking for 60 frames after the last press, as landings and matches go on asking for
  // voices.
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    ASSERT_LE(audio.GetMixer().ActiveVoices(), Limit) << "frame " << frame;
  }
  // More than 2 * 4 = 8 effects must have been started, which the nine presses alone can supply.
  // Without this check a nearly silent run would pass.
  EXPECT_GT(audio.EffectsSince(mark).size(), static_cast<std::size_t>(2 * Limit)) << "the flood was real";
  // 32767 is the largest signed 16-bit sample, so a peak below it means the mix did not reach full
  // scale.
  EXPECT_LT(audio.PeakSince(0), 32767);
}

}  // namespace
}  // namespace quarvel
