#include "Sdk/SdkStoreCatalogRequest.h"

#include "Runtime/TrelvoSdkEngine.h"
#include "Sdk/SdkAccount.h"
#include "Sdk/SdkBootstrap.h"

namespace quarvel {

bool SdkStoreCatalogRequest::IsReady() const { return SdkAccount::IsReady(); }

void SdkStoreCatalogRequest::Send(std::function<void(const std::string& envelopeJson)> completed) {
  TrelvoSDK::TrelvoSdkEngine::RequestStoreCatalog(std::move(completed));
}

engine::Event<>& SdkStoreCatalogRequest::Resumed() { return SdkBootstrap::Resumed(); }

}  // namespace quarvel
