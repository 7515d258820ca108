/*
 * Drives the catalog download through the installed request object. Triggers pass through Request,
 * which admits one at a time; Send stamps the time and ties the completion to its generation and
 * attempt; OnResult hands the data to StoreCatalogService, schedules a retry or gives up. The
 * in-flight flag stays set across the retry waits, so each path that ends a request has to clear
 * it.
 */
#include "Store/StoreRemote.h"

#include <charconv>

#include "Json/InvariantText.h"
#include "Json/MiniJson.h"
#include "Store/StoreCatalogService.h"
#include "core/Log.h"
#include "core/Time.h"
#include "tween/Tweens.h"

namespace quarvel {

namespace {

// Far enough back that the first resume check passes: at 5 s of run time the gap is 1004 s, above
// the 60 needed.
constexpr float NeverRequested = -999.0f;

struct State {
  std::shared_ptr<StoreCatalogRequest> request;
  bool inFlight = false;
  std::int32_t generation = 0;
  float lastRequestAt = NeverRequested;
};

State& S() {
  static State state;
  return state;
}

// The entire text must be a number that fits an int: "503" passes, while "503x", an empty text and
// an overflowing value fail.
bool IsWholeNumber(std::string_view text, int& number) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number);
  return error == std::errc() && at == end && !text.empty();
}

}  // namespace

bool StoreRemote::ShopVisible = false;

std::int32_t StoreRemote::Generation() { return S().generation; }
bool StoreRemote::InFlight() { return S().inFlight; }
float StoreRemote::LastRequestAt() { return S().lastRequestAt; }

void StoreRemote::SetRequest(std::shared_ptr<StoreCatalogRequest> request) {
  const auto onResumed = engine::Event<>::Handler::Of<&StoreRemote::OnResumed>();
  // The handler must leave the old request's event before the pointer to it is replaced.
  if (S().request) S().request->Resumed().Remove(onResumed);
  S().request = std::move(request);
  if (S().request) S().request->Resumed().Resubscribe(onResumed);
}

void StoreRemote::Reset() {
  SetRequest(nullptr);
  ShopVisible = false;
  S() = State();
}

void StoreRemote::Prefetch() { Request(); }

void StoreRemote::OnShopOpened() { Request(); }

void StoreRemote::ResetForColdStart() {
  S().inFlight = false;
  // Completions and delayed retries carry the old number, so they fail their generation check from
  // here on.
  ++S().generation;
  S().lastRequestAt = NeverRequested;
}

// Retries also move the last send time: after a send at 100 s, a resume at 150 s does nothing and
// one at 160 s asks again.
void StoreRemote::OnResumed() {
  const float now = static_cast<float>(engine::Time::RealTimeSinceStartup());
  if (ShopVisible && now - S().lastRequestAt >= ResumeRefreshSeconds) Request();
}

void StoreRemote::Request() {
  if (S().inFlight || !S().request || !S().request->IsReady()) return;
  S().inFlight = true;
  Send(S().generation, 0);
}

void StoreRemote::Send(std::int32_t gen, int attempt) {
  if (!S().request) {
    // The request went away while a retry waited: nothing can complete this attempt.
    S().inFlight = false;
    return;
  }
  S().lastRequestAt = static_cast<float>(engine::Time::RealTimeSinceStartup());
  S().request->Send([gen, attempt](const std::string& envelopeJson) { OnResult(gen, attempt, envelopeJson); });
}

void StoreRemote::OnResult(std::int32_t gen, int attempt, const std::string& envelopeJson) {
  // Checked before the flag is touched, so a stale completion cannot clear the in-flight mark of a
  // newer request.
  if (gen != S().generation) return;
  std::string error;
  if (const std::optional<std::string> data = ReadEnvelope(envelopeJson, error)) {
    // Cleared before the handover, because Changed handlers run inside it and may trigger a new
    // request. A catalog the service rejects is not fetched again here.
    S().inFlight = false;
    StoreCatalogService::ApplyRemoteData(*data);
    return;
  }
  engine::Log::Warning("[Store] remote catalog unavailable: " + error);
  // Attempt 0 is followed by a 1 s wait and attempt 1 by 2 s; attempt 2 has no delay left, so at
  // most three sends are made.
  if (IsRetryable(error) && attempt < static_cast<int>(RetryDelays.size())) {
    engine::Tweens::DelayedCall(RetryDelays[static_cast<std::size_t>(attempt)], [gen, attempt] {
      if (gen == S().generation) Send(gen, attempt + 1);
    });
    return;
  }
  S().inFlight = false;
}

std::optional<std::string> StoreRemote::ReadEnvelope(std::string_view envelopeJson, std::string& error) {
  JsonValue root;
  if (!MiniJson::TryParse(envelopeJson, root) || !root.IsObject()) {
    error = "BAD_ENVELOPE";
    return std::nullopt;
  }
  const JsonValue* errorCodeValue = root.Find("error_code");
  const std::string errorCode = errorCodeValue ? ValueText(*errorCodeValue) : "";
  const JsonValue* httpStatus = root.Find("httpStatus");
  // A missing or non-integer status counts as 0, which the range check below turns into "HTTP/0".
  const std::int64_t status = httpStatus != nullptr && httpStatus->IsInteger() ? httpStatus->AsInteger() : 0;
  const std::string statusText = std::to_string(status);
  const JsonValue* code = root.Find("code");
  const JsonValue* data = root.Find("data");
  // The first failing check names the error, and the status is appended for IsRetryable to read
  // back.
  if (!errorCode.empty()) {
    error = errorCode + "/" + statusText;
  } else if (status < 200 || status > 299) {
    error = "HTTP/" + statusText;
  } else if (code == nullptr || !code->IsInteger() || code->AsInteger() != 0) {
    error = "CODE/" + statusText;
  } else if (data == nullptr || !data->IsObject()) {
    error = "NO_DATA/" + statusText;
  } else {
    error.clear();
    return MiniJson::Serialize(*data);
  }
  return std::nullopt;
}

bool StoreRemote::IsRetryable(std::string_view error) {
  if (error.empty()) return false;
  if (error.starts_with("NETWORK_ERROR")) return true;
  // The last slash is used, as the server's error code may itself contain one. "HTTP/503" is
  // retried; "HTTP/404" and "BAD_ENVELOPE" are not.
  const std::size_t slash = error.rfind('/');
  int status = 0;
  if (slash == std::string_view::npos || !IsWholeNumber(error.substr(slash + 1), status)) return false;
  // These prefixes win over the status: "UNAUTHORIZED/500" is final.
  return status >= 500 && status <= 599 && !error.starts_with("UNAUTHORIZED") && !error.starts_with("STORE_HTTP_403") &&
         !error.starts_with("STORE_HTTP_404");
}

}  // namespace quarvel
