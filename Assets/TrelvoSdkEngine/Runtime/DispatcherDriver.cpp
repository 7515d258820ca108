#include "Runtime/DispatcherDriver.h"

#include "Runtime/EngineMainThreadDispatcher.h"

namespace TrelvoSDK {

DispatcherDriver::~DispatcherDriver() { EngineMainThreadDispatcher::DriverGone(this); }

void DispatcherDriver::OnFrame() { EngineMainThreadDispatcher::Drain(); }

void DispatcherDriver::OnQuit() { EngineMainThreadDispatcher::CloseAtQuit(); }

void DispatcherDriver::OnDestroyed() { EngineMainThreadDispatcher::DriverGone(this); }

}  // namespace TrelvoSDK
