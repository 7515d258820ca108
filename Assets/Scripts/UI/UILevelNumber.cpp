/*
 * Writes the caption when the level index differs from the one last written; without a text
 * nothing is remembered.
 */
#include "UI/UILevelNumber.h"

#include "LevelEngine/LevelProgress.h"
#include "LevelEngine/LevelToLoad.h"
#include "ui/UiText.h"

namespace quarvel {

void UILevelNumber::Refresh() {
  if (!text || shown_ == LevelToLoad::index) return;
  shown_ = LevelToLoad::index;
  text->SetText(LevelProgress::DisplayName(shown_));
}

}  // namespace quarvel
