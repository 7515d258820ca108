#pragma once
// Serves the native side's cloud snapshot calls. Each call runs the provider's operation on the
// main thread through a blocking hand-over and waits for it, at most the time limit; a time-out,
// an empty snapshot or a provider failure reaches the native caller as a failure of its call.
// A built snapshot is handed over once the saves it holds are flushed to the disk (DiskSync),
// within the same time limit, so nothing the native side uploads is newer than the disk.
//
// What the main thread computes is kept in state shared with the work item, never on the waiting
// thread's stack: a waiter that timed out may be gone by the time a late item finishes.
#include <memory>
#include <string>
#include <string_view>

#include "Runtime/EngineMainThreadDispatcher.h"
#include "android/JavaObject.h"

namespace TrelvoSDK {

class TrelvoSdkSnapshotProvider;

class SnapshotProxy final : public engine::JavaProxy {
 public:
  static constexpr std::string_view InterfaceName =
      "com.trelvo.sdk.engine.TrelvoSdkEngineBridge$EngineSnapshotProvider";

  explicit SnapshotProxy(std::shared_ptr<TrelvoSdkSnapshotProvider> provider,
                         int timeoutMilliseconds = EngineMainThreadDispatcher::MainThreadDispatchTimeoutMs);

  std::string BuildSnapshot();
  std::string MigrateSnapshot(const std::string& dataJson);
  // Applies dataJson only when the local snapshot is still exactly expectedLocalJson; build,
  // comparison and apply are one main-thread item, so no frame runs in between.
  bool TryApplySnapshot(const std::string& expectedLocalJson, const std::string& dataJson);
  void ApplySnapshot(const std::string& dataJson);
  bool HasPersistableData(const std::string& dataJson);

 private:
  // Runs work on the main thread; throws timeoutMessage when the wait ran out.
  void OnMainThread(WorkItem work, const char* timeoutMessage) const;

  const std::shared_ptr<TrelvoSdkSnapshotProvider> provider_;
  const int timeoutMs_;
};

}  // namespace TrelvoSDK
