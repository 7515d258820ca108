/*
 * Turns sound names into mixer calls. The AudioSystem is looked up afresh on each call, so no
 * pointer to it outlives its runtime here, and its sound bank supplies the clip for a name.
 */
#include "audio/Audio.h"

#include <string>

#include "audio/AudioSystem.h"

namespace engine {
namespace {

AudioSystem* Current() { return Runtime::CurrentSystem<AudioSystem>(); }

}  // namespace

void Audio::Play(std::string_view name, PlayOptions options) {
  AudioSystem* audio = Current();
  // A switched-off bus refuses anyway; asking first keeps a muted game from loading sounds.
  if (!audio || !audio->GetMixer().EffectsOn()) return;
  audio->GetMixer().Play(audio->Sounds().Get(name), std::string(name), options);
}

// Unlike Play, this fetches the clip even while music is switched off, because the mixer keeps a
// silent track moving.
void Audio::PlayMusic(std::string_view name, float gain, float fadeSeconds) {
  if (AudioSystem* audio = Current())
    audio->GetMixer().PlayMusic(audio->Sounds().Get(name), std::string(name), gain, fadeSeconds);
}

void Audio::StopMusic(float fadeSeconds) {
  if (AudioSystem* audio = Current()) audio->GetMixer().StopMusic(fadeSeconds);
}

void Audio::SetEffectsOn(bool on) {
  if (AudioSystem* audio = Current()) audio->GetMixer().SetEffectsOn(on);
}

void Audio::SetMusicOn(bool on) {
  if (AudioSystem* audio = Current()) audio->GetMixer().SetMusicOn(on);
}

}  // namespace engine
