/*
 * Turns a scroll view's content height, viewport height and content offset into vertical anchors
 * for the owner's rectangle, reading them afresh on each Follow, which SetSource also runs at
 * once.
 */
#include "ui/ScrollIndicator.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "ui/Graphic.h"
#include "ui/RectangleTransform.h"
#include "ui/ScrollView.h"

namespace engine {

void ScrollIndicator::SetSource(ScrollView* view) {
  source_ = view;
  Follow();
}

void ScrollIndicator::Follow() {
  RectangleTransform* handle = RectangleOf(Owner());
  const ScrollView* view = source_.Get();
  const RectangleTransform* content = view ? view->Content() : nullptr;
  const RectangleTransform* viewport = view ? view->Viewport() : nullptr;
  if (!handle || !content || !viewport) return;
  const float total = content->Size().y;
  const float visible = viewport->Size().y;
  // The half unit of slack also keeps total - visible, the divisor below, above zero.
  const bool scrolls = total > visible + 0.5f && visible > 0;
  if (Graphic* graphic = Owner().GetComponent<Graphic>()) graphic->SetEnabled(scrolls);
  if (!scrolls) return;
  // Offset 0 shows the top of the content; the handle then touches the track's top.
  const float share = std::max(visible / total, MinimumShare);
  const float progress = std::clamp(content->AnchoredPosition().y / (total - visible), 0.0f, 1.0f);
  // Content 1000, viewport 250, offset 375: share 0.25, progress 0.5, top 0.625, so the handle
  // spans 0.375 to 0.625.
  const float top = 1.0f - (1.0f - share) * progress;
  handle->SetAnchors({0, top - share}, {1, top});
  handle->SetOffsets({0, 0}, {0, 0});
}

}  // namespace engine
