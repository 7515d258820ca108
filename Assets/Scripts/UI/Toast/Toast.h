#pragma once
// Short notices: Toast::Show is the one call any screen or service makes to show one.
//
// This is the request side of the toast system. Show records each request, with its options
// kept by reference as the presenter needs them (later merges only contribute their text or
// merge value), in the order made; the toast host takes them with TakeRequests and does the
// merging, throttling, queueing and drawing.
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
  std::string mergeKey;  // toasts with the same non-empty key merge
  int mergeValue = 0;    // what merging adds up
  std::function<std::string(int)> mergeText;  // builds the text from the summed merge value
  int priority = 0;                           // order in the waiting queue, higher first
  ToastQueuePolicy queuePolicy = ToastQueuePolicy::Queue;
  bool immediate = false;
  bool persistAcrossScenes = false;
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
  static void Show(std::string text, std::shared_ptr<const ToastOptions> options = nullptr);

  // The requests made since the last take, oldest first, and forgets them.
  static std::vector<ToastRequest> TakeRequests();
  // The requests not yet taken, oldest first.
  static const std::vector<ToastRequest>& PendingRequests();

  // Forgets every request (test fixtures).
  static void Reset();
};

}  // namespace quarvel
