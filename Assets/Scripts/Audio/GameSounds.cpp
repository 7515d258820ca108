/*
 * Turns events from the rest of the game into sound effects and scene music. Install applies the
 * two switches, then subscribes the small handlers below, most of which end in Play. Play looks
 * the effect up in Table and hands its name, gain and ducking to the engine. The effects switch
 * lives in the save and the music switch in the preferences, so each is read and written by its
 * own path.
 */
#include "Audio/GameSounds.h"

#include <array>
#include <string>

#include "LevelEngine/LevelProgress.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "UI/Kit/UiModal.h"
#include "audio/Audio.h"
#include "core/Log.h"
#include "core/Runtime.h"
#include "core/Scenes.h"
#include "resources/Preferences.h"
#include "ui/Button.h"

namespace quarvel {
namespace {

// Sound indexes this table with the enum's number, so row k must hold the effect of value k: Match
// is 2 and sits third. A new effect needs its row at the same place as in Sfx, and the array size
// raised with it.
constexpr std::array<SfxSound, 18> Table{{
    {Sfx::Tap, "tap", 0.7f, false},
    {Sfx::Land, "land", 0.35f, false},
    {Sfx::Match, "match", 0.75f, false},
    {Sfx::Danger, "danger", 0.6f, false},
    {Sfx::Goal, "goal", 0.7f, false},
    {Sfx::Alarm, "alarm", 0.55f, false},
    {Sfx::Win, "win", 0.9f, true},
    {Sfx::Lose, "lose", 0.8f, true},
    {Sfx::Coins, "coins", 0.55f, false},
    {Sfx::Click, "click", 0.45f, false},
    {Sfx::ModalOpen, "modal_open", 0.4f, false},
    {Sfx::ModalClose, "modal_close", 0.35f, false},
    {Sfx::Magnet, "magnet", 0.7f, false},
    {Sfx::Undo, "undo", 0.6f, false},
    {Sfx::Shuffle, "shuffle", 0.65f, false},
    {Sfx::Unlock, "unlock", 0.75f, false},
    {Sfx::Purchase, "purchase", 0.8f, false},
    {Sfx::Redeem, "redeem", 0.8f, false},
}};

// With no save loaded the effects count as on, the same answer SoundOn gives.
void ApplySoundSwitch() {
  const SaveData* save = SaveManager::Data();
  engine::Audio::SetEffectsOn(!save || save->soundOn);
}

void OnItemChanged(const ItemChange& change) {
  // Only a rise in coins is heard; spending them, or a change of another item, stays silent.
  if (change.itemId != ItemIds::Coin || change.Delta() <= 0) return;
  if (change.source == "purchase" || change.source == "redeem") return;
  GameSounds::Play(Sfx::Coins);
}

void OnUnlocked(std::int32_t) { GameSounds::Play(Sfx::Unlock); }

// The sound is chosen by the save's reason text. Other reasons, such as the "settings" that
// SetSoundOn saves with, play nothing.
void OnSaved(const std::string& reason) {
  if (reason == "purchase")
    GameSounds::Play(Sfx::Purchase);
  else if (reason == "redeem")
    GameSounds::Play(Sfx::Redeem);
}

void OnSceneLoaded(engine::Scene scene, engine::SceneLoadMode) {
  const bool level = scene.name == LevelProgress::GameScene;
  engine::Audio::PlayMusic(level ? GameSounds::LevelMusic : GameSounds::MenuMusic, GameSounds::MusicGain,
                           GameSounds::MusicFadeSeconds);
}

void OnButtonClicked() { GameSounds::Play(Sfx::Click); }
void OnModalOpened() { GameSounds::Play(Sfx::ModalOpen); }
void OnModalClosing() { GameSounds::Play(Sfx::ModalClose); }

}  // namespace

void GameSounds::Install() {
  ApplySoundSwitch();
  engine::Audio::SetMusicOn(MusicOn());
  Inventory::Changed().Resubscribe(engine::Delegate<void(const ItemChange&)>::Of<&OnItemChanged>());
  SaveManager::Saved().Resubscribe(engine::Delegate<void(const std::string&)>::Of<&OnSaved>());
  LevelProgress::Unlocked().Resubscribe(engine::Delegate<void(std::int32_t)>::Of<&OnUnlocked>());
  SaveManager::Replaced().Resubscribe(engine::Delegate<void()>::Of<&ApplySoundSwitch>());
  // Scene loads are the running engine's; a boot without one (a tool, a test of the save) has no
  // scenes to give music to.
  if (engine::Runtime::HasCurrent())
    engine::Scenes::SceneLoaded().Resubscribe(
        engine::Delegate<void(engine::Scene, engine::SceneLoadMode)>::Of<&OnSceneLoaded>());
  engine::Button::AnyClicked().Resubscribe(engine::Delegate<void()>::Of<&OnButtonClicked>());
  UiModal::AnyOpened().Resubscribe(engine::Delegate<void()>::Of<&OnModalOpened>());
  UiModal::AnyClosing().Resubscribe(engine::Delegate<void()>::Of<&OnModalClosing>());
}

bool GameSounds::SoundOn() {
  const SaveData* save = SaveManager::Data();
  return !save || save->soundOn;
}

void GameSounds::SetSoundOn(bool on) {
  SaveData* save = SaveManager::Data();
  // Without a save there is nowhere to keep the choice, so nothing changes and SoundOn goes on
  // answering true.
  if (!save) return;
  save->soundOn = on;
  engine::Audio::SetEffectsOn(on);
  SaveManager::Save("settings");
}

bool GameSounds::MusicOn() { return engine::Preferences::GetInt(MusicPreferenceKey, 1) != 0; }

void GameSounds::SetMusicOn(bool on) {
  engine::Preferences::SetInt(MusicPreferenceKey, on ? 1 : 0);
  // A failed write is only logged; the engine is switched all the same, so the choice holds for
  // this run.
  if (!engine::Preferences::Save()) engine::Log::Warning("[Audio] The music setting could not be saved");
  engine::Audio::SetMusicOn(on);
}

void GameSounds::Play(Sfx effect, float pitch) {
  const SfxSound& sound = Sound(effect);
  engine::Audio::Play(sound.name, {.gain = sound.gain, .pitch = pitch, .ducksMusic = sound.ducksMusic});
}

const SfxSound& GameSounds::Sound(Sfx effect) { return Table[static_cast<std::size_t>(effect)]; }

std::span<const SfxSound> GameSounds::Sounds() { return Table; }

}  // namespace quarvel
