#pragma once
// Turns the host's state into a cloud snapshot and back. The SDK layer calls these on the engine's
// main thread only (the snapshot proxy hands the native side's calls over).
#include <string>

namespace TrelvoSDK {

class TrelvoSdkSnapshotProvider {
 public:
  virtual ~TrelvoSdkSnapshotProvider() = default;

  // The current local state as snapshot JSON.
  virtual std::string BuildSnapshot() = 0;
  // Replaces the local state by the snapshot.
  virtual void ApplySnapshot(const std::string& dataJson) = 0;
  // Brings an older snapshot to the current schema; unchanged by default.
  virtual std::string MigrateSnapshot(const std::string& dataJson) { return dataJson; }
  // Whether the snapshot holds data worth keeping; false by default.
  virtual bool HasPersistableData(const std::string& /*dataJson*/) { return false; }
};

}  // namespace TrelvoSDK
