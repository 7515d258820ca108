/*
 * Decides whether a requested toast merges into a live one, shows now, waits or is dropped, then
 * animates the ones on screen. Enqueue takes requests; Show gives an entry a pooled box, Layout
 * sizes that box and Restack works out where it should stand. OnFrame runs the phases, glides the
 * boxes towards those places and moves waiting entries into freed slots. An entry is in `visible`
 * or in `queued`, not both, and a null view is how the other methods tell that it is still
 * waiting.
 */
#include "UI/Toast/ToastHost.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Meta/Inventory.h"
#include "UI/Kit/UiKit.h"
#include "UI/Kit/UiSkin.h"
#include "UI/Toast/ToastConfig.h"
#include "UI/Toast/ToastLane.h"
#include "core/SceneObject.h"
#include "core/Scenes.h"
#include "core/Time.h"
#include "ui/Canvas.h"
#include "ui/GroupFader.h"
#include "ui/Image.h"
#include "ui/RectangleTransform.h"
#include "ui/UiObject.h"
#include "ui/UiText.h"

namespace quarvel {

using toast_detail::Phase;

ToastHost* ToastHost::instance = nullptr;

namespace {

// An offset of its own, else the screen's lane for a toast at the centre, else the default.
engine::Vector2 OffsetOf(const ToastOptions& o) {
  if (o.offset) return *o.offset;
  if (o.anchor == ToastAnchor::Center)
    if (const auto lane = ToastLane::Current()) return *lane;
  return ToastConfig::DefaultOffset(o.anchor);
}

// Serves as both the anchor and the pivot of a box, so an offset runs from the screen edge to the
// box's own matching edge: at the bottom, 240 is the gap below the box whatever its height.
engine::Vector2 AnchorPointOf(ToastAnchor anchor) {
  switch (anchor) {
    case ToastAnchor::Top:
      return {0.5f, 1};
    case ToastAnchor::Bottom:
      return {0.5f, 0};
    default:
      return {0.5f, 0.5f};
  }
}

}  // namespace

ToastHost& ToastHost::Instance() {
  if (!instance) {
    auto& object = engine::CreateUiObject("[ToastHost]", nullptr);
    object.KeepAcrossScenes();
    instance = &object.AddComponent<ToastHost>();
    instance->Build();
  }
  return *instance;
}

void ToastHost::Build() {
  engine::SceneObject& root = Owner();
  UiKit::FitToScreen(root);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.SetSortingOrder(ToastConfig::SortingOrder);
  canvas.Refresh();
  // Toasts never take taps from the screens under them.
  auto& group = root.AddComponent<engine::GroupFader>();
  group.SetBlocksTaps(false);
  group.SetInteractable(false);
  safeRoot = &UiKit::Rect("SafeArea", canvas.Rectangle());
  UiKit::FitSafeArea(*safeRoot);
  lastSafeArea = engine::Screen::SafeArea();
  sceneChanged = engine::ScopedSubscription<engine::Scene, engine::Scene>(
      engine::Scenes::ActiveSceneChanged(), engine::Delegate<void(engine::Scene, engine::Scene)>::Lambda(
                                                [self = engine::Ref<ToastHost>(this)](engine::Scene, engine::Scene) {
                                                  if (self) self->OnActiveSceneChanged();
                                                }));
}

void ToastHost::OnDestroyed() {
  sceneChanged.Reset();
  // Entries can outlive the host through other owners, so they are marked finished before the
  // lists let go of them.
  for (auto& entry : visible) entry->finished = true;
  for (auto& entry : queued) entry->finished = true;
  visible.clear();
  queued.clear();
  // Clearing the pointer makes HasInstance false and lets the next Instance call build a new host.
  if (instance == this) instance = nullptr;
}

// Tries a merge first, then the empty and throttle checks, and only then looks for room. A refusal
// by those checks returns an empty handle; an entry dropped for lack of room returns a handle to
// an entry already finished.
ToastHandle ToastHost::Enqueue(std::string text, std::shared_ptr<const ToastOptions> options) {
  const ToastOptions& o = *options;
  const double now = engine::Time::UnscaledTime();
  if (!o.mergeKey.empty()) {
    const auto sameKey = [&](const std::shared_ptr<Entry>& e) {
      return !e->finished && e->options->mergeKey == o.mergeKey;
    };
    // A toast on screen merges at any age, even while fading out; the time window applies only to
    // waiting ones.
    if (auto it = std::find_if(visible.begin(), visible.end(), sameKey); it != visible.end()) {
      Merge(**it, text, o, now);
      return ToastHandle(*it);
    }
    if (auto it = std::find_if(queued.begin(), queued.end(), sameKey);
        it != queued.end() && now - (*it)->lastMergeTime <= ToastConfig::MergeWindowSeconds) {
      Merge(**it, text, o, now);
      return ToastHandle(*it);
    }
  }
  if (o.mergeText) text = o.mergeText(o.mergeValue);
  if (text.empty()) return {};
  // Only accepted requests renew the time stamp, so a text repeated without pause still gets
  // through now and then: accepted at 10.0 s, refused at 10.2 s, accepted at 10.4 s. Toasts with a
  // key skip this, as merging already keeps them from piling up.
  if (o.mergeKey.empty()) {
    auto last = lastShownByText.find(text);
    if (last != lastShownByText.end() && now - last->second < ToastConfig::ThrottleSeconds) return {};
    lastShownByText[text] = now;
  }
  auto entry = std::make_shared<Entry>();
  entry->text = std::move(text);
  entry->options = std::move(options);
  entry->mergedValue = o.mergeValue;
  entry->lastMergeTime = now;
  const ToastHandle handle(entry);
  // Toasts that are fading out still count here, because they stay in `visible` until they are
  // recycled.
  if (!o.immediate && visible.size() >= ToastConfig::MaxVisible) {
    switch (o.queuePolicy) {
      case ToastQueuePolicy::Queue: {
        if (queued.size() >= ToastConfig::MaxQueued) {
          entry->finished = true;
          return handle;
        }
        // Inserts before the first entry of lower priority, which keeps the queue sorted and equal
        // priorities in order of arrival. With 2, 1, 0 waiting, a new 1 goes between the 1 and the
        // 0.
        auto at = std::find_if(queued.begin(), queued.end(),
                               [&](const std::shared_ptr<Entry>& e) { return e->options->priority < o.priority; });
        queued.insert(at, entry);
        return handle;
      }
      case ToastQueuePolicy::ReplaceOldest:
        // New entries are appended to `visible`, so the front is the oldest. It goes before Show
        // runs, which frees its box for the newcomer and keeps the count within the limit.
        Recycle(visible.front());
        break;
      case ToastQueuePolicy::DropIfFull:
        entry->finished = true;
        return handle;
    }
  } else if (visible.size() >= ToastConfig::MaxVisible) {
    Recycle(visible.front());
  }
  Show(entry);
  return handle;
}

// Folds a repeat into an entry that is showing or waiting. The entry keeps its first options: with
// a mergeText of its own the values add up, so 5 followed by 3 gives the text for 8; without one,
// a new text that is not empty replaces the old.
void ToastHost::Merge(Entry& entry, const std::string& text, const ToastOptions& options, double now) {
  if (entry.options->mergeText) {
    entry.mergedValue = Inventory::SafeAdd(entry.mergedValue, options.mergeValue);
    entry.text = entry.options->mergeText(entry.mergedValue);
  } else if (!text.empty()) {
    entry.text = text;
  }
  entry.lastMergeTime = now;
  // A waiting entry needs no more, as Show reads its text when its turn comes.
  if (!entry.view) return;
  entry.view->label->SetText(entry.text);
  Layout(entry);
  // A toast still fading in goes on and gets its full hold afterwards. One that is holding or
  // fading out returns to full alpha and holds from zero.
  if (entry.phase != Phase::FadeIn) {
    entry.phase = Phase::Hold;
    entry.phaseTime = 0;
    entry.view->group->SetAlpha(1);
  }
  // The new text may have changed the height, which moves the older toasts of the same anchor.
  Restack(false, nullptr);
}

// Hands out a free box, or builds one when the pool is empty. `views` owns the boxes through
// unique_ptr, so the raw pointers in the pool and in entries stay valid when the vector grows.
ToastHost::View& ToastHost::TakeView() {
  if (!pool.empty()) {
    View* view = pool.back();
    pool.pop_back();
    return *view;
  }
  const auto skin = UiSkin::Get();
  auto view = std::make_unique<View>();
  view->background = &UiKit::Image(*safeRoot, "Toast", skin->toastBackground, true);
  view->background->SetTapTarget(false);
  view->rect = &view->background->Rectangle();
  view->group = &view->rect->Owner().AddComponent<engine::GroupFader>();
  view->group->SetBlocksTaps(false);
  view->label = &UiKit::Text(*view->rect, "Text", "", skin->sizeBody, false);
  auto& labelRect = UiKit::Stretch(view->label->Rectangle());
  labelRect.SetOffsets(ToastConfig::Padding, -ToastConfig::Padding);
  view->label->SetMaterial(engine::FontMaterial::Default);
  view->label->SetLineSpacing(ToastConfig::LineSpacing);
  view->label->SetOverflow(engine::TextOverflow::Ellipsis);
  views.push_back(std::move(view));
  return *views.back();
}

void ToastHost::Show(const std::shared_ptr<Entry>& entry) {
  const ToastOptions& o = *entry->options;
  View& view = TakeView();
  view.rect->Owner().SetActive(true);
  view.rect->Owner().SetAsLastSibling();
  entry->view = &view;
  entry->phaseTime = 0;
  entry->phase = o.immediate ? Phase::Hold : Phase::FadeIn;
  view.group->SetAlpha(o.immediate ? 1 : 0);
  // A reused box still has the looks of its last toast, so size and colours are set each time,
  // falling back to the defaults.
  view.label->SetFontSize(o.fontSize.value_or(UiSkin::Get()->sizeBody));
  view.label->SetColor(o.textColor.value_or(ToastConfig::TextColor));
  view.background->SetColor(o.backgroundColor.value_or(ToastConfig::Background));
  view.label->SetText(entry->text);
  // The order matters: Layout measures the label with its font size and text in place, and Restack
  // needs the final height and finds the entry only once it is in `visible`.
  Layout(*entry);
  visible.push_back(entry);
  Restack(true, entry.get());
}

// Sizes the box around its label, on one line if that fits and wrapped otherwise. In an area 1170
// wide at ratio 0.8, the text may take 1170 × 0.8 − 2 × 52 = 832 units. A line of 500 gives a box
// 604 wide; a line of 900 wraps at 832 and fills the full 936.
void ToastHost::Layout(Entry& entry) {
  const ToastOptions& o = *entry.options;
  View& view = *entry.view;
  engine::UiText& label = *view.label;
  const engine::Vector2 area = safeRoot->Size();
  const engine::Vector2 padding = ToastConfig::Padding;
  const float ratio = std::min(o.maxWidthRatio.value_or(ToastConfig::MaxWidthRatio), ToastConfig::MaxWidthRatio);
  const float maxW = area.x * ratio - 2 * padding.x;
  // Wrapping may still be on from an earlier layout of this label, and the one-line width has to
  // be measured without it.
  label.SetWordWrapping(false);
  const float oneLine = std::ceil(label.PreferredWidth());
  float width, height;
  if (oneLine <= maxW) {
    width = oneLine;
    height = label.PreferredHeight();
  } else {
    label.SetWordWrapping(true);
    width = maxW;
    height = label.PreferredHeightAt(maxW);
  }
  const int lines = o.maxLines.value_or(ToastConfig::MaxLines);
  label.SetMaxLines(std::max(lines, 1));
  // The text height is held to the allowed lines at 1.25 times the font size, and to 90% of the
  // area less the padding. At font size 40 and three lines that is at most 150, so the box is at
  // most 210 high.
  height =
      std::min(height, std::min(label.FontSize() * 1.25f * static_cast<float>(lines), area.y * 0.9f - 2 * padding.y));
  const engine::Vector2 point = AnchorPointOf(o.anchor);
  view.rect->SetAnchors(point, point);
  view.rect->SetPivot(point);
  view.rect->SetSizeDelta({width + 2 * padding.x, height + 2 * padding.y});
}

// Sets targets only; OnFrame does the moving. With `snap`, the newest toast is put straight at its
// target so that it doesn't slide in from wherever its pooled box last stood.
void ToastHost::Restack(bool snap, const Entry* newest) {
  for (ToastAnchor anchor : {ToastAnchor::Top, ToastAnchor::Center, ToastAnchor::Bottom}) {
    float s = 0;
    // Walks from newest to oldest, adding up heights and gaps. At the bottom with offset 240 and a
    // newest box 100 high, the next one aims for 240 + 100 + 18 = 358; at the top the sum is
    // subtracted, as y points up.
    for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
      Entry& e = **it;
      if (e.options->anchor != anchor) continue;
      const engine::Vector2 offset = OffsetOf(*e.options);
      e.view->targetY = anchor == ToastAnchor::Top ? offset.y - s : offset.y + s;
      s += e.view->rect->Size().y + ToastConfig::Spacing;
      if (snap && &e == newest) e.view->rect->SetAnchoredPosition({offset.x, e.view->targetY});
    }
  }
}

