// Cloud saves: the sync at bootstrap and before a sign-out, dirty marks, uploads and the local
// checkpoint.
#include <fmt/format.h>

#include "EventJson.h"
#include "LocalLog.h"
#include "LocalSdk.h"

namespace nativesdk {

// Which way the account's copies go. The cloud copy replaces the local state unless the local
// state has changes the cloud lacks: a local snapshot other than the one of the last sync (or,
// before any sync point was kept, a dirty mark). A local record without progress (a fresh one
// after a log-out or after unreadable save files) never goes over a cloud copy that has some.
LocalSdk::SyncStep LocalSdk::ChooseSync(const LocalServer& server, const std::string& userId, const std::string& local,
                                        const std::optional<std::string>& cloud) {
  if (!cloud || !CallProvider("hasPersistableData", {*cloud}).AsBool()) return SyncStep::Upload;
  if (local == *cloud) return SyncStep::InSync;
  if (!CallProvider("hasPersistableData", {local}).AsBool()) return SyncStep::Restore;
  const auto last = server.LastSync(userId);
  if (!last) return server.IsCloudDirty(userId) ? SyncStep::Upload : SyncStep::Restore;
  if (LocalServer::Fingerprint(local) != last->local) return SyncStep::Upload;
  return LocalServer::Fingerprint(*cloud) == last->cloud ? SyncStep::InSync : SyncStep::Restore;
}

void LocalSdk::SyncCloudAtBootstrap(const Account& account) {
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    if (!snapshotProvider_) return;
    server = server_;
  }
  try {
    const auto cloud = server->CloudSnapshot(account.userId);
    const std::string local = CallProvider("buildSnapshot", {}).AsString();
    switch (ChooseSync(*server, account.userId, local, cloud)) {
      case SyncStep::Upload:
        Upload("bootstrap");
        return;
      case SyncStep::InSync:
        server->SetLastSync(account.userId, local, *cloud);
        Emit("CloudSyncStateChanged", Dump({{"state", "in_sync"}}));
        return;
      case SyncStep::Restore:
        break;
    }
    const std::string migrated = CallProvider("migrateSnapshot", {*cloud}).AsString();
    const bool applied = CallProvider("tryApplySnapshot", {local, migrated}).AsBool();
    if (applied) server->SetLastSync(account.userId, CallProvider("buildSnapshot", {}).AsString(), *cloud);
    LogInfo(applied ? "cloud snapshot restored" : "local state changed meanwhile; cloud snapshot not applied");
    Emit("CloudSyncStateChanged", Dump({{"state", applied ? "restored" : "restore_skipped"}}));
  } catch (const std::exception& e) {
    LogWarning(std::string("cloud sync at bootstrap failed: ") + e.what());
    Emit("CloudSyncStateChanged", Dump({{"state", "failed"}, {"message", e.what()}}));
  }
}

// Main thread, before the game resets its local record for the next account: whatever the
// cloud lacks goes up now (a deferred upload still waiting would find no account), and the
// device forgets its sync point, so the next sign-in of the account restores its cloud copy.
void LocalSdk::UploadBeforeSignOut(const Account& account) {
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    if (!snapshotProvider_) return;
    server = server_;
  }
  try {
    const std::string local = CallProvider("buildSnapshot", {}).AsString();
    if (ChooseSync(*server, account.userId, local, server->CloudSnapshot(account.userId)) == SyncStep::Upload) {
      server->StoreCloudSnapshot(account.userId, local);
      LogInfo(fmt::format("cloud snapshot uploaded (sign_out, {} bytes)", local.size()));
    }
  } catch (const std::exception& e) {
    LogWarning(std::string("cloud upload before sign-out failed: ") + e.what());
  }
  server->SetCloudDirty(account.userId, false);
  server->ForgetLastSync(account.userId);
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
  {
    // One queued upload covers every change saved before it runs (a win saves twice).
    std::lock_guard guard(mutex_);
    if (immediateUploadQueued_) return;
    immediateUploadQueued_ = true;
  }
  Post([this, reason] {
    {
      std::lock_guard guard(mutex_);
      immediateUploadQueued_ = false;
    }
    Upload(reason);
  });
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
    // Signed out while the snapshot was built: it may already be the next account's record.
    if (SignedInAccount().value_or(Account{}).userId != account->userId) return;
    server->StoreCloudSnapshot(account->userId, snapshot);
    server->SetLastSync(account->userId, snapshot, snapshot);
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
