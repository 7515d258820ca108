#pragma once
// Owns and draws every toast, on an overlay canvas above all screens that lives for the whole
// process (the object "[ToastHost]", kept across scenes, made on first use).
//
// One toast: accepted --> waiting (optional) --> fade-in 0.15 s --> hold 1.6 s (a merge starts it
// again) --> fade-out 0.25 s --> finished. An immediate toast starts at hold. Close, HideAll,
// ClearByKey, replacement (ReplaceOldest, immediate) and a scene change (for toasts that do not
// persist) end it early.
//
// At most MaxVisible toasts show at once, stacked per anchor: the newest at the anchor's offset,
// older ones pushed away from the anchor edge, sliding there by frame-rate independent
// exponential smoothing. Boxes are pooled: no more than MaxVisible are ever built. All times are
// unscaled.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UI/Toast/Toast.h"
#include "core/Component.h"
#include "core/Event.h"
#include "core/Scenes.h"
#include "core/Screen.h"

namespace engine {
class GroupFader;
class Image;
class RectangleTransform;
class UiText;
}  // namespace engine

namespace quarvel {

namespace toast_detail {

// One reusable toast box.
struct View {
  engine::RectangleTransform* rect = nullptr;
  engine::GroupFader* group = nullptr;
  engine::Image* background = nullptr;
  engine::UiText* label = nullptr;
  float targetY = 0;
};

enum class Phase { FadeIn = 0, Hold = 1, FadeOut = 2 };

struct Entry {
  std::string text;
  std::shared_ptr<const ToastOptions> options;
  int mergedValue = 0;
  double lastMergeTime = 0;
  float phaseTime = 0;
  Phase phase = Phase::FadeIn;
  bool finished = false;
  View* view = nullptr;
};

}  // namespace toast_detail

class ToastHost : public engine::Component {
 public:
  using Entry = toast_detail::Entry;
  using View = toast_detail::View;

  static bool HasInstance() { return instance != nullptr; }
  // The host, made if there is none.
  static ToastHost& Instance();

  ToastHandle Enqueue(std::string text, std::shared_ptr<const ToastOptions> options);
  void HideAll();
  void ClearByKey(const std::string& mergeKey);
  void Close(Entry& entry);

  // On screen, oldest first; waiting, in the order they will show.
  const std::vector<std::shared_ptr<Entry>>& Visible() const { return visible; }
  const std::vector<std::shared_ptr<Entry>>& Queued() const { return queued; }
  // Boxes ever built (never more than MaxVisible).
  std::size_t ViewsBuilt() const { return views.size(); }
  engine::RectangleTransform& SafeRoot() const { return *safeRoot; }

 protected:
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Build();
  void Merge(Entry& entry, const std::string& text, const ToastOptions& options, double now);
  void Show(const std::shared_ptr<Entry>& entry);
  View& TakeView();
  void Layout(Entry& entry);
  void Restack(bool snap, const Entry* newest);
  void Recycle(std::shared_ptr<Entry> entry);
  // Removes every visible toast (newest first) and drops every waiting one that matches.
  template <class Match>
  void RemoveWhere(Match match);
  void OnActiveSceneChanged();

  engine::RectangleTransform* safeRoot = nullptr;
  std::vector<std::shared_ptr<Entry>> visible;
  std::vector<std::shared_ptr<Entry>> queued;
  std::vector<View*> pool;
  std::map<std::string, double> lastShownByText;
  engine::ScreenRect lastSafeArea;
  std::vector<std::unique_ptr<View>> views;
  engine::ScopedSubscription<engine::Scene, engine::Scene> sceneChanged;

  static ToastHost* instance;
};

}  // namespace quarvel
