// Cloud saves: the sync at bootstrap and before a sign-out, dirty marks, uploads and the local
// checkpoint.
#include <fmt/format.h>

#include <functional>

#include "EventJson.h"
#include "LocalLog.h"
#include "LocalSdk.h"

namespace nativesdk {

namespace {

// Tries of one sync: another sync moving the copies, or the local state changing under a
// restore, lasts a frame or two.
constexpr int SyncAttempts = 5;

}  // namespace

// Which way the account's copies go. The cloud copy replaces the local state only when it is the
// newer one: it changed since the device's last sync and the local snapshot did not. Without a
// sync point the device holds nothing of the account that the cloud could lack (it signed out,
// which uploads first, or never synced): the cloud copy wins, whatever marks a late task of the
// signed-out session left, and however much the log-out record holds (its pending purchases
// count as data). A local record without progress never goes over a cloud copy that has some.
LocalSdk::SyncStep LocalSdk::ChooseSync(const LocalServer::CloudView& view, const std::string& local) {
  const std::optional<std::string>& cloud = view.cloud;
  if (!cloud || !CallProvider("hasPersistableData", {*cloud}).AsBool()) return SyncStep::Upload;
  if (local == *cloud) return SyncStep::InSync;
  if (!CallProvider("hasPersistableData", {local}).AsBool()) return SyncStep::Restore;
  if (!view.last) return SyncStep::Restore;
  if (LocalServer::Fingerprint(local) == view.last->local && LocalServer::Fingerprint(*cloud) != view.last->cloud)
    return SyncStep::Restore;
  // The local state has changes the cloud lacks; or neither side changed since the last sync and
  // they still differ (the save of a restore stamps the record anew, and a save may land between
  // the apply and its sync point): bringing the cloud copy level loses nothing.
  return SyncStep::Upload;
}

LocalSdk::SyncOutcome LocalSdk::Sync(const Account& account, SyncMode mode, const std::function<std::string()>& build) {
  std::shared_ptr<LocalServer> server;
  {
    std::lock_guard guard(mutex_);
    server = server_;
  }
  SyncOutcome outcome;
  for (int attempt = 0; attempt < SyncAttempts; ++attempt) {
    // The view before the snapshot: a sync that commits after this read makes this one's commit
    // fail, however long the snapshot calls below wait for the main thread.
    const LocalServer::CloudView view = server->View(account.userId);
    const std::string local = build();
    // Signed out while the snapshot was built: it may already be the next account's record.
    if (SignedInAccount().value_or(Account{}).userId != account.userId) {
      outcome.result = SyncResult::SignedOut;
      return outcome;
    }
    switch (ChooseSync(view, local)) {
      case SyncStep::InSync:
        if (!server->CommitSyncPoint(account.userId, view, local, *view.cloud)) continue;
        if (outcome.result != SyncResult::Restored) outcome.result = SyncResult::InSync;
        return outcome;
      case SyncStep::Upload:
        if (!server->CommitUpload(account.userId, view, local)) continue;
        outcome.result = SyncResult::Uploaded;
        outcome.bytes = local.size();
        return outcome;
      case SyncStep::Restore: {
        if (mode == SyncMode::UploadOnly) {
          outcome.result = SyncResult::InSync;
          return outcome;
        }
        const std::string migrated = CallProvider("migrateSnapshot", {*view.cloud}).AsString();
        if (!CallProvider("tryApplySnapshot", {local, migrated}).AsBool()) continue;  // changed meanwhile
        outcome.result = SyncResult::Restored;
        // The sync point holds the record the apply saved; should a save land before this build,
        // the next sync uploads it, as neither side differs from the sync point.
        if (server->CommitSyncPoint(account.userId, view, BuildLocalSnapshot(), *view.cloud)) return outcome;
        continue;
      }
    }
  }
  if (outcome.result != SyncResult::Restored) outcome.result = SyncResult::GaveUp;
  return outcome;
}

void LocalSdk::SyncCloudAtBootstrap(const Account& account) {
  {
    std::lock_guard guard(mutex_);
    if (!snapshotProvider_) return;
  }
  try {
    Report(Sync(account, SyncMode::Full, [this] { return BuildLocalSnapshot(); }), "bootstrap");
  } catch (const std::exception& e) {
    LogWarning(std::string("cloud sync at bootstrap failed: ") + e.what());
    Emit("CloudSyncStateChanged", Dump({{"state", "failed"}, {"message", e.what()}}));
  }
}

// Worker: the log line and the event of a sync's outcome.
void LocalSdk::Report(const SyncOutcome& outcome, const std::string& reason) {
  switch (outcome.result) {
    case SyncResult::Uploaded:
      LogInfo(fmt::format("cloud snapshot uploaded ({}, {} bytes)", reason, outcome.bytes));
      Emit("CloudSyncStateChanged", Dump({{"state", "uploaded"}, {"reason", reason}}));
      return;
    case SyncResult::InSync:
      Emit("CloudSyncStateChanged", Dump({{"state", "in_sync"}}));
      return;
    case SyncResult::Restored:
      LogInfo("cloud snapshot restored");
      Emit("CloudSyncStateChanged", Dump({{"state", "restored"}}));
      return;
    case SyncResult::GaveUp:
      // The next save's upload syncs again, from a fresh view.
      LogInfo("cloud sync left for later: the local state or the cloud copy kept changing");
      Emit("CloudSyncStateChanged", Dump({{"state", "skipped"}}));
      return;
    case SyncResult::SignedOut:
      return;
  }
}

// Main thread (the provider answers at once): uploads the local state now when the cloud lacks it.
void LocalSdk::UploadIfCloudLacks(const Account& account, const char* reason) {
  {
    std::lock_guard guard(mutex_);
    if (!snapshotProvider_) return;
  }
  try {
    const SyncOutcome outcome = Sync(account, SyncMode::UploadOnly, [this] { return BuildLocalSnapshot(); });
    if (outcome.result == SyncResult::Uploaded)
      LogInfo(fmt::format("cloud snapshot uploaded ({}, {} bytes)", reason, outcome.bytes));
  } catch (const std::exception& e) {
    LogWarning(fmt::format("cloud upload ({}) failed: {}", reason, e.what()));
  }
}

// Before the game resets its local record for the next account: whatever the cloud lacks goes
// up now (a deferred upload still waiting would find no account), and the device forgets its
// sync point, so the next sign-in of the account restores its cloud copy. A task of this session
// still running commits nothing after this: its view is older than the forgetting.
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
    // Every upload is a sync: a cloud copy that is the newer one (a restore that was skipped
    // because the local state changed meanwhile, another device) is restored, never overwritten.
    Report(Sync(*account, SyncMode::Full, [this] { return BuildUploadSnapshot(); }), reason);
  } catch (const std::exception& e) {
    // The change stays marked, so the next upload or start-up sends it.
    server->SetCloudDirty(account->userId, true);
    if (worker_.IsStopping()) return;  // the game quit meanwhile: nothing is wrong, nobody listens
    LogWarning(std::string("cloud upload failed: ") + e.what());
    Emit("CloudSyncStateChanged", Dump({{"state", "failed"}, {"reason", reason}, {"message", e.what()}}));
  }
}

// The game's snapshot of its local state, built by the main thread through the provider.
std::string LocalSdk::BuildLocalSnapshot() { return CallProvider("buildSnapshot", {}).AsString(); }

std::string LocalSdk::BuildUploadSnapshot() {
  // Whatever happens to the build, a save after this point needs an upload of its own.
  struct AllowNextUpload {
    LocalSdk& sdk;
    ~AllowNextUpload() {
      std::lock_guard guard(sdk.mutex_);
      sdk.immediateUploadQueued_ = false;
    }
  } allow{*this};
  return BuildLocalSnapshot();
}

bool LocalSdk::CheckpointCloudLocal() {
  try {
    const std::string snapshot = BuildLocalSnapshot();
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
