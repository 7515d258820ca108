#pragma once
// Where a screen wants its notices: a free band of that screen, so that a toast never covers
// what it talks about or the screen's title and buttons. A screen holds a lane while it shows;
// toasts anchored at the centre without an offset of their own go to the newest lane held (a
// panel opened over a screen wins until it closes), and to the default place when none is held.
#include <optional>
#include <vector>

#include "core/Math.h"

namespace quarvel {

class ToastLane {
 public:
  // centreOffset: where such toasts sit, from the centre of the screen, in canvas units.
  explicit ToastLane(engine::Vector2 centreOffset);
  ~ToastLane();
  ToastLane(const ToastLane&) = delete;
  ToastLane& operator=(const ToastLane&) = delete;

  // The offset of the newest lane held, or none.
  static std::optional<engine::Vector2> Current();

 private:
  static std::vector<const ToastLane*>& Held();

  engine::Vector2 offset;
};

}  // namespace quarvel
