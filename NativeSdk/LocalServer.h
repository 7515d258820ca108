#pragma once
// The stand-in's server: what a real SDK keeps on its servers, kept in a folder under the
// persistent data folder so that it survives restarts. Orders and gift-code uses live in
// "server.json"; each account's cloud snapshot is a file of its own under "cloud/", named by the
// account id in hexadecimal so that no id can name a path. Every change is written at once,
// atomically. A state file that cannot be read is copied aside as "server.json.corrupt" (the first
// one kept stays) and the server starts empty. Safe to call from any thread.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace nativesdk {

class LocalServer {
 public:
  static constexpr std::string_view FolderName = "trelvosdk_local";

  enum class OrderState { Verified, Consumed, KeptForRecovery };
  struct Order {
    std::string transactionKey;
    std::string userId;
    std::string productId;
    std::string clientPurchaseId;
    std::string rewardJson;
    OrderState state = OrderState::Verified;
  };

  // folder: where the state lives (created when first written). Readers may open their own; the
  // stand-in writes through Shared only.
  explicit LocalServer(std::filesystem::path folder);
  // The one server of this process for the folder: a bridge dropped at a log-out may still finish
  // a task while the next one starts, and two servers writing one state file would each write
  // back what the other changed.
  static std::shared_ptr<LocalServer> Shared(const std::filesystem::path& folder);

  // A verified order with a new, unique transaction key.
  Order CreateVerifiedOrder(const std::string& userId, const std::string& productId,
                            const std::string& clientPurchaseId, const std::string& rewardJson);
  // Marks the account's order finished; none when the account has no order with that key.
  std::optional<Order> FinishOrder(const std::string& userId, const std::string& transactionKey, bool consumed);
  // Orders of the account still to be delivered again: verified but never finished, or finished
  // without being consumed.
  std::vector<Order> OrdersToRedeliver(const std::string& userId) const;

  // A recorded gift-code use whose result the game has not yet confirmed. Like an order, it is
  // delivered again after each sign-in until the game finishes it: a process that died between
  // the use and the game's receipt would otherwise lose a single-use code's reward for good.
  struct Redemption {
    std::string transactionKey;
    std::string userId;
    std::string code;
    std::string rewardJson;
  };

  int GiftCodeUses(const std::string& code, const std::string& userId) const;
  int GiftCodeTotalUses(const std::string& code) const;
  // Records one use and its open redemption in one write; returns the redemption.
  Redemption RecordGiftCodeUse(const std::string& code, const std::string& userId, const std::string& rewardJson);
  // The account's redemptions not yet finished, oldest first.
  std::vector<Redemption> RedemptionsToRedeliver(const std::string& userId) const;
  // Closes the account's open redemption; false when it has none with that key.
  bool FinishRedemption(const std::string& userId, const std::string& transactionKey);

  std::optional<std::string> CloudSnapshot(const std::string& userId) const;
  // The account's local state has changes the cloud copy lacks.
  bool IsCloudDirty(const std::string& userId) const;
  void SetCloudDirty(const std::string& userId, bool dirty);

  // What this device and the cloud last agreed on for the account: fingerprints of the local
  // snapshot and of the cloud copy right after its last upload, restore or check. A local
  // snapshot that differs from it has changes the cloud lacks, and the save file itself is the
  // proof: no mark has to reach the disk before the save for a crash to keep them newer.
  struct SyncPoint {
    std::string local;
    std::string cloud;
  };
  // The account's cloud copy and sync point as one sync decides on them, read together. The
  // revision moves with every commit and every ForgetLastSync in this process.
  struct CloudView {
    std::optional<std::string> cloud;
    std::optional<SyncPoint> last;
    std::uint64_t revision = 0;
  };
  CloudView View(const std::string& userId) const;
  // A sync's result, written only if nothing moved the account's copies since `seen` was read;
  // false (and nothing written) otherwise. Two syncs may run at once (the main thread's at a quit
  // or a sign-out, and the worker's task that is still running, or a dropped bridge's late one),
  // and one that decided on an older view would write over the other: an older cloud copy under
  // a newer sync point, which the next start restores over the newer local save.
  // CommitUpload makes the snapshot the cloud copy and the sync point (snapshot, snapshot);
  // CommitSyncPoint records the sync point only (after a restore or a check).
  bool CommitUpload(const std::string& userId, const CloudView& seen, const std::string& snapshotJson);
  bool CommitSyncPoint(const std::string& userId, const CloudView& seen, const std::string& localSnapshot,
                       const std::string& cloudSnapshot);
  // The device holds nothing of the account any more (it signed out). A sync that read its view
  // before this commits nothing.
  void ForgetLastSync(const std::string& userId);
  static std::string Fingerprint(std::string_view text);

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  void Load();
  void Save();
  std::string NewTransactionKey(std::string_view kind);
  std::filesystem::path CloudFile(const std::string& userId) const;
  std::optional<std::string> ReadCloudFile(const std::string& userId) const;
  std::optional<SyncPoint> SyncPointOf(const std::string& userId) const;
  bool Moved(const std::string& userId, const CloudView& seen) const;

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  nlohmann::json state_;
  std::map<std::string, std::uint64_t> revisions_;  // per account; see CloudView
};

}  // namespace nativesdk