// Doesn't restack, so a caller that leaves other toasts on screen has to see to that itself.
void ToastHost::Recycle(std::shared_ptr<Entry> entry) {  // by value: callers pass elements of `visible`
  entry->finished = true;
  std::erase(visible, entry);
  if (View* view = std::exchange(entry->view, nullptr)) {
    view->rect->Owner().SetActive(false);
    pool.push_back(view);
  }
}

template <class Match>
void ToastHost::RemoveWhere(Match match) {
  std::erase_if(queued, [&](const std::shared_ptr<Entry>& e) {
    if (!match(*e)) return false;
    e->finished = true;
    return true;
  });
  // Recycle erases from `visible`, so the loop runs over a copy.
  for (auto copy = visible; !copy.empty(); copy.pop_back())
    if (match(*copy.back())) Recycle(copy.back());
}

void ToastHost::HideAll() {
  RemoveWhere([](const Entry&) { return true; });
}

void ToastHost::ClearByKey(const std::string& mergeKey) {
  RemoveWhere([&](const Entry& e) { return e.options->mergeKey == mergeKey; });
}

void ToastHost::OnActiveSceneChanged() {
  RemoveWhere([](const Entry& e) { return !e.options->persistAcrossScenes; });
  Restack(false, nullptr);
}

// Starts the fade-out of a shown toast, while a waiting one is dropped at once. A second call
// during the fade changes nothing, so the fade isn't restarted.
void ToastHost::Close(Entry& entry) {
  if (entry.finished) return;
  if (!entry.view) {
    // Set before the erase, which may release the last owner of `entry`; nothing may touch it
    // after that.
    entry.finished = true;
    std::erase_if(queued, [&](const std::shared_ptr<Entry>& e) { return e.get() == &entry; });
    return;
  }
  if (entry.phase == Phase::FadeOut) return;
  entry.phase = Phase::FadeOut;
  entry.phaseTime = 0;
}

