#pragma once
// The level's boosters: how many free (level-granted) boosters are left in this level.
//
// Only the counts live here so far; the booster pad, using and buying the magnet join them
// with the magnet booster itself.
#include <map>

#include "Boosters/BoosterType.h"
#include "core/Component.h"

namespace quarvel {

class PlayerBoosters : public engine::Component {
 public:
  using BoosterMap = std::map<BoosterType, int>;

  // Free boosters left per type; always holds MAGNET after Init.
  const BoosterMap& Boosters() const { return boosters; }
  // Free boosters of that type (0 when absent).
  int Free(BoosterType type) const;

  // Takes the level's free boosters.
  void Init(const BoosterMap& levelBoosters);

 private:
  BoosterMap boosters;
};

}  // namespace quarvel
