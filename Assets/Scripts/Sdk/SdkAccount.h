#pragma once
// The account the SDK signed in, for the rest of the game. The purchase backend and the gift-code
// service stamp its id on pending records and compare it when results arrive.
#include <string>
#include <string_view>

#include "core/Event.h"

namespace quarvel {

class SdkAccount {
 public:
  // True once the SDK reported the current sign-in ready.
  static bool IsReady();
  static const std::string& UserId();
  static const std::string& DisplayName();
  // Raised after every SetReady and Clear.
  static engine::EventSink<> Changed();

  static void SetReady(std::string_view userId, std::string_view displayName);
  static void Clear();

  // Back to a fresh process with no subscribers (test fixtures).
  static void Reset();
};

}  // namespace quarvel
