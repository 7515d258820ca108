#include "Boosters/PlayerBoosters.h"

namespace quarvel {

int PlayerBoosters::Free(BoosterType type) const {
  auto it = boosters.find(type);
  return it == boosters.end() ? 0 : it->second;
}

void PlayerBoosters::Init(const BoosterMap& levelBoosters) {
  boosters = levelBoosters;
  boosters.try_emplace(BoosterType::MAGNET, 0);
}

}  // namespace quarvel
