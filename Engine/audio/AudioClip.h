#pragma once
// A decoded sound: 16-bit samples, interleaved when it has two channels, at its own rate. The
// mixer resamples it to its output rate while it plays, so clips keep the rate they were made at.
//
// Clips load from resource paths like any other content ("Audio/tap" is Audio/tap.ogg under the
// resources folder, Ogg Vorbis):
//
//   auto clip = Resources::Load<AudioClip>("Audio/tap");
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "resources/Resources.h"

namespace engine {

struct AudioClip {
  int sampleRate = 0;
  int channels = 0;  // 1 or 2
  std::vector<std::int16_t> samples;

  long Frames() const { return channels > 0 ? static_cast<long>(samples.size()) / channels : 0; }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0; }
};

// Decodes an Ogg Vorbis file held in memory. Null, with `error` set, when it is not a mono or
// stereo Vorbis stream.
std::shared_ptr<AudioClip> DecodeVorbis(std::string_view bytes, std::string& error);

template <>
struct ResourceLoader<AudioClip> {
  static std::shared_ptr<const AudioClip> Load(std::string_view path);
};

}  // namespace engine
