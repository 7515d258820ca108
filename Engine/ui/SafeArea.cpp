/*
 * Turns the screen's safe rectangle into anchors, on activation and again on each RefreshSafeAreas
 * pass over a list of the active components. Refresh compares the area and screen size with the
 * last ones seen, so an unchanged screen costs no write.
 */
#include "ui/SafeArea.h"

#include <algorithm>
#include <vector>

#include "core/SceneObject.h"
#include "ui/RectangleTransform.h"

namespace engine {
namespace {
std::vector<SafeArea*>& Active() {
  static std::vector<SafeArea*> all;
  return all;
}
}  // namespace

void SafeArea::Fit(RectangleTransform& rt) {
  const auto width = static_cast<float>(Screen::Width());
  const auto height = static_cast<float>(Screen::Height());
  if (width <= 0 || height <= 0) return;
  const ScreenRect safe = Screen::SafeArea();
  // On a 1000 x 2000 screen, a safe area with y 100 and height 1800 gives vertical anchors 0.05
  // and 0.95.
  rt.SetAnchors({safe.x / width, safe.y / height}, {(safe.x + safe.width) / width, (safe.y + safe.height) / height});
  rt.SetOffsets({0, 0}, {0, 0});
}

void SafeArea::Refresh() {
  const ScreenRect area = Screen::SafeArea();
  if (area == lastArea_ && Screen::Width() == lastWidth_ && Screen::Height() == lastHeight_) return;
  lastArea_ = area;
  lastWidth_ = Screen::Width();
  lastHeight_ = Screen::Height();
  RectangleTransform* rt = RectangleOf(Owner());
  if (!rt) rt = &Owner().ReplaceTransform<RectangleTransform>();
  Fit(*rt);
}

void SafeArea::OnActivated() {
  Active().push_back(this);
  // No real width equals -1, so Refresh fits again even if the screen is unchanged.
  lastWidth_ = -1;
  Refresh();
}

void SafeArea::OnDeactivated() {
  auto& all = Active();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

SafeArea::~SafeArea() { OnDeactivated(); }

void RefreshSafeAreas() {
  // Looping over a copy keeps the iterators valid if a refresh changes the list.
  const std::vector<SafeArea*> all = Active();
  for (SafeArea* s : all) s->Refresh();
}

}  // namespace engine
