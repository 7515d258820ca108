#pragma once
// The booster pad: one cell per booster type, in ascending type order, each with its counter.
#include <functional>
#include <map>
#include <memory>

#include "Boosters/BoosterType.h"
#include "core/Component.h"

namespace quarvel {

struct SpriteLibrary;
class UIBoostersPadCell;

class UIBoostersPad : public engine::Component {
 public:
  using ClickCallback = std::function<void(BoosterType)>;

  std::shared_ptr<const quarvel::SpriteLibrary> SpriteLibrary;

  // Gives the j-th booster (by type) the j-th cell under the pad; cells left over are hidden.
  // Nothing without cells.
  void InitAndShow(const std::map<BoosterType, int>& boosters, ClickCallback clickCallback);
  void SetCount(BoosterType type, int count);
  const std::map<BoosterType, UIBoostersPadCell*>& Cells() const { return cells; }

 private:
  void OnCellClicked(UIBoostersPadCell& cell);

  std::map<BoosterType, UIBoostersPadCell*> cells;
  ClickCallback clickCallback;
};

}  // namespace quarvel