void ToastHost::OnFrame() {
  const float dt = engine::Time::UnscaledDeltaTime();
  if (const engine::ScreenRect area = engine::Screen::SafeArea(); !(area == lastSafeArea)) {
    lastSafeArea = area;
    UiKit::FitSafeArea(*safeRoot);
    // Box sizes depend on the safe area and the stacking depends on box sizes, so the three steps
    // run in this order.
    for (auto& entry : visible) Layout(*entry);
    Restack(false, nullptr);
  }

  bool restack = false;
  // The copy keeps the loop and its entries valid while Recycle erases from `visible`. An entry
  // changes phase at most once a frame, and its time then restarts at zero.
  for (auto copy = visible; !copy.empty(); copy.pop_back()) {
    const std::shared_ptr<Entry>& entry = copy.back();
    Entry& e = *entry;
    e.phaseTime += dt;
    switch (e.phase) {
      case Phase::FadeIn:
        e.view->group->SetAlpha(std::clamp(e.phaseTime / ToastConfig::FadeInSeconds, 0.0f, 1.0f));
        if (e.phaseTime >= ToastConfig::FadeInSeconds) {
          e.phase = Phase::Hold;
          e.phaseTime = 0;
        }
        break;
      case Phase::Hold:
        if (e.phaseTime >= e.options->holdSeconds.value_or(ToastConfig::HoldSeconds)) {
          e.phase = Phase::FadeOut;
          e.phaseTime = 0;
        }
        break;
      case Phase::FadeOut:
        e.view->group->SetAlpha(1 - std::clamp(e.phaseTime / ToastConfig::FadeOutSeconds, 0.0f, 1.0f));
        if (e.phaseTime >= ToastConfig::FadeOutSeconds) {
          Recycle(entry);
          restack = true;
        }
        break;
    }
  }

  // Runs after the phases, so a slot freed in this frame is filled in this frame.
  while (!queued.empty() && visible.size() < ToastConfig::MaxVisible) {
    auto next = queued.front();
    queued.erase(queued.begin());
    Show(next);
    restack = true;
  }
  if (restack) Restack(false, nullptr);

  // y += k · (target − y) with k = 1 − e^(−18·dt): the same glide at any frame rate.
  const float k = std::clamp(1 - std::exp(-18 * dt), 0.0f, 1.0f);
  for (auto& entry : visible) {
    engine::RectangleTransform& rect = *entry->view->rect;
    const float y = rect.AnchoredPosition().y;
    // Only y glides; x is taken afresh from the offset each frame.
    rect.SetAnchoredPosition({OffsetOf(*entry->options).x, y + k * (entry->view->targetY - y)});
  }
}

}  // namespace quarvel
