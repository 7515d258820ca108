#pragma once
// The game's way to sound: effects and music by name, through the current runtime's audio
// system. With no audio system (a test that installs none) every call does nothing.
//
//   Audio::Play("tap", {.gain = 0.7f, .pitch = 1.05f});
//   Audio::PlayMusic("music_menu", 0.5f, 1.5f);
//   Audio::SetEffectsOn(save.soundOn);
#include <string_view>

#include "audio/Mixer.h"

namespace engine {

class Audio {
 public:
  static void Play(std::string_view name, PlayOptions options = {});
  static void PlayMusic(std::string_view name, float gain, float fadeSeconds);
  // Loads (decodes) a sound now, so that the frame that first plays it does not have to.
  static void Preload(std::string_view name);
  static void StopMusic(float fadeSeconds);
  static void SetEffectsOn(bool on);
  static void SetMusicOn(bool on);
};

}  // namespace engine
