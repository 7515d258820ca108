#pragma once
// A vertical scroll indicator: the rectangle it sits on becomes a handle inside its parent (the
// track) whose length is the visible share of a scroll view's content and whose place is the
// scroll position, so the player sees that a list goes on and how far. The handle hides while
// the content fits its viewport.
#include "core/Component.h"
#include "core/Object.h"

namespace engine {

class ScrollView;

class ScrollIndicator : public Component {
 public:
  ScrollView* Source() const { return source_.Get(); }
  void SetSource(ScrollView* view);
  // Shortest handle, as a share of the track, so that a long list keeps a handle to see.
  static constexpr float MinimumShare = 0.08f;

  // Brings the handle in line with the scroll view now (every frame does it too).
  void Follow();

 protected:
  void OnFrame() override { Follow(); }

 private:
  Ref<ScrollView> source_;
};

}  // namespace engine
