#pragma once
// Fetches the store catalog from the server and hands it to the catalog service.
//
// It asks when the SDK becomes ready (Prefetch), whenever the shop opens, and when the game
// returns to the foreground with the shop open and the last request a minute old or more. One
// request is in flight at a time; a trigger meanwhile is dropped, not queued.
//
//   idle --trigger while ready--> in flight --success--> idle (catalog handed over)
//                                     | failure, retryable, attempt < 2
//                                     v
//                  waiting RetryDelays[attempt] s of real time (still in flight) --> sent again
//   any failure that is not retried --> idle;  ResetForColdStart --> idle at once
//
// A generation counter, bumped by every cold-start reset, makes completions and scheduled
// retries from before a log-out or restart do nothing.
//
// Main thread only; retries are scheduled on the frame loop's real-time delayed calls.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Store/StoreCatalogRequest.h"

namespace quarvel {

class StoreRemote {
 public:
  static constexpr float ResumeRefreshSeconds = 60.0f;
  static constexpr std::array<float, 2> RetryDelays = {1.0f, 2.0f};

  // Set by the shop panel while it is open.
  static bool ShopVisible;

  static std::int32_t Generation();
  static bool InFlight();
  // Real seconds since start of the last send; -999 before the first.
  static float LastRequestAt();

  // Installs how requests reach the server and listens to its foreground event; null removes it
  // (no request is sent without one, as without a signed-in player).
  static void SetRequest(std::shared_ptr<StoreCatalogRequest> request);

  static void Prefetch();
  static void OnShopOpened();
  static void ResetForColdStart();

  // The completion of the request of generation gen, sent as attempt (0 to 2).
  static void OnResult(std::int32_t gen, int attempt, const std::string& envelopeJson);

  // The catalog text of a successful envelope, re-serialized compactly, or none and the error.
  static std::optional<std::string> ReadEnvelope(std::string_view envelopeJson, std::string& error);

  // Whether a failed attempt with this error is tried again: network errors and 5xx statuses.
  static bool IsRetryable(std::string_view error);

  // Back to a fresh process, without a request (test fixtures).
  static void Reset();

 private:
  static void OnResumed();
  static void Request();
  static void Send(std::int32_t gen, int attempt);
};

}  // namespace quarvel
