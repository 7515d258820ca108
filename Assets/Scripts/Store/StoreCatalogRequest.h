#pragma once
// What the remote catalog refresh needs from the SDK side, and nothing more: whether a player is
// signed in, one catalog request, and the foreground event. The SDK layer implements it with
// SdkAccount.IsReady, TrelvoSdkEngine.RequestStoreCatalog and SdkBootstrap.Resumed and installs it
// with StoreRemote::SetRequest; tests install a fake.
#include <functional>
#include <string>

#include "core/Event.h"

namespace quarvel {

class StoreCatalogRequest {
 public:
  virtual ~StoreCatalogRequest() = default;

  // The SDK is up and a player is signed in.
  virtual bool IsReady() const = 0;

  // Asks the server for the catalog. completed runs exactly once, later, on the main thread,
  // with the result envelope text (never inside this call).
  virtual void Send(std::function<void(const std::string& envelopeJson)> completed) = 0;

  // Raised on the main thread when the application returns to the foreground.
  virtual engine::EventSink<> Resumed() = 0;
};

}  // namespace quarvel
