#pragma once
// A subscriber to SDK events: (event name, payload JSON text). Two handlers are equal when they
// call the same member function on the same receiver (or the same free function), so a listener
// can take out its own earlier registration; registering an equal handler twice registers it
// twice.
//
//   TrelvoSdkEngine::OnEvent.Add(SdkEventHandler::Of<&Boot::OnSdkEvent>(this));
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "core/Event.h"

namespace TrelvoSDK {

using SdkEventHandler = engine::Delegate<void(const std::string&, const std::string&)>;

// The registered handlers in order of registration. Every access takes the list's lock; raising
// works on a copy, so a handler may add or remove handlers while it runs.
class SdkEventHandlerList {
 public:
  void Add(const SdkEventHandler& handler);
  // Takes out the first equal registration, if any.
  void Remove(const SdkEventHandler& handler);
  std::vector<SdkEventHandler> Copy() const;
  std::size_t Count() const;
  void Clear();

 private:
  mutable std::mutex lock_;
  std::vector<SdkEventHandler> handlers_;
};

}  // namespace TrelvoSDK
