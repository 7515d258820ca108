#pragma once
// A small synthesiser for the game's own sounds: tones with harmonics, pitch sweeps and
// vibrato, filtered noise, echoes and loudness matching, rendered into mono tracks. A track can
// wrap: what sounds past its end comes in again at its start, so a music loop rendered that way
// joins without a seam.
#include <cstdint>
#include <utility>
#include <vector>

namespace quarvel::sounds {

inline constexpr int SampleRate = 22050;

// Partials as (frequency ratio, amplitude): {{1, 1}} is a sine, {{1, 1}, {2, .5}} adds an octave.
using Timbre = std::vector<std::pair<double, double>>;

struct Tone {
  double hz = 440;
  double endHz = 0;  // the pitch glides to this by the end; 0 keeps it
  Timbre timbre{{1, 1}};
  double seconds = 0.2;
  double attack = 0.005;  // linear rise
  double decay = 0.1;     // time constant of the exponential fall after the attack
  double gain = 1;
  double vibratoHz = 0;
  double vibratoDepth = 0;  // fraction of the pitch
};

struct Noise {
  double seconds = 0.05;
  double attack = 0.001;
  double decay = 0.02;
  double gain = 1;
  double lowpassHz = 8000;  // one-pole filters; the band between them is kept
  double highpassHz = 0;
  std::uint32_t seed = 1;
};

class Track {
 public:
  Track(double seconds, bool wraps);

  void Add(double at, const Tone& tone);
  void Add(double at, const Noise& noise);
  // Repeats of the whole track so far, each `delay` later and `feedback` times softer.
  void Echo(double delay, double feedback, int repeats);
  // Scales to an RMS level over the loudest 50 ms (full scale is 1), then lower if the peak
  // would pass `peakCap`: short effects then sound about equally loud.
  void MatchLoudness(double rms, double peakCap);
  // Fades the last `seconds` to silence (tracks that do not wrap end cleanly).
  void FadeOutEnd(double seconds);

  const std::vector<float>& Samples() const { return samples_; }
  std::vector<std::int16_t> Pcm16() const;

 private:
  void AddSample(long index, double value);

  std::vector<float> samples_;
  bool wraps_;
};

// The frequency of a MIDI note number: 69 is A4, 440 Hz.
double NoteHz(int midi);

}  // namespace quarvel::sounds
