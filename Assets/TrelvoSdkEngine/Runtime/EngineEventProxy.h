#pragma once
// Receives the native side's events on its threads and queues each for the main thread, where
// TrelvoSdkEngine::Emit fans it out to the handlers in the order the native side sent them.
#include <string_view>

#include "android/JavaObject.h"

namespace TrelvoSDK {

class EngineEventProxy final : public engine::JavaProxy {
 public:
  static constexpr std::string_view InterfaceName = "com.trelvo.sdk.engine.TrelvoSdkEngineBridge$EngineEventListener";

  EngineEventProxy();
};

}  // namespace TrelvoSDK
