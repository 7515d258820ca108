// Cloud saves: the sync at bootstrap and before a sign-out, dirty marks, uploads and the local
// checkpoint.
#include <fmt/format.h>

#include "EventJson.h"
#include "LocalLog.h"
#include "LocalSdk.h"

namespace nativesdk {

// Which way the account's copies go. The cloud copy replaces the local state unless the local
// state has changes the cloud lacks: a local snapshot other than the one of the device's last
// sync. Without a sync point the device holds nothing of the account that the cloud could lack
// (it signed out, which uploads first, or never synced): the cloud copy wins, whatever marks a
// late task of the signed-out session left, and however much the log-out record holds (its
// pending purchases count as data). A local record without progress never goes over a cloud
// copy that has some.
LocalSdk::SyncStep LocalSdk::ChooseSync(const LocalServer& server, const std::string& userId, const std::string& local,
                                        const std::optional<std::string>& cloud) {
  if (!cloud || !CallProvider("hasPersistableData", {*cloud}).AsBool()) return SyncStep::Upload;
  if (local == *cloud) return SyncStep::InSync;
  if (!CallProvider("hasPersistableData", {local}).AsBool()) return SyncStep::Restore;
  const auto last = server.LastSync(userId);
  if (!last) return SyncStep::Restore;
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
        Restore(account, *server, local, *cloud);
        return;
    }
  } catch (const std::exception& e) {
    LogWarning(std::string("cloud sync at bootstrap failed: ") + e.what());
    Emit("CloudSyncStateChanged", Dump({{"state", "failed"}, {"message", e.what()}}));
  }
}

void LocalSdk::Restore(const Account& account, LocalServer& server, const std::string& local,
                       const std::string& cloud) {
  const std::string migrated = CallProvider("migrateSnapshot", {cloud}).AsString();
  const bool applied = CallProvider("tryApplySnapshot", {local, migrated}).AsBool();
  if (applied) server.SetLastSync(account.userId, CallProvider("buildSnapshot", {}).AsString(), cloud);
  LogInfo(applied ? "cloud snapshot restored" : "local state changed meanwhile; cloud snapshot not applied");
  Emit("CloudSyncStateChanged", Dump({{"state", applied ? "restored" : "restore_skipped"}}));
}

// Main thread (the provider answers at once): uploads the local state now when the cloud lacks it.
void LocalSdk::UploadIfCloudLacks(const Account& account, const char* reason) {
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    if (!snapshotProvider_) return;
    server = server_;
  }
  try {
    const std::string local = CallProvider("buildSnapshot", {}).AsString();
    if (ChooseSync(*server, account.userId, local, server->CloudSnapshot(account.userId)) != SyncStep::Upload) return;
    server->StoreCloudSnapshot(account.userId, local);
    server->SetLastSync(account.userId, local, local);
    server->SetCloudDirty(account.userId, false);
    LogInfo(fmt::format("cloud snapshot uploaded ({}, {} bytes)", reason, local.size()));
  } catch (const std::exception& e) {
    LogWarning(fmt::format("cloud upload ({}) failed: {}", reason, e.what()));
  }
}

// Before the game resets its local record for the next account: whatever the cloud lacks goes
// up now (a deferred upload still waiting would find no account), and the device forgets its
// sync point, so the next sign-in of the account restores its cloud copy.
void LocalSdk::UploadBeforeSignOut(const Account& account) {
  UploadIfCloudLacks(account, "sign_out");
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    server = server_;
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
    // One queued upload covers every change saved before its snapshot is built (a win saves
    // twice in one frame, and the snapshot is built on the main thread after that frame).
    std::lock_guard guard(mutex_);
    if (immediateUploadQueued_) return;
    immediateUploadQueued_ = true;
  }
  Post([this, reason] { Upload(reason); });
}

void LocalSdk::Upload(const std::string& reason) {
  const auto account = SignedInAccount();
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    if (!snapshotProvider_ || !account) {
      immediateUploadQueued_ = false;
      return;
    }
    server = server_;
  }
  try {
    const std::string snapshot = BuildUploadSnapshot();
    // Signed out while the snapshot was built: it may already be the next account's record.
    if (SignedInAccount().value_or(Account{}).userId != account->userId) return;
    // Every upload is a sync: a cloud copy that is the newer one (a restore that was skipped
    // because the local state changed meanwhile, another device) is restored, never overwritten.
    const auto cloud = server->CloudSnapshot(account->userId);
    if (ChooseSync(*server, account->userId, snapshot, cloud) == SyncStep::Restore) {
      Restore(*account, *server, snapshot, *cloud);
      return;
    }
    server->StoreCloudSnapshot(account->userId, snapshot);
    server->SetLastSync(account->userId, snapshot, snapshot);
    server->SetCloudDirty(account->userId, false);
    LogInfo(fmt::format("cloud snapshot uploaded ({}, {} bytes)", reason, snapshot.size()));
    Emit("CloudSyncStateChanged", Dump({{"state", "uploaded"}, {"reason", reason}}));
  } catch (const std::exception& e) {
    // The change stays marked, so the next upload or start-up sends it.
    server->SetCloudDirty(account->userId, true);
    if (worker_.IsStopping()) return;  // the game quit meanwhile: nothing is wrong, nobody listens
    LogWarning(std::string("cloud upload failed: ") + e.what());
    Emit("CloudSyncStateChanged", Dump({{"state", "failed"}, {"reason", reason}, {"message", e.what()}}));
  }
}

std::string LocalSdk::BuildUploadSnapshot() {
  // Whatever happens to the build, a save after this point needs an upload of its own.
  struct AllowNextUpload {
    LocalSdk& sdk;
    ~AllowNextUpload() {
      std::lock_guard guard(sdk.mutex_);
      sdk.immediateUploadQueued_ = false;
    }
  } allow{*this};
  return CallProvider("buildSnapshot", {}).AsString();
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
