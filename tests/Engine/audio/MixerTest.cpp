/*
 * Drives the mixer alone with made-up clips and checks the 16-bit samples it writes. A test starts
 * effects or music and then pulls blocks through Mix. The mixer keeps its position between calls,
 * so consecutive blocks are consecutive stretches of sound and the order of calls matters. Clips
 * of a constant value turn gain, fades, ducking and the voice limit into sums that can be read
 * from a single frame.
 */
#include "audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::AudioClip;
using engine::Mixer;

// A clip that holds one value throughout: what the mixer makes of it is plain to read.
std::shared_ptr<const AudioClip> Flat(std::int16_t value, long frames, int rate = Mixer::SampleRate) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = rate;
  // With one channel the number of samples equals the number of frames.
  clip->channels = 1;
  clip->samples.assign(static_cast<std::size_t>(frames), value);
  return clip;
}

// Each call returns a new buffer but moves the mixer on by that many frames, so even a call whose
// result is ignored lets time pass.
std::vector<std::int16_t> Mix(Mixer& mixer, long frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * Mixer::Channels);
  mixer.Mix(out);
  return out;
}

// The left channel of frame i (every test clip is mono, so both channels agree).
int At(const std::vector<std::int16_t>& out, long i) { return out[static_cast<std::size_t>(i) * 2]; }

// The cast cuts off any fraction, and the added one gives a frame by which a ramp is certain to be
// over.
constexpr long RampFrames = static_cast<long>(Mixer::RampSeconds * Mixer::SampleRate) + 1;

