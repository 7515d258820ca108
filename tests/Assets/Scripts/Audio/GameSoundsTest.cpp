// The game's sounds outside a level: the shipped files, the events every screen shares, and the
// Sound and Music switches of the settings panel, heard through a recording of the engine's audio.
#include "Audio/GameSounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../UI/UiFixture.h"
#include "AudioRecording.h"
#include "LevelEngine/LevelProgress.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiModal.h"
#include "UI/SettingsPanel.h"
#include "audio/Audio.h"
#include "resources/Preferences.h"
#include "resources/Resources.h"

namespace quarvel {
namespace {

// The recorder is a member, so it is built before the constructor body runs and is already
// listening when GameSounds::Install sets up the mixer. Preferences are reset on both sides of a
// test so that one test's Music switch does not carry over into the next.
class GameSoundsTest : public testing::UiFixture {
 protected:
  GameSoundsTest() {
    engine::Preferences::Reset();
    GameSounds::Install();
  }
  ~GameSoundsTest() override {
    engine::Preferences::Reset();
    engine::Resources::ClearCache();
  }

  testing::AudioRecording audio{runtime()};
};

// Runs without the fixture, so it clears the resource cache itself at the end.
TEST(GameSoundsContent, EverySoundShipsSmallAndDecodes) {
  std::vector<std::string_view> names;
  for (const SfxSound& sound : GameSounds::Sounds()) names.push_back(sound.name);
  names.push_back(GameSounds::MenuMusic);
  names.push_back(GameSounds::LevelMusic);
  for (std::string_view name : names) {
    SCOPED_TRACE(std::string(name));
    const auto clip = engine::Resources::Load<engine::AudioClip>("Audio/" + std::string(name));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels, 1);
    // The name prefix picks the limits: a "music_" clip must last over 15 seconds in under 80,000
    // bytes, any other under 2.5 seconds in under 12,000. A new music track without the prefix
    // would be measured as an effect.
    const bool music = name.starts_with("music_");
    if (music)
      EXPECT_GT(clip->Seconds(), 15.0) << "a loop long enough not to tire";
    else
      EXPECT_LT(clip->Seconds(), 2.5) << "an effect is short";
    // The size is taken from the .ogg in the source tree, since the loaded clip is already
    // decoded. A missing file makes file_size throw, which also fails the test.
    const auto file =
        std::filesystem::path(QUARVEL_SOURCE_DIR) / "Assets/Resources/Audio" / (std::string(name) + ".ogg");
    EXPECT_LT(std::filesystem::file_size(file), music ? 80'000u : 12'000u);
  }
  engine::Resources::ClearCache();
}

TEST_F(GameSoundsTest, SharedEventsStartTheirSounds) {
  // Each list is compared whole, so an extra sound fails as much as a missing one: a purchase of
  // coins must not add "coins" to its "purchase", and spending expects silence.
  const struct {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> heard;
  } cases[] = {
      {"coins won", [] { Inventory::Add(ItemIds::Coin, 30, "level_win"); }, {"coins"}},
      {"coins spent", [] { Inventory::Add(ItemIds::Coin, -10, "continue"); }, {}},
      {"a purchase granted, its coins included",
       [] {
         Inventory::Grant({{ItemIds::Coin, 500}}, "purchase");
       },
       {"purchase"}},
      {"a gift code redeemed",
       [] {
         Inventory::Grant({{ItemIds::Magnet, 1}}, "redeem");
       },
       {"redeem"}},
      {"a level unlocked", [] { LevelProgress::TryBuyUnlock(LevelProgress::UnlockedCount()); }, {"unlock"}},
  };
  // Pays for the spending and the unlock below. It comes before the first mark, so its own sound
  // is not counted. The cases share this inventory and run in order.
  Inventory::Add(ItemIds::Coin, 1000, "test");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t mark = audio.Started().size();
    c.act();
    EXPECT_EQ(audio.EffectsSince(mark), c.heard);
  }
}

TEST_F(GameSoundsTest, AButtonClicksAndAModalSoundsAsItOpensAndCloses) {
  const std::size_t mark = audio.Started().size();
  engine::Button& button = UiKit::PrimaryButton(CanvasRect(), "Open", "Open", [this] {
    UiModal::Open(CanvasRect(), "Dialog", {600, 400});
  });
  Tap(button.Owner());
  Step();
  // The dialog opened by the tap is on top of the stack. The half second after closing lets its
  // closing run before the sounds are compared.
  UiModal::Stack().back()->Close();
  StepFor(0.5);
  EXPECT_EQ(audio.EffectsSince(mark), (std::vector<std::string>{"click", "modal_open", "modal_close"}));
}

TEST_F(GameSoundsTest, TheSwitchesSilenceAtOnceAndTheSaveAndPreferencesKeepThem) {
  engine::Audio::PlayMusic(GameSounds::MenuMusic, GameSounds::MusicGain, 0);
  UiModal& modal = SettingsPanel::Open(CanvasRect());
  StepFor(0.5);
  engine::SceneObject& sound = At(modal.Owner(), "SafeArea/Panel/Content/SoundSwitch");
  engine::SceneObject& music = At(modal.Owner(), "SafeArea/Panel/Content/MusicSwitch");
  EXPECT_EQ(TextOf(sound), "Sound: On");
  EXPECT_EQ(TextOf(music), "Music: On");

  Tap(sound);
  EXPECT_EQ(TextOf(sound), "Sound: Off");
  EXPECT_FALSE(SaveManager::Data()->soundOn);
  // The file is read straight after the tap, so the switch has to write the save at once and not
  // leave it to a later one.
  std::ifstream file(folder.Path() / "quarvel_save.json");
  const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("\"soundOn\":false"), std::string::npos) << saved;
  const std::size_t mark = audio.Started().size();
  GameSounds::Play(Sfx::Win);
  EXPECT_EQ(audio.EffectsSince(mark), std::vector<std::string>{}) << "no effect starts with the sound off";
  Step();
  EXPECT_GT(audio.PeakSince(audio.Frames() - 100), 0) << "the music plays on";

  Tap(music);
  EXPECT_EQ(TextOf(music), "Music: Off");
  Step();
  // The mark is set after one step, so sound still mixed within that step is allowed. From there
  // on even the smallest sample must be zero for a quarter of a second.
  const long silentFrom = audio.Frames();
  StepFor(0.25);
  EXPECT_EQ(audio.PeakSince(silentFrom), 0) << "silent within a frame of the second switch";

  // A restart reads both back; a cloud restore brings the save's switch with it.
  engine::Preferences::Reset();
  SaveManager::Reset();
  SaveManager::Load();
  GameSounds::Install();
  EXPECT_FALSE(audio.GetMixer().EffectsOn());
  EXPECT_FALSE(audio.GetMixer().MusicOn());
  // Works on a copy, so the live save stays off until ReplaceAll. The mixer must then follow
  // without another Install.
  SaveData restored = *SaveManager::Data();
  restored.soundOn = true;
  SaveManager::ReplaceAll(restored, "cloud_apply");
  EXPECT_TRUE(audio.GetMixer().EffectsOn());
}

}  // namespace
}  // namespace quarvel
