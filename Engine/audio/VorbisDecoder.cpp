// Ogg Vorbis decoding with stb_vorbis (Debian's libstb-dev), compiled here and nowhere else: its
// implementation defines short macro names that must not leak into other sources.
#include <stb_vorbis.h>

#include <cstdlib>

#include "audio/AudioClip.h"

namespace engine {

// Decodes a whole stream in memory to 16-bit samples, or returns null with error set. The library
// allocates the sample buffer with malloc, so each return after the call must free it.
std::shared_ptr<AudioClip> DecodeVorbis(std::string_view bytes, std::string& error) {
  int channels = 0;
  int rate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &channels, &rate, &decoded);
  // free accepts null, so one branch covers both a negative result and a missing buffer.
  if (frames < 0 || !decoded) {
    error = "not an Ogg Vorbis stream";
    std::free(decoded);
    return nullptr;
  }
  if (channels < 1 || channels > 2 || rate <= 0) {
    error =
        "has " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz; only mono or stereo plays";
    std::free(decoded);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = rate;
  clip->channels = channels;
  // frames counts samples per channel, so 1000 stereo frames copy 2000 interleaved shorts.
  clip->samples.assign(decoded, decoded + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  std::free(decoded);
  return clip;
}

std::shared_ptr<const AudioClip> ResourceLoader<AudioClip>::Load(std::string_view path) {
  auto file = resources_detail::FindFile(path, {".ogg"});
  // A file that is not found or not read gives null without a warning here; a failed decode is
  // reported with its reason.
  if (!file) return nullptr;
  auto bytes = resources_detail::ReadFile(*file);
  if (!bytes) return nullptr;
  std::string error;
  auto clip = DecodeVorbis(*bytes, error);
  if (!clip) resources_detail::WarnUnreadable(path, error);
  return clip;
}

}  // namespace engine
