/*
 * Passes the SDK's snapshot calls straight to CloudSave and keeps no state of its own;
 * SdkBootstrap::StartSdk creates one and hands it to the SDK before calling Bootstrap.
 */
#include "Sdk/QuarvelSnapshotProvider.h"

#include "Sdk/CloudSave.h"

namespace quarvel {

std::string QuarvelSnapshotProvider::BuildSnapshot() { return CloudSave::BuildSnapshot(); }
void QuarvelSnapshotProvider::ApplySnapshot(const std::string& dataJson) { CloudSave::ApplySnapshot(dataJson); }
std::string QuarvelSnapshotProvider::MigrateSnapshot(const std::string& dataJson) {
  return CloudSave::MigrateSnapshot(dataJson);
}
bool QuarvelSnapshotProvider::HasPersistableData(const std::string& dataJson) {
  return CloudSave::HasPersistableData(dataJson);
}

}  // namespace quarvel
