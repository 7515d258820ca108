/*
 * Guards a plain vector of subscribers with one mutex, turning away empty handlers on entry.
 */
#include "Runtime/SdkEventHandler.h"

#include <algorithm>

namespace TrelvoSDK {

void SdkEventHandlerList::Add(const SdkEventHandler& handler) {
  if (!handler) return;
  std::lock_guard guard(lock_);
  handlers_.push_back(handler);
}

void SdkEventHandlerList::Remove(const SdkEventHandler& handler) {
  std::lock_guard guard(lock_);
  auto it = std::find(handlers_.begin(), handlers_.end(), handler);
  if (it != handlers_.end()) handlers_.erase(it);
}

// The lock is released on return, so a handler called from the copy can use Add or Remove without
// deadlocking on the non-recursive mutex.
std::vector<SdkEventHandler> SdkEventHandlerList::Copy() const {
  std::lock_guard guard(lock_);
  return handlers_;
}

std::size_t SdkEventHandlerList::Count() const {
  std::lock_guard guard(lock_);
  return handlers_.size();
}

void SdkEventHandlerList::Clear() {
  std::lock_guard guard(lock_);
  handlers_.clear();
}

}  // namespace TrelvoSDK
