// Cloud saves: the sync at bootstrap, dirty marks, uploads and the local checkpoint.
#include <fmt/format.h>

#include "EventJson.h"
#include "LocalLog.h"
#include "LocalSdk.h"

namespace nativesdk {

// The cloud copy replaces the local state at start-up unless the local state has changes the
// cloud lacks (then the local state is uploaded) or the cloud copy holds nothing worth keeping.
void LocalSdk::SyncCloudAtBootstrap(const Account& account) {
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    if (!snapshotProvider_) return;
    server = server_;
  }
  try {
    const auto cloud = server->CloudSnapshot(account.userId);
    if (server->IsCloudDirty(account.userId) || !cloud) {
      Upload("bootstrap");
      return;
    }
    if (!CallProvider("hasPersistableData", {*cloud}).AsBool()) {
      Upload("bootstrap");
      return;
    }
    const std::string local = CallProvider("buildSnapshot", {}).AsString();
    if (local == *cloud) {
      Emit("CloudSyncStateChanged", Dump({{"state", "in_sync"}}));
      return;
    }
    const std::string migrated = CallProvider("migrateSnapshot", {*cloud}).AsString();
    const bool applied = CallProvider("tryApplySnapshot", {local, migrated}).AsBool();
    LogInfo(applied ? "cloud snapshot restored" : "local state changed meanwhile; cloud snapshot not applied");
    Emit("CloudSyncStateChanged", Dump({{"state", applied ? "restored" : "restore_skipped"}}));
  } catch (const std::exception& e) {
    LogWarning(std::string("cloud sync at bootstrap failed: ") + e.what());
    Emit("CloudSyncStateChanged", Dump({{"state", "failed"}, {"message", e.what()}}));
  }
}

void LocalSdk::SetSnapshotProvider(std::shared_ptr<engine::JavaProxy> provider) {
  std::lock_guard guard(mutex_);
  snapshotProvider_ = std::move(provider);
}

void LocalSdk::MarkCloudDirty(const std::string& reason) {
  const auto config = Config();
  if (!config) return;
  bool queue = false;
  {
    std::lock_guard guard(mutex_);
    queue = !deferredUploadQueued_;
    deferredUploadQueued_ = true;
  }
  Post([this, reason] {
    const auto account = SignedInAccount();
    std::shared_ptr<LocalServer> server;
    {
      std::lock_guard guard(mutex_);
      server = server_;
    }
    if (account) server->SetCloudDirty(account->userId, true);
    Emit("CloudSyncStateChanged", Dump({{"state", "dirty"}, {"reason", reason}}));
  });
  // One deferred upload covers every change marked before it runs.
  if (queue)
    Post(
        [this, reason] {
          {
            std::lock_guard guard(mutex_);
            deferredUploadQueued_ = false;
          }
          Upload(reason);
        },
        config->cloudDeferredUploadMs);
}

void LocalSdk::SaveCloudNow(const std::string& reason) {
  Post([this, reason] { Upload(reason); });
}

void LocalSdk::Upload(const std::string& reason) {
  const auto account = SignedInAccount();
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    if (!snapshotProvider_ || !account) return;
    server = server_;
  }
  try {
    const std::string snapshot = CallProvider("buildSnapshot", {}).AsString();
    server->StoreCloudSnapshot(account->userId, snapshot);
    server->SetCloudDirty(account->userId, false);
    LogInfo(fmt::format("cloud snapshot uploaded ({}, {} bytes)", reason, snapshot.size()));
    Emit("CloudSyncStateChanged", Dump({{"state", "uploaded"}, {"reason", reason}}));
  } catch (const std::exception& e) {
    // The change stays marked, so the next upload or start-up sends it.
    server->SetCloudDirty(account->userId, true);
    LogWarning(std::string("cloud upload failed: ") + e.what());
    Emit("CloudSyncStateChanged", Dump({{"state", "failed"}, {"reason", reason}, {"message", e.what()}}));
  }
}

bool LocalSdk::CheckpointCloudLocal() {
  try {
    const std::string snapshot = CallProvider("buildSnapshot", {}).AsString();
    std::lock_guard guard(mutex_);
    localCheckpoint_ = snapshot;
    return true;
  } catch (const std::exception& e) {
    LogWarning(std::string("local checkpoint failed: ") + e.what());
    return false;
  }
}

std::optional<std::string> LocalSdk::GetCachedRemoteSnapshot() {
  const auto account = SignedInAccount();
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    server = server_;
  }
  if (!account || !server) return std::nullopt;
  return server->CloudSnapshot(account->userId);
}

}  // namespace nativesdk
