#include "UI/Toast/Toast.h"

#include <utility>

#include "UI/Kit/UiSkin.h"
#include "UI/Toast/ToastHost.h"
#include "core/Runtime.h"

namespace quarvel {

namespace {

std::vector<ToastRequest>& Pending() {
  static std::vector<ToastRequest> requests;
  return requests;
}

}  // namespace

ToastHandle Toast::Show(std::string text, std::string mergeKey) {
  auto options = std::make_shared<ToastOptions>();
  options->mergeKey = std::move(mergeKey);
  return Show(std::move(text), std::move(options));
}

ToastHandle Toast::Show(std::string text, std::shared_ptr<const ToastOptions> options) {
  if (!options) options = std::make_shared<const ToastOptions>();
  auto& pending = Pending();
  if (pending.size() >= MaxPendingRequests) pending.erase(pending.begin());
  pending.push_back({text, options});
  // Without a runtime (tools, plain unit tests) there is no screen to show it on, and without
  // the skin (content folders of tests) no box to draw it in.
  if (!engine::Runtime::HasCurrent() || !UiSkin::Get()) return {};
  return ToastHost::Instance().Enqueue(std::move(text), std::move(options));
}

void Toast::HideAll() {
  if (ToastHost::HasInstance()) ToastHost::Instance().HideAll();
}

void Toast::ClearByKey(const std::string& mergeKey) {
  if (ToastHost::HasInstance() && !mergeKey.empty()) ToastHost::Instance().ClearByKey(mergeKey);
}

bool ToastHandle::IsActive() const { return entry_ && !entry_->finished; }

void ToastHandle::Close() {
  if (IsActive() && ToastHost::HasInstance()) ToastHost::Instance().Close(*entry_);
}

std::vector<ToastRequest> Toast::TakeRequests() { return std::exchange(Pending(), {}); }

const std::vector<ToastRequest>& Toast::PendingRequests() { return Pending(); }

void Toast::Reset() { Pending().clear(); }

}  // namespace quarvel
