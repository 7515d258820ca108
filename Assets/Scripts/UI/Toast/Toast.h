#pragma once
// Short notices: Toast::Show is the one call any screen or service makes to show one.
//
// Show hands the request to the toast host (ToastHost.h, made on first use), which merges,
// throttles, queues and draws it, and returns a handle to the toast. The options are kept by
// reference: a later merge only contributes its text or merge value. Every request is also
// recorded, in the order made, so that tests and tools can read what was asked for.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"

namespace quarvel {

enum class ToastAnchor { Top = 0, Center = 1, Bottom = 2 };

enum class ToastQueuePolicy { Queue = 0, ReplaceOldest = 1, DropIfFull = 2 };

// One call's options; absent optional fields fall back to the toast configuration or the skin.
struct ToastOptions {
  std::optional<float> holdSeconds;
  ToastAnchor anchor = ToastAnchor::Center;
  std::optional<engine::Vector2> offset;
  std::optional<float> maxWidthRatio;
  std::optional<int> maxLines;
  std::optional<float> fontSize;
  std::optional<engine::Color> backgroundColor;
  std::optional<engine::Color> textColor;
  std::string mergeKey;                       // toasts with the same non-empty key merge
  int mergeValue = 0;                         // what merging adds up
  std::function<std::string(int)> mergeText;  // builds the text from the summed merge value
  int priority = 0;                           // order in the waiting queue, higher first
  ToastQueuePolicy queuePolicy = ToastQueuePolicy::Queue;
  bool immediate = false;
  bool persistAcrossScenes = false;
};

namespace toast_detail {
struct Entry;
}

// One toast as its caller holds it. A refused toast's handle is never active.
class ToastHandle {
 public:
  ToastHandle() = default;
  explicit ToastHandle(std::shared_ptr<toast_detail::Entry> entry) : entry_(std::move(entry)) {}
  // Waiting or on screen.
  bool IsActive() const;
  // A waiting toast is dropped; a toast on screen starts fading out (unless it is already).
  void Close();
  const std::shared_ptr<toast_detail::Entry>& Entry() const { return entry_; }

 private:
  std::shared_ptr<toast_detail::Entry> entry_;
};

struct ToastRequest {
  std::string text;
  std::shared_ptr<const ToastOptions> options;
};

class Toast {
 public:
  // Requests that nobody takes are dropped oldest first past this many, so a process without
  // a toast host does not grow without bound.
  static constexpr std::size_t MaxPendingRequests = 64;

  // Null options stand for a fresh ToastOptions with its defaults.
  static ToastHandle Show(std::string text, std::shared_ptr<const ToastOptions> options = nullptr);
  // The default options with only a merge key: how most services show their notices.
  static ToastHandle Show(std::string text, std::string mergeKey);
  // Drops every waiting toast and removes every visible one at once (no fade).
  static void HideAll();
  // The same for the toasts of one merge key; nothing for an empty key.
  static void ClearByKey(const std::string& mergeKey);

  // The requests made since the last take, oldest first, and forgets them.
  static std::vector<ToastRequest> TakeRequests();
  // The requests not yet taken, oldest first.
  static const std::vector<ToastRequest>& PendingRequests();

  // Forgets every recorded request (test fixtures).
  static void Reset();
};

}  // namespace quarvel
