/*
 * Matches a native catalog answer to its request and hands the text to the stored completion. A
 * matching answer first removes the proxy from the facade's pending list and then queues the
 * completion for the main thread.
 */
#include "Runtime/StoreCatalogProxy.h"

#include "Runtime/EngineMainThreadDispatcher.h"
#include "Runtime/TrelvoSdkEngine.h"

namespace TrelvoSDK {

StoreCatalogProxy::StoreCatalogProxy(std::string requestId, StoreCatalogCompleted completed)
    : engine::JavaProxy(std::string(InterfaceName)),
      requestId_(std::move(requestId)),
      completed_(std::move(completed)) {
  AddMethod("onStoreCatalogResult", [this](const engine::JavaArgs& args) {
    if (args.size() != 2)
      throw engine::JavaException("onStoreCatalogResult takes (String requestId, String resultJson)");
    OnStoreCatalogResult(args[0], args[1]);
    return engine::JavaValue();
  });
}

void StoreCatalogProxy::OnStoreCatalogResult(const engine::JavaValue& requestId, const engine::JavaValue& resultJson) {
  if (requestId.IsNull() || requestId.AsString() != requestId_) return;
  // Taken before the facade lets go of this proxy, which may be its last owner.
  StoreCatalogCompleted completed = completed_;
  TrelvoSdkEngine::ForgetStoreCatalogProxy(this);
  // A null or empty result becomes an empty JSON object, so the completion still runs and gets
  // text it can parse. The queued item owns its copies and does not need this proxy.
  std::string payload = resultJson.IsNull() ? std::string() : resultJson.AsString();
  if (payload.empty()) payload = "{}";
  if (completed)
    EngineMainThreadDispatcher::Enqueue(
        [completed = std::move(completed), payload = std::move(payload)] { completed(payload); });
}

}  // namespace TrelvoSDK
