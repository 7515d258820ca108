#pragma once
// The component that drains the SDK dispatcher's queue once every frame. It lives on the scene
// object "TrelvoSdkDispatcher", which survives scene changes.
#include <string_view>

#include "core/Component.h"

namespace TrelvoSDK {

class DispatcherDriver final : public engine::Component {
 public:
  static constexpr std::string_view ObjectName = "TrelvoSdkDispatcher";

  ~DispatcherDriver() override;

 protected:
  void OnFrame() override;
  void OnDestroyed() override;
  // The main loop has ended: see EngineMainThreadDispatcher::CloseAtQuit.
  void OnQuit() override;
};

}  // namespace TrelvoSDK
