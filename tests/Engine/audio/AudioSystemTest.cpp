/*
 * Checks how frame time turns into mixed sound, how sounds are found by name, and how the results
 * reach a file. The fixture attaches a recording output to its runtime; stepping the runtime makes
 * the audio system mix a block, and the tests then read the recorded frames, peaks and started
 * voices. The number of frames mixed follows the time stepped, unless the output reports that
 * enough is queued. The wave file and Vorbis tests at the end need no runtime.
 */
#include "audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "AudioRecording.h"
#include "EngineFixture.h"
#include "audio/Audio.h"
#include "audio/WavFileOutput.h"
#include "resources/Resources.h"

namespace {

using engine::AudioClip;
using engine::Mixer;

class AudioSystemTest : public quarvel::testing::EngineFixture {
 protected:
  // Clips registered by a test are static state and must not be found by the next one.
  ~AudioSystemTest() override { engine::Resources::Reset(); }
  quarvel::testing::AudioRecording audio{runtime()};
};

TEST_F(AudioSystemTest, EveryFrameMixesItsShareOfTimeAndTheRemainderCarriesOver) {
  for (int i = 0; i < 60; ++i) Step(1.0 / 60);
  // Each step is worth 44100 / 60 = 735 frames.
  EXPECT_EQ(audio.Frames(), Mixer::SampleRate) << "sixty frames of 1/60 s are one second";
  Step(0.016);
  Step(0.050);
  // The steps are worth 705.6 and 2205 frames, and their total of 2910.6 comes out as 2911.
  EXPECT_EQ(audio.Frames(), Mixer::SampleRate + 2911) << "0.066 s is 2910.6 frames";
}

TEST_F(AudioSystemTest, ARealTimeOutputThatHoldsEnoughSkipsBlocksAndThePauseReachesIt) {
  // The output claims to hold a full second already, so this step must add nothing.
  audio.Get().queuedFrames = 44100;
  Step();
  EXPECT_EQ(audio.Frames(), 0);
  audio.Get().queuedFrames = 0;
  Step();
  // One step's worth arrives, so the block skipped before is not made up for later.
  EXPECT_EQ(audio.Frames(), 735);

  runtime().SetPaused(true);
  EXPECT_TRUE(audio.Get().paused);
  runtime().SetPaused(false);
  EXPECT_FALSE(audio.Get().paused);
}

TEST_F(AudioSystemTest, SoundsAreFoundByNameAndOneThatCannotLoadIsReportedOnce) {
  auto pop = std::make_shared<AudioClip>();
  pop->sampleRate = 22050;
  pop->channels = 1;
  // At 22050 Hz, 2000 samples last about 0.09 s, longer than the single step below, so the clip is
  // still sounding when that step ends.
  pop->samples.assign(2000, 9000);
  engine::Resources::Register<AudioClip>("Audio/pop", pop);

  engine::Audio::Play("pop", {.gain = 0.5f});
  // The sound is asked for three times, but the warning below must be logged once.
  for (int i = 0; i < 3; ++i) engine::Audio::Play("missing");
  Step();
  EXPECT_EQ(audio.StartedNames(), std::vector<std::string>{"pop"});
  EXPECT_EQ(audio.Started()[0].gain, 0.5f);
  // The clip's constant 9000 at a gain of 0.5 gives 4500.
  EXPECT_EQ(audio.PeakSince(0), 4500);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning, "[Audio] Sound \"missing\" cannot be loaded; it stays silent"), 1);
}

TEST(WavFileOutput, TheFileIsACompleteWaveAfterEveryBlock) {
  quarvel::testing::TempFolder folder;
  std::string error;
  auto wav = engine::WavFileOutput::Open(folder.Path() / "run.wav", error);
  ASSERT_TRUE(wav) << error;
  // Six samples are three stereo frames, or 12 bytes, so two writes make 24 bytes of data.
  const std::vector<std::int16_t> block{1, -1, 300, -300, 32767, -32768};
  wav->Write(block);
  wav->Write(block);

  // The file is read while the writer is still open, so the sizes in the header must already be
  // right without a closing step.
  std::ifstream in(folder.Path() / "run.wav", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44u + 24u);
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // The bytes are joined from the highest down, which reads little-endian values on any host.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
  };
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes: 68 - 8 = 60.
  EXPECT_EQ(u32(4), 36u + 24u);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(24), static_cast<std::uint32_t>(Mixer::SampleRate));
  // This field has 16 bits, so the mask drops the two bytes of the next field that u32 reads along
  // with it.
  EXPECT_EQ(u32(22) & 0xffff, 2u) << "stereo";
  EXPECT_EQ(u32(34) & 0xffff, 16u) << "16-bit";
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(u32(40), 24u);
  // Byte 52 is the first byte of the fifth sample, 32767 or 0x7fff; big-endian order would put
  // 0x7f there.
  EXPECT_EQ(static_cast<unsigned char>(bytes[44 + 8]), 0xffu) << "samples are little-endian";
  EXPECT_EQ(wav->FramesWritten(), 6);

  EXPECT_FALSE(engine::WavFileOutput::Open(folder.Path() / "no-such-folder" / "x.wav", error));
  EXPECT_NE(error.find("cannot create"), std::string::npos);
}

// The input begins with the marker of a real Ogg page, so looking at the first four bytes is not
// enough to refuse it.
TEST(VorbisDecoder, BytesThatAreNotVorbisGiveAnError) {
  std::string error;
  EXPECT_FALSE(engine::DecodeVorbis("OggS not really", error));
  EXPECT_EQ(error, "not an Ogg Vorbis stream");
}

}  // namespace
