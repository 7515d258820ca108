#pragma once
// The 44-byte header of a 16-bit PCM WAV file, for the recorder and the sound baker.
#include <array>
#include <cstdint>

namespace engine {

std::array<std::uint8_t, 44> WavHeader(int channels, int sampleRate, long frames);

}  // namespace engine
