#pragma once
// Sounds by name, loaded once and shared: "tap" is the clip at resource path "Audio/tap". A name
// that cannot be loaded is reported once (a warning naming it) and stays silent afterwards, so a
// missing file costs one line, not one per tap.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "audio/AudioClip.h"

namespace engine {

class SoundBank {
 public:
  static constexpr std::string_view Folder = "Audio/";

  // The clip of a sound, or null when it cannot be loaded.
  std::shared_ptr<const AudioClip> Get(std::string_view name);

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;  // null: failed
};

}  // namespace engine
