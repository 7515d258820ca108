#pragma once
// The game's snapshot provider: every operation forwards to CloudSave.
#include <string>

#include "Runtime/TrelvoSdkSnapshotProvider.h"

namespace quarvel {

class QuarvelSnapshotProvider final : public TrelvoSDK::TrelvoSdkSnapshotProvider {
 public:
  std::string BuildSnapshot() override;
  void ApplySnapshot(const std::string& dataJson) override;
  std::string MigrateSnapshot(const std::string& dataJson) override;
  bool HasPersistableData(const std::string& dataJson) override;
};

}  // namespace quarvel
