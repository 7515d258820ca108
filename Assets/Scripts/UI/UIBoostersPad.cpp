/*
 * Pairs boosters with the cells found under the pad and uses that pairing to route counts to cells
 * and clicks back to booster types.
 */
#include "UI/UIBoostersPad.h"

#include "UI/SpriteLibrary.h"
#include "UI/UIBoostersPadCell.h"
#include "core/SceneObject.h"

namespace quarvel {

void UIBoostersPad::InitAndShow(const std::map<BoosterType, int>& boosters, ClickCallback callback) {
  const std::vector<UIBoostersPadCell*> found = Owner().GetComponentsInChildren<UIBoostersPadCell>(true);
  if (found.empty()) return;
  clickCallback = std::move(callback);
  cells.clear();
  std::size_t next = 0;
  for (const auto& [type, count] : boosters) {
    // The map runs in ascending type order, so with five boosters and three cells the two highest
    // types get none.
    if (next == found.size()) break;
    UIBoostersPadCell& cell = *found[next++];
    const auto icon = SpriteLibrary ? SpriteLibrary->GetSpriteByBoosterType(type) : nullptr;
    // The cell keeps this callback, so it checks its Ref in case the pad is gone by the time of a
    // click.
    cell.Build(icon, count, [self = engine::Ref<UIBoostersPad>(this)](UIBoostersPadCell& clicked) {
      if (self) self->OnCellClicked(clicked);
    });
    cells[type] = &cell;
  }
  for (; next < found.size(); ++next) found[next]->Owner().SetActive(false);
}

void UIBoostersPad::OnCellClicked(UIBoostersPadCell& cell) {
  for (const auto& [type, c] : cells)
    if (c == &cell) {
      if (clickCallback) clickCallback(type);
      return;
    }
}

void UIBoostersPad::SetCount(BoosterType type, int count) {
  // A type that got no cell is ignored.
  if (auto it = cells.find(type); it != cells.end()) it->second->SetCount(count);
}

}  // namespace quarvel
