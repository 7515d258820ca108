// The remote store catalog, answered from the config through the caller's callback.
#include <nlohmann/json.hpp>

#include "EventJson.h"
#include "LocalLog.h"
#include "LocalSdk.h"

namespace nativesdk {

using nlohmann::json;

// The config read here only sets the delay; AnswerCatalog reads it again, so a sign-out during the
// wait gives the "not signed in" answer.
void LocalSdk::RequestStoreCatalog(const std::string& requestId, std::shared_ptr<engine::JavaProxy> callback) {
  const auto config = Config();
  Post([this, requestId, callback] { AnswerCatalog(requestId, callback); }, config ? config->catalogDelayMs : 0);
}

void LocalSdk::AnswerCatalog(const std::string& requestId, const std::shared_ptr<engine::JavaProxy>& callback) {
  // Without a callback the StoreCatalogResult event is left out as well.
  if (!callback) return;
  const auto config = Config();
  json envelope;
  if (!config || !IsSignedIn()) {
    envelope = {{"httpStatus", 0},
                {"code", -1},
                {"message", "not signed in"},
                {"data", json::object()},
                {"error_code", "SDK_NOT_READY"}};
  } else if (config->catalogHttpStatus < 200 || config->catalogHttpStatus > 299) {
    // Statuses 200 to 299 count as success: 299 goes on to the last branch, while 300 or 500 ends
    // here with empty data.
    envelope = {
        {"httpStatus", config->catalogHttpStatus}, {"code", -1}, {"message", "server error"}, {"data", json::object()}};
  } else {
    // The config's text is parsed so that data nests as JSON and not as a quoted string.
    envelope = {{"httpStatus", config->catalogHttpStatus},
                {"code", 0},
                {"message", "ok"},
                {"data", json::parse(config->catalogDataJson)}};
  }
  // Emit logs its own delivery failure, so the callback below is still tried.
  Emit("StoreCatalogResult", Dump({{"requestId", requestId}, {"httpStatus", envelope["httpStatus"]}}));
  try {
    callback->Invoke("onStoreCatalogResult", {requestId, Dump(envelope)});
  } catch (const std::exception& e) {
    LogError(std::string("catalog answer not delivered: ") + e.what());
  }
}

}  // namespace nativesdk
