#pragma once
// What the game sounds like: the effect each event of the game starts, the music of each scene,
// and the player's two switches. The engine's audio (audio/Audio.h) plays them; the game names
// sounds and links no audio library.
//
// Install (a boot step) subscribes the process-wide listeners, each removing an earlier
// subscription of itself first: coins gained (Inventory.Changed, except the gains of a purchase
// or a gift code, which have sounds of their own), a level bought (LevelProgress.Unlocked), a
// purchase granted and a gift code redeemed (SaveManager.Saved with "purchase", "redeem"), a button
// pressed, a modal opening and closing, and a scene loaded (the level's music in the gameplay
// scene, the menu's everywhere else, crossfaded). Level play's own events are heard by
// LevelSounds, which the gameplay scene holds.
//
// Switches: Sound is the save's `soundOn` (the effects); Music is a preference of its own
// (MusicPreferenceKey, on unless set off). Both take effect at once. The save's switch is read
// again whenever the save is replaced (a cloud restore, a log-out), so the sound follows the
// save wherever it comes from.
#include <span>
#include <string_view>

namespace quarvel {

enum class Sfx {
  Tap,
  Land,
  Match,
  Danger,
  Goal,
  Alarm,
  Win,
  Lose,
  Coins,
  Click,
  ModalOpen,
  ModalClose,
  Magnet,
  Undo,
  Shuffle,
  Unlock,
  Purchase,
  Redeem,
};

struct SfxSound {
  Sfx effect;
  std::string_view name;  // Audio/<name> under the resources
  float gain;             // the effects are baked equally loud; this sets each one's place
  bool ducksMusic;        // the win and lose stings lower the music while they sound
};

class GameSounds {
 public:
  static constexpr std::string_view MusicPreferenceKey = "quarvel.music_on";
  static constexpr std::string_view MenuMusic = "music_menu";
  static constexpr std::string_view LevelMusic = "music_level";
  static constexpr float MusicGain = 0.4f;
  static constexpr float MusicFadeSeconds = 1.5f;

  static void Install();

  static bool SoundOn();
  // Writes the save's soundOn and saves it ("settings"); the effects follow at once.
  static void SetSoundOn(bool on);
  static bool MusicOn();
  static void SetMusicOn(bool on);

  static void Play(Sfx effect, float pitch = 1);
  static const SfxSound& Sound(Sfx effect);
  static std::span<const SfxSound> Sounds();
};

}  // namespace quarvel
