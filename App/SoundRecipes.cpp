/*
 * Synthesises the game's effects and music from tones and noise bursts added to a Track at chosen
 * times. Recipes hands out a table of names and functions, and calling an entry's function renders
 * a new track. The effects go through Effect, which fades the end and evens the loudness, so gains
 * inside a recipe set the balance between its layers. The two music loops fill a wrapping track
 * and set their own loudness. Times are in seconds, and NoteHz turns MIDI note numbers into
 * frequencies.
 */
#include "App/SoundRecipes.h"

#include <array>

namespace quarvel::sounds {
namespace {

// Timbres.
const Timbre Sine{{1, 1}};
// Each pair is a partial: a multiple of the tone's frequency and its strength. At 760 Hz, Soft
// adds 1520 Hz at 0.18 and 2280 Hz at 0.05.
const Timbre Soft{{1, 1}, {2, 0.18}, {3, 0.05}};
const Timbre Bell{{1, 1}, {2, 0.35}, {3, 0.12}, {4.2, 0.08}};
const Timbre Hollow{{1, 1}, {3, 0.33}, {5, 0.2}, {7, 0.14}};  // odd partials, square-like
const Timbre Brass{{1, 1}, {2, 0.7}, {3, 0.5}, {4, 0.32}, {5, 0.2}, {6, 0.12}};
const Timbre Pad{{1, 1}, {2, 0.12}, {3, 0.06}};
const Timbre Marimba{{1, 1}, {4, 0.25}, {10, 0.05}};

// Effects are matched in loudness; the game sets each one's level on top.
constexpr double EffectRms = 0.16;
constexpr double EffectPeak = 0.7;

// The loudness is matched last, on the sound as it is after the fade. `seconds` has to cover the
// latest start plus length in `draw`; many recipes leave 0.01 s more, so that the fade falls after
// the last note.
Track Effect(double seconds, const std::function<void(Track&)>& draw) {
  Track track(seconds, false);
  draw(track);
  track.FadeOutEnd(0.01);
  track.MatchLoudness(EffectRms, EffectPeak);
  return track;
}

// A plucked chime on each note, `gap` seconds apart.
void Arpeggio(Track& t, double at, std::initializer_list<int> notes, double gap, const Tone& shape) {
  // Each note gets its own copy of `shape` with `hz` replaced, so callers leave the pitch out.
  // Notes longer than `gap` ring over each other.
  double when = at;
  for (int note : notes) {
    Tone tone = shape;
    tone.hz = NoteHz(note);
    t.Add(when, tone);
    when += gap;
  }
}

Track Tap() {
  return Effect(0.1, [](Track& t) {
    t.Add(0, Tone{.hz = 760, .endHz = 420, .timbre = Soft, .seconds = 0.09, .attack = 0.002, .decay = 0.03});
    t.Add(0, Noise{.seconds = 0.008, .decay = 0.003, .gain = 0.3, .lowpassHz = 6000, .highpassHz = 1500});
  });
}

Track Land() {
  return Effect(0.06, [](Track& t) {
    t.Add(0, Tone{.hz = 1900, .timbre = Sine, .seconds = 0.05, .attack = 0.001, .decay = 0.012});
    t.Add(0, Tone{.hz = 950, .timbre = Sine, .seconds = 0.05, .attack = 0.001, .decay = 0.02, .gain = 0.5});
  });
}

Track Match() {
  return Effect(0.5, [](Track& t) {
    // The notes start at 0, 0.025 and 0.05 s and blend into a chord; the last ends at 0.05 + 0.45
    // = 0.5 s, the very end of the track.
    Arpeggio(t, 0, {84, 88, 91}, 0.025, Tone{.timbre = Bell, .seconds = 0.45, .attack = 0.003, .decay = 0.16});
    t.Add(0.05, Noise{.seconds = 0.2, .decay = 0.06, .gain = 0.12, .lowpassHz = 11000, .highpassHz = 5000});
  });
}

Track Danger() {
  return Effect(0.42, [](Track& t) {
    t.Add(0, Tone{.hz = NoteHz(64), .timbre = Hollow, .seconds = 0.18, .attack = 0.01, .decay = 0.12});
    t.Add(0.2, Tone{.hz = NoteHz(61), .timbre = Hollow, .seconds = 0.2, .attack = 0.01, .decay = 0.12});
  });
}

Track Goal() {
  return Effect(0.5, [](Track& t) {
    Arpeggio(t, 0, {79, 84}, 0.09, Tone{.timbre = Bell, .seconds = 0.4, .attack = 0.003, .decay = 0.14});
    // Starts with the arpeggio's second note, at 0.09 s, so the sound ends on a chord. Changing
    // the gap above means changing this time too.
    t.Add(0.09, Tone{.hz = NoteHz(88), .timbre = Bell, .seconds = 0.4, .attack = 0.003, .decay = 0.14, .gain = 0.6});
  });
}

Track Alarm() {
  return Effect(0.18, [](Track& t) {
    t.Add(0, Tone{.hz = 988, .timbre = Hollow, .seconds = 0.16, .attack = 0.004, .decay = 0.07});
  });
}

Track Win() {
  return Effect(2.0, [](Track& t) {
    // The third note starts at 0.26 s and lasts until 0.42 s, so it runs 0.02 s into the chord at
    // 0.4 s and leaves no hole before it.
    Arpeggio(t, 0, {72, 76, 79}, 0.13, Tone{.timbre = Brass, .seconds = 0.16, .attack = 0.015, .decay = 0.2});
    for (int note : {72, 76, 79, 84})
      t.Add(0.4, Tone{.hz = NoteHz(note),
                      .timbre = Brass,
                      .seconds = 1.55,
                      .attack = 0.03,
                      .decay = 0.6,
                      .gain = 0.55,
                      .vibratoHz = 5,
                      .vibratoDepth = 0.004});
    t.Add(0.4, Noise{.seconds = 0.6, .decay = 0.2, .gain = 0.1, .lowpassHz = 11000, .highpassHz = 6000, .seed = 7});
  });
}

Track Lose() {
  return Effect(1.7, [](Track& t) {
    Arpeggio(t, 0, {67, 66, 65}, 0.26, Tone{.timbre = Soft, .seconds = 0.25, .attack = 0.02, .decay = 0.3});
    // The fourth step of the fall, at 3 × 0.26 = 0.78 s, is added by itself because it slides down
    // a semitone and wavers, unlike the three before it.
    t.Add(0.78, Tone{.hz = NoteHz(64),
                     .endHz = NoteHz(63),
                     .timbre = Soft,
                     .seconds = 0.9,
                     .attack = 0.03,
                     .decay = 0.5,
                     .vibratoHz = 5,
                     .vibratoDepth = 0.01});
    t.Add(0.78, Tone{.hz = NoteHz(52), .timbre = Pad, .seconds = 0.9, .attack = 0.05, .decay = 0.5, .gain = 0.5});
  });
}

Track Coins() {
  return Effect(0.36, [](Track& t) {
    Arpeggio(t, 0, {83, 88}, 0.07, Tone{.timbre = Hollow, .seconds = 0.28, .attack = 0.002, .decay = 0.08});
  });
}

Track Click() {
  return Effect(0.035, [](Track& t) {
    // The track is so short that the 10 ms fade starts at 0.025 s and also shapes the tone's last
    // 5 ms.
    t.Add(0, Tone{.hz = 1400, .endHz = 1000, .timbre = Soft, .seconds = 0.03, .attack = 0.001, .decay = 0.008});
    t.Add(0, Noise{.seconds = 0.006, .decay = 0.002, .gain = 0.25, .lowpassHz = 7000, .highpassHz = 2000});
  });
}

Track ModalOpen() {
  return Effect(0.16, [](Track& t) {
    t.Add(0, Tone{.hz = 360, .endHz = 760, .timbre = Soft, .seconds = 0.15, .attack = 0.03, .decay = 0.08});
    t.Add(0, Noise{.seconds = 0.14, .attack = 0.04, .decay = 0.06, .gain = 0.15, .lowpassHz = 4000, .highpassHz = 800});
  });
}

Track ModalClose() {
  return Effect(0.14, [](Track& t) {
    t.Add(0, Tone{.hz = 740, .endHz = 340, .timbre = Soft, .seconds = 0.13, .attack = 0.01, .decay = 0.07});
  });
}

Track Magnet() {
  return Effect(0.65, [](Track& t) {
    t.Add(0, Tone{.hz = 180,
                  .endHz = 620,
                  .timbre = Pad,
                  .seconds = 0.6,
                  .attack = 0.06,
                  .decay = 0.5,
                  .vibratoHz = 18,
                  .vibratoDepth = 0.06});
    // Ends at 0.45 + 0.2 = 0.65 s, exactly the track's length; a later start would need a longer
    // track.
    t.Add(0.45, Tone{.hz = NoteHz(86), .timbre = Bell, .seconds = 0.2, .attack = 0.002, .decay = 0.07, .gain = 0.4});
  });
}

// An icon rewinding into the bowl: a falling swoop with a soft click as it lands back.
Track Undo() {
  return Effect(0.4, [](Track& t) {
    t.Add(0, Tone{.hz = 880, .endHz = 300, .timbre = Soft, .seconds = 0.3, .attack = 0.01, .decay = 0.22});
    t.Add(0, Noise{.seconds = 0.25, .attack = 0.02, .decay = 0.1, .gain = 0.12, .lowpassHz = 3000, .highpassHz = 600});
    t.Add(0.3, Tone{.hz = NoteHz(79), .timbre = Marimba, .seconds = 0.08, .attack = 0.001, .decay = 0.03, .gain = 0.5});
  });
}

// The heap tossed and falling back: a rattle of knocks under a rising then falling whoosh.
Track Shuffle() {
  return Effect(0.7, [](Track& t) {
    t.Add(0, Noise{.seconds = 0.68, .attack = 0.15, .decay = 0.18, .gain = 0.3, .lowpassHz = 5000, .highpassHz = 400});
    const std::array<double, 7> knocks{0.05, 0.13, 0.2, 0.3, 0.37, 0.47, 0.56};
    // The pitch cycles through 520, 610 and 700 Hz, so neighbouring knocks differ.
    for (std::size_t i = 0; i < knocks.size(); ++i)
      t.Add(knocks[i], Tone{.hz = 520 + 90.0 * static_cast<double>(i % 3),
                            .timbre = Marimba,
                            .seconds = 0.06,
                            .attack = 0.001,
                            .decay = 0.02,
                            .gain = 0.45});
  });
}

Track Unlock() {
  return Effect(0.6, [](Track& t) {
    t.Add(0, Noise{.seconds = 0.012, .decay = 0.004, .gain = 0.5, .lowpassHz = 5000, .highpassHz = 1200, .seed = 3});
    // A second click 30 ms later, with its own seed so that it does not repeat the first one's
    // noise.
    t.Add(0.03, Noise{.seconds = 0.012, .decay = 0.004, .gain = 0.4, .lowpassHz = 5000, .highpassHz = 1200, .seed = 4});
    Arpeggio(t, 0.08, {84, 91}, 0.1, Tone{.timbre = Bell, .seconds = 0.42, .attack = 0.003, .decay = 0.15});
  });
}

Track Purchase() {
  return Effect(0.85, [](Track& t) {
    Arpeggio(t, 0, {88, 92, 95, 100}, 0.05, Tone{.timbre = Bell, .seconds = 0.6, .attack = 0.002, .decay = 0.2});
    t.Add(0.2, Noise{.seconds = 0.5, .decay = 0.15, .gain = 0.1, .lowpassHz = 11000, .highpassHz = 6000, .seed = 9});
  });
}

Track Redeem() {
  return Effect(0.85, [](Track& t) {
    Arpeggio(t, 0, {81, 84, 86, 88, 91, 93}, 0.045,
             Tone{.timbre = Bell, .seconds = 0.5, .attack = 0.002, .decay = 0.14});
  });
}

// Music: chords a bar each, rendered into a wrapping track so the loop has no seam.
struct Bar {
  int root;                  // MIDI note of the bass
  std::array<int, 3> chord;  // MIDI notes of the pad
};

Track MenuMusic() {
  constexpr double Beat = 60.0 / 80;
  const std::array<Bar, 8> bars{{{48, {60, 64, 67}},
                                 {45, {60, 64, 69}},
                                 {41, {60, 65, 69}},
                                 {43, {62, 67, 71}},
                                 {48, {60, 64, 67}},
                                 {40, {59, 64, 67}},
                                 {41, {60, 65, 69}},
                                 {43, {59, 62, 67}}}};
  // Eight bars of four beats at 0.75 s make 24 s. The length must stay a whole number of bars, or
  // the beat would stumble where the loop restarts. Effect is not used here, as its fade would
  // leave a dip at that point.
  Track t(bars.size() * 4 * Beat, true);
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const double at = static_cast<double>(b) * 4 * Beat;
    // A chord sounds for 3.6 s in a bar of 3 s, so its tail covers the 0.5 s attack of the next
    // one. The last bar's tail wraps round into the first.
    for (int note : bars[b].chord)
      t.Add(at, Tone{.hz = NoteHz(note),
                     .timbre = Pad,
                     .seconds = 4 * Beat + 0.6,
                     .attack = 0.5,
                     .decay = 3.0,
                     .gain = 0.22,
                     .vibratoHz = 4,
                     .vibratoDepth = 0.002});
    t.Add(at, Tone{.hz = NoteHz(bars[b].root),
                   .timbre = Soft,
                   .seconds = 2 * Beat,
                   .attack = 0.02,
                   .decay = 0.8,
                   .gain = 0.5});
    // Seven semitones up is the fifth, which belongs to each chord in the table: 48 + 7 = 55, an
    // octave below the 67 of the first bar.
    t.Add(at + 2 * Beat, Tone{.hz = NoteHz(bars[b].root + 7),
                              .timbre = Soft,
                              .seconds = 2 * Beat,
                              .attack = 0.02,
                              .decay = 0.8,
                              .gain = 0.35});
    // A slow arpeggio over the chord, an octave up, on the eighths of beats two to four.
    const std::array<int, 6> pattern{0, 1, 2, 1, 2, 0};
    // The last note starts 2.625 s into the bar and rings until 3.525 s, into the next bar's first
    // beat, which the arpeggio leaves free.
    for (std::size_t i = 0; i < pattern.size(); ++i)
      t.Add(at + Beat + static_cast<double>(i) * Beat / 2,
            Tone{.hz = NoteHz(bars[b].chord[static_cast<std::size_t>(pattern[i])] + 12),
                 .timbre = Bell,
                 .seconds = 0.9,
                 .attack = 0.004,
                 .decay = 0.3,
                 .gain = 0.18});
  }
  // Three quarters of a beat is 0.5625 s, which falls between the arpeggio's eighths, 0.375 s
  // apart. The echo goes in before the loudness is matched, so that it is counted.
  t.Echo(Beat * 0.75, 0.3, 3);
  t.MatchLoudness(0.12, 0.6);
  return t;
}

Track LevelMusic() {
  constexpr double Beat = 60.0 / 100;
  const std::array<Bar, 8> bars{{{48, {60, 64, 67}},
                                 {43, {59, 62, 67}},
                                 {45, {60, 64, 69}},
                                 {41, {60, 65, 69}},
                                 {48, {60, 64, 67}},
                                 {43, {59, 62, 67}},
                                 {41, {60, 65, 69}},
                                 {43, {62, 67, 71}}}};
  // A marimba line per bar: offsets into the chord (-1 rests), one per eighth.
  const std::array<std::array<int, 8>, 2> lines{{{0, -1, 1, 2, -1, 1, 0, -1}, {2, -1, 1, -1, 0, 1, 2, 1}}};
  Track t(bars.size() * 4 * Beat, true);
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const double at = static_cast<double>(b) * 4 * Beat;
    for (int note : bars[b].chord)
      t.Add(
          at,
          Tone{
              .hz = NoteHz(note), .timbre = Pad, .seconds = 4 * Beat + 0.4, .attack = 0.3, .decay = 2.5, .gain = 0.13});
    // The hits on 1.5 and 3.5 come half a beat ahead of a strong beat and lead into it; the bar's
    // last one rings 0.2 s into the next bar.
    for (double beat : {0.0, 1.5, 2.0, 3.5})
      t.Add(
          at + beat * Beat,
          Tone{
              .hz = NoteHz(bars[b].root), .timbre = Soft, .seconds = 0.5, .attack = 0.01, .decay = 0.25, .gain = 0.45});
    // The two lines take turns, and the even number of bars keeps them alternating across the
    // loop's restart.
    const auto& line = lines[b % 2];
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Rests must be skipped before the cast below: -1 as an unsigned index would lie far outside
      // the chord.
      if (line[i] < 0) continue;
      // In the first bar, i = 3 holds 2, so note 67 + 12 = 79 plays at 3 × 0.3 = 0.9 s.
      t.Add(at + static_cast<double>(i) * Beat / 2,
            Tone{.hz = NoteHz(bars[b].chord[static_cast<std::size_t>(line[i])] + 12),
                 .timbre = Marimba,
                 .seconds = 0.5,
                 .attack = 0.002,
                 .decay = 0.12,
                 .gain = 0.3});
    }
    // Ticks on the off-beats, at 0.3, 0.9, 1.5 and 2.1 s of the bar. Seeds 11 to 14 give the four
    // different noise, the same set in each bar.
    for (int i = 0; i < 4; ++i)
      t.Add(at + (i + 0.5) * Beat, Noise{.seconds = 0.05,
                                         .decay = 0.015,
                                         .gain = 0.05,
                                         .lowpassHz = 11000,
                                         .highpassHz = 7000,
                                         .seed = static_cast<std::uint32_t>(11 + i)});
  }
  t.Echo(Beat * 0.75, 0.25, 2);
  t.MatchLoudness(0.12, 0.6);
  return t;
}

}  // namespace

// Built once, on the first call; it holds functions, so building it renders nothing. A new sound
// must be listed here, since the functions above are local to this file. The names become file
// names when baked, so two equal ones would overwrite each other.
const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes{
      {"tap", Tap},
      {"land", Land},
      {"match", Match},
      {"danger", Danger},
      {"goal", Goal},
      {"alarm", Alarm},
      {"win", Win},
      {"lose", Lose},
      {"coins", Coins},
      {"click", Click},
      {"modal_open", ModalOpen},
      {"modal_close", ModalClose},
      {"magnet", Magnet},
      {"undo", Undo},
      {"shuffle", Shuffle},
      {"unlock", Unlock},
      {"purchase", Purchase},
      {"redeem", Redeem},
      {"music_menu", MenuMusic},
      {"music_level", LevelMusic},
  };
  return recipes;
}

}  // namespace quarvel::sounds
