#include "UI/Toast/Toast.h"

#include <utility>

namespace quarvel {

namespace {

std::vector<ToastRequest>& Pending() {
  static std::vector<ToastRequest> requests;
  return requests;
}

}  // namespace

void Toast::Show(std::string text, std::shared_ptr<const ToastOptions> options) {
  if (!options) options = std::make_shared<const ToastOptions>();
  auto& pending = Pending();
  if (pending.size() >= MaxPendingRequests) pending.erase(pending.begin());
  pending.push_back({std::move(text), std::move(options)});
}

std::vector<ToastRequest> Toast::TakeRequests() { return std::exchange(Pending(), {}); }

const std::vector<ToastRequest>& Toast::PendingRequests() { return Pending(); }

void Toast::Reset() { Pending().clear(); }

}  // namespace quarvel
