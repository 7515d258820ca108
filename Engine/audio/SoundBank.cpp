/*
 * The first request for a name loads its clip through Resources and stores the result, null
 * included, so later requests are answered from the map alone.
 */
#include "audio/SoundBank.h"

#include "core/Log.h"

namespace engine {

std::shared_ptr<const AudioClip> SoundBank::Get(std::string_view name) {
  if (auto found = clips_.find(name); found != clips_.end()) return found->second;
  auto clip = Resources::Load<AudioClip>(std::string(Folder) + std::string(name));
  if (!clip) Log::Warning("[Audio] Sound \"" + std::string(name) + "\" cannot be loaded; it stays silent");
  clips_.emplace(std::string(name), clip);
  return clip;
}

}  // namespace engine
