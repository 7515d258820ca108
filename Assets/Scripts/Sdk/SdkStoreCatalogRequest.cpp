#include "Sdk/SdkStoreCatalogRequest.h"

#include <memory>
#include <utility>

#include "Runtime/TrelvoSdkEngine.h"
#include "Sdk/SdkAccount.h"
#include "Sdk/SdkBootstrap.h"

namespace quarvel {

bool SdkStoreCatalogRequest::IsReady() const { return SdkAccount::IsReady(); }

void SdkStoreCatalogRequest::Send(std::function<void(const std::string& envelopeJson)> completed) {
  // The refresh counts on one answer per request; a native side that answered twice would
  // otherwise run the completion twice.
  auto answered = std::make_shared<bool>(false);
  TrelvoSDK::TrelvoSdkEngine::RequestStoreCatalog(
      [answered, completed = std::move(completed)](const std::string& envelopeJson) {
        if (std::exchange(*answered, true)) return;
        completed(envelopeJson);
      });
}

engine::EventSink<> SdkStoreCatalogRequest::Resumed() { return SdkBootstrap::Resumed(); }

}  // namespace quarvel
