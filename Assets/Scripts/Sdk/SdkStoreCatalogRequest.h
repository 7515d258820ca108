#pragma once
// The remote catalog refresh's way to the server: the signed-in account, the facade's catalog
// request and the boot sequence's foreground event.
#include "Store/StoreCatalogRequest.h"

namespace quarvel {

class SdkStoreCatalogRequest final : public StoreCatalogRequest {
 public:
  bool IsReady() const override;
  void Send(std::function<void(const std::string& envelopeJson)> completed) override;
  engine::EventSink<> Resumed() override;
};

}  // namespace quarvel
