/*
 * Keeps the living lanes in one shared list in order of construction, so the last element is the
 * newest.
 */
#include "UI/Toast/ToastLane.h"

#include <algorithm>

namespace quarvel {

std::vector<const ToastLane*>& ToastLane::Held() {
  static std::vector<const ToastLane*> held;
  return held;
}

ToastLane::ToastLane(engine::Vector2 centreOffset) : offset(centreOffset) { Held().push_back(this); }

// Erases by address, so lanes may end in any order.
ToastLane::~ToastLane() { std::erase(Held(), this); }

std::optional<engine::Vector2> ToastLane::Current() {
  if (Held().empty()) return std::nullopt;
  return Held().back()->offset;
}

}  // namespace quarvel
