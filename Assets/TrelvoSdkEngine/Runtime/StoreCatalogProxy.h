#pragma once
// Waits for the answer to one store-catalog request. The native side answers once, on a thread of
// its own; an answer for another request id is ignored. The completion runs on the main thread.
#include <functional>
#include <string>
#include <string_view>

#include "android/JavaObject.h"

namespace TrelvoSDK {

using StoreCatalogCompleted = std::function<void(const std::string& resultJson)>;

class StoreCatalogProxy final : public engine::JavaProxy {
 public:
  static constexpr std::string_view InterfaceName =
      "com.trelvo.sdk.engine.TrelvoSdkEngineBridge$EngineStoreCatalogCallback";

  StoreCatalogProxy(std::string requestId, StoreCatalogCompleted completed);

  const std::string& RequestId() const { return requestId_; }

 private:
  void OnStoreCatalogResult(const engine::JavaValue& requestId, const engine::JavaValue& resultJson);

  const std::string requestId_;
  const StoreCatalogCompleted completed_;
};

}  // namespace TrelvoSDK
