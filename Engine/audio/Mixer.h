#pragma once
// The mixer: effect voices and one music channel, summed into interleaved stereo 16-bit blocks.
//
//   Effects  Play starts a voice (gain, pitch). At most MaxVoices sound at once: a voice started
//            when all are busy replaces the one that has played longest. A voice that ducks the
//            music (a win or lose sting) lowers it to DuckGain while it sounds.
//   Music    one looping track at a time. PlayMusic crossfades from the track playing to the new
//            one over the fade time; asking for the track already playing changes nothing.
//   Buses    effects and music each switch on and off. Switching off silences the bus within
//            RampSeconds (no click) and stops its effect voices; effects started while the bus is
//            off are not played at all. Music keeps its place while off, so it comes back where
//            it would be.
//
// The mix is soft-limited above LimitKnee so that a pile of voices bends instead of clipping.
// Started reports every voice that starts, music included, in order: the hook for a log or a
// test. Not thread-safe: the audio system calls it from the main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "core/Event.h"

namespace engine {

struct VoiceStart {
  std::string name;
  float gain = 1;
  float pitch = 1;
  bool music = false;
  bool ducksMusic = false;
};

struct PlayOptions {
  float gain = 1;
  float pitch = 1;  // playback rate: 2 is an octave up and half as long
  bool ducksMusic = false;
};

class Mixer {
 public:
  static constexpr int SampleRate = 44100;
  static constexpr int Channels = 2;
  static constexpr int MaxVoices = 16;
  static constexpr float DuckGain = 0.3f;
  static constexpr float DuckAttackSeconds = 0.05f;
  static constexpr float DuckReleaseSeconds = 0.6f;
  static constexpr float RampSeconds = 0.01f;
  static constexpr float LimitKnee = 0.8f;

  explicit Mixer(int maxVoices = MaxVoices);

  // False when the effects are off or the clip is empty.
  bool Play(std::shared_ptr<const AudioClip> clip, const std::string& name, PlayOptions options = {});
  void PlayMusic(std::shared_ptr<const AudioClip> clip, const std::string& name, float gain, float fadeSeconds);
  void StopMusic(float fadeSeconds);
  // The music track playing (or fading in), empty when none.
  const std::string& MusicName() const { return music_.name; }

  void SetEffectsOn(bool on);
  void SetMusicOn(bool on);
  bool EffectsOn() const { return effects_.on; }
  bool MusicOn() const { return musicBus_.on; }

  int ActiveVoices() const { return static_cast<int>(voices_.size()); }
  int MaxVoiceCount() const { return maxVoices_; }

  // Renders out.size() / Channels frames.
  void Mix(std::span<std::int16_t> out);

  EventSink<const VoiceStart&> Started() { return started_; }

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in the clip's frames
    double step = 1;      // clip frames per output frame
    float gain = 1;
    bool ducksMusic = false;
    long startOrder = 0;
  };
  struct Track {
    std::shared_ptr<const AudioClip> clip;
    std::string name;
    double position = 0;
    double step = 1;
    float gain = 1;
    float fade = 0;      // 0..1
    float fadeStep = 0;  // per output frame, towards 0 or 1
  };
  // A gain that slides to its target at a fixed rate per frame.
  struct Ramp {
    bool on = true;
    float value = 1;
    void Advance(float target, float perFrame);
  };

  void MixVoices(int frames);
  void MixTrack(Track& track, int frames);
  static void StartFade(Track& track, float target, float seconds);

  Event<const VoiceStart&> started_;
  int maxVoices_;
  std::vector<Voice> voices_;
  long nextStartOrder_ = 0;
  Track music_;
  Track fadingOut_;
  Ramp effects_;
  Ramp musicBus_;
  float duck_ = 1;
  std::vector<float> mix_;       // interleaved stereo, the block being rendered
  std::vector<float> musicMix_;  // the music's share, before the duck and the bus gain
};

}  // namespace engine