TEST(Mixer, AVoiceSoundsAtItsGainForAsLongAsItsRateAndPitchSay) {
  // The length heard is the clip's 100 frames times the mixer's rate over the clip's rate, divided
  // by the pitch: half the rate gives 200, a pitch of 2 gives 50.
  const struct {
    const char* name;
    int rate;
    float pitch;
    long heardFrames;
  } cases[] = {
      {"the mixer's rate", Mixer::SampleRate, 1.0f, 100},
      {"half the rate lasts twice as long", Mixer::SampleRate / 2, 1.0f, 200},
      {"an octave up lasts half as long", Mixer::SampleRate, 2.0f, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mixer mixer;
    ASSERT_TRUE(mixer.Play(Flat(10000, 100, c.rate), "flat", {.gain = 0.5f, .pitch = c.pitch}));
    const auto out = Mix(mixer, 400);
    EXPECT_EQ(At(out, 0), 5000);
    EXPECT_EQ(out[1], 5000) << "a mono clip sounds on both channels";
    // The checks stay a frame or two away from the exact end, where the last sample may be
    // blended.
    EXPECT_EQ(At(out, c.heardFrames - 2), 5000);
    EXPECT_EQ(At(out, c.heardFrames + 1), 0);
    EXPECT_EQ(mixer.ActiveVoices(), 0) << "a finished voice frees its place";
  }
}

TEST(Mixer, AFloodOfVoicesNeverExceedsTheLimitAndReplacesTheOldest) {
  Mixer mixer(4);
  int started = 0;
  mixer.Started().Add(
      engine::Event<const engine::VoiceStart&>::Handler::Lambda([&](const engine::VoiceStart&) { ++started; }));
  for (int k = 1; k <= 10; ++k) {
    // Each voice has its own level, from 100 to 1000, so the sum below shows which voices are
    // left: 700 + 800 + 900 + 1000 = 3400.
    ASSERT_TRUE(mixer.Play(Flat(static_cast<std::int16_t>(100 * k), 1000), "tap"));
    EXPECT_LE(mixer.ActiveVoices(), 4);
  }
  EXPECT_EQ(started, 10);
  EXPECT_EQ(At(Mix(mixer, 10), 5), (7 + 8 + 9 + 10) * 100) << "the four newest sound, the oldest made way";
}

TEST(Mixer, SwitchingABusOffSilencesItAtOnceAndOnBringsItBack) {
  Mixer mixer;
  mixer.PlayMusic(Flat(5000, Mixer::SampleRate), "music", 1.0f, 0);
  mixer.Play(Flat(8000, Mixer::SampleRate), "long");
  EXPECT_EQ(At(Mix(mixer, 10), 5), 13000);

  mixer.SetEffectsOn(false);
  auto out = Mix(mixer, 1000);
  EXPECT_LT(At(out, RampFrames / 2), 13000) << "the effects fade instead of clicking off";
  EXPECT_EQ(At(out, RampFrames), 5000) << "only the music is left";
  // The music still sounds here, so this count covers effects only.
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  EXPECT_FALSE(mixer.Play(Flat(8000, 100), "tap")) << "no effect starts while they are off";

  mixer.SetMusicOn(false);
  out = Mix(mixer, 1000);
  EXPECT_EQ(At(out, RampFrames), 0);

  // The music comes back without a new PlayMusic call, but the effect has to be played again
  // because its voice was dropped. Together they give 5000 + 8000 once the ramp is over.
  mixer.SetMusicOn(true);
  mixer.SetEffectsOn(true);
  EXPECT_TRUE(mixer.Play(Flat(8000, 2000), "tap"));
  out = Mix(mixer, 1000);
  EXPECT_EQ(At(out, RampFrames), 13000);
}

TEST(Mixer, MusicCrossfadesToANewTrackAndTheSameTrackAgainChangesNothing) {
  Mixer mixer;
  int started = 0;
  mixer.Started().Add(engine::Event<const engine::VoiceStart&>::Handler::Lambda([&](const engine::VoiceStart& s) {
    EXPECT_TRUE(s.music);
    ++started;
  }));
  mixer.PlayMusic(Flat(6000, Mixer::SampleRate), "menu", 1.0f, 0);
  Mix(mixer, 100);
  // A fade of 0.1 s lasts 4410 frames. Halfway, at 2205, the tracks add up to 3000 + 1500 = 4500,
  // and frame 4500 lies just past the end.
  mixer.PlayMusic(Flat(3000, Mixer::SampleRate), "level", 1.0f, 0.1f);
  const auto out = Mix(mixer, 5000);
  EXPECT_NEAR(At(out, 2205), 4500, 20) << "halfway through the fade both tracks sound at half";
  EXPECT_EQ(At(out, 4500), 3000) << "then only the new one";
  EXPECT_EQ(mixer.MusicName(), "level");

  // This is a new clip object under the same name, so the name decides whether the track is
  // already playing.
  mixer.PlayMusic(Flat(3000, Mixer::SampleRate), "level", 1.0f, 0.1f);
  EXPECT_EQ(started, 2) << "asking for the track that plays starts nothing";
  EXPECT_EQ(At(Mix(mixer, 10), 5), 3000);
}

TEST(Mixer, MusicLoopsWithoutASeam) {
  auto ramp = std::make_shared<AudioClip>();
  ramp->sampleRate = Mixer::SampleRate;
  ramp->channels = 1;
  // The values climb from 0 to 9900, so a skipped, repeated or blended frame at the loop point
  // would show. The 250 frames mixed below cross that point twice.
  for (int i = 0; i < 100; ++i) ramp->samples.push_back(static_cast<std::int16_t>(i * 100));
  Mixer mixer;
  mixer.PlayMusic(ramp, "loop", 1.0f, 0);
  const auto out = Mix(mixer, 250);
  for (long i = 0; i < 250; ++i) ASSERT_EQ(At(out, i), (i % 100) * 100) << "frame " << i;
}

TEST(Mixer, AStingDucksTheMusicWhileItSoundsAndReleasesItAfter) {
  Mixer mixer;
  mixer.PlayMusic(Flat(10000, Mixer::SampleRate), "music", 1.0f, 0);
  // The sting is silent, so what is heard is the music alone. It lasts half a second, and the
  // first check comes after 0.1 s, when the ducking has settled.
  mixer.Play(Flat(0, Mixer::SampleRate / 2), "win", {.ducksMusic = true});
  auto out = Mix(mixer, Mixer::SampleRate / 10);
  EXPECT_EQ(At(out, Mixer::SampleRate / 10 - 1), static_cast<int>(10000 * Mixer::DuckGain));
  Mix(mixer, Mixer::SampleRate / 2);  // the sting ends
  out = Mix(mixer, Mixer::SampleRate);
  EXPECT_EQ(At(out, Mixer::SampleRate - 1), 10000);
}

TEST(Mixer, APileOfLoudVoicesBendsBelowFullScaleInsteadOfClipping) {
  Mixer mixer;
  // The sum is 40000, more than a 16-bit sample can hold. The result must lie between the knee and
  // full scale, which neither hard clipping nor a wrapped value would give.
  for (int i = 0; i < 4; ++i) mixer.Play(Flat(10000, 100), "loud");  // 1.2 times full scale
  const int peak = At(Mix(mixer, 10), 5);
  EXPECT_LT(peak, 32767);
  EXPECT_GT(peak, static_cast<int>(Mixer::LimitKnee * 32767));
}

}  // namespace
