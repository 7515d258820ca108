/*
 * Turns each onEngineEvent call from Java into a queued work item that emits the event when the
 * dispatcher drains.
 */
#include "Runtime/EngineEventProxy.h"

#include <string>

#include "Runtime/EngineMainThreadDispatcher.h"
#include "Runtime/TrelvoSdkEngine.h"

namespace TrelvoSDK {
namespace {

std::string TextOrEmpty(const engine::JavaValue& value) { return value.IsNull() ? std::string() : value.AsString(); }

}  // namespace

EngineEventProxy::EngineEventProxy() : engine::JavaProxy(std::string(InterfaceName)) {
  AddMethod("onEngineEvent", [](const engine::JavaArgs& args) {
    if (args.size() != 2) throw engine::JavaException("onEngineEvent takes (String event, String payloadJson)");
    // Both texts are copied into the closure here, because args is only borrowed and the item runs
    // later.
    EngineMainThreadDispatcher::Enqueue(
        [event = TextOrEmpty(args[0]), payload = TextOrEmpty(args[1])] { TrelvoSdkEngine::Emit(event, payload); });
    return engine::JavaValue();
  });
}

}  // namespace TrelvoSDK
