#include "LocalServer.h"

#include <map>
#include <random>

#include <fmt/format.h>

#include "LocalLog.h"
#include "core/FileIo.h"

namespace nativesdk {
namespace {

using nlohmann::json;

constexpr const char* StateFile = "server.json";

const char* StateName(LocalServer::OrderState state) {
  switch (state) {
    case LocalServer::OrderState::Verified:
      return "verified";
    case LocalServer::OrderState::Consumed:
      return "consumed";
    case LocalServer::OrderState::KeptForRecovery:
      return "kept_for_recovery";
  }
  return "verified";
}

LocalServer::OrderState StateOf(const std::string& name) {
  if (name == "consumed") return LocalServer::OrderState::Consumed;
  if (name == "kept_for_recovery") return LocalServer::OrderState::KeptForRecovery;
  return LocalServer::OrderState::Verified;
}

std::string Str(const json& node, const char* key) {
  auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

LocalServer::Order OrderOf(const json& node) {
  return {Str(node, "transactionKey"),   Str(node, "userId"),     Str(node, "productId"),
          Str(node, "clientPurchaseId"), Str(node, "rewardJson"), StateOf(Str(node, "state"))};
}

json ToJson(const LocalServer::Order& order) {
  return {{"transactionKey", order.transactionKey}, {"userId", order.userId},
          {"productId", order.productId},           {"clientPurchaseId", order.clientPurchaseId},
          {"rewardJson", order.rewardJson},         {"state", StateName(order.state)}};
}

json EmptyState() {
  return {{"orders", json::array()},      {"giftUses", json::object()}, {"openRedemptions", json::array()},
          {"cloudDirty", json::object()}, {"lastSync", json::object()}, {"nextSerial", 1}};
}

LocalServer::Redemption RedemptionOf(const json& node) {
  return {Str(node, "transactionKey"), Str(node, "userId"), Str(node, "code"), Str(node, "rewardJson")};
}

std::string Hex(std::string_view text) {
  std::string out;
  for (unsigned char c : text) out += fmt::format("{:02x}", c);
  return out;
}

}  // namespace

LocalServer::LocalServer(std::filesystem::path folder) : folder_(std::move(folder)) { Load(); }

std::shared_ptr<LocalServer> LocalServer::Shared(const std::filesystem::path& folder) {
  static std::mutex registryMutex;
  static std::map<std::filesystem::path, std::weak_ptr<LocalServer>> registry;
  std::lock_guard guard(registryMutex);
  std::weak_ptr<LocalServer>& slot = registry[folder];
  std::shared_ptr<LocalServer> server = slot.lock();
  if (!server) {
    server = std::make_shared<LocalServer>(folder);
    slot = server;
  }
  return server;
}

void LocalServer::Load() {
  state_ = EmptyState();
  const auto file = folder_ / StateFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string text;
  try {
    text = engine::FileIo::ReadAll(file);
  } catch (const std::exception& e) {
    LogError(std::string("server state unreadable, starting empty: ") + e.what());
    return;
  }
  json loaded = json::parse(text, nullptr, false);
  if (loaded.is_discarded() || !loaded.is_object() || !loaded.value("orders", json()).is_array() ||
      !loaded.value("giftUses", json()).is_object() || !loaded.value("cloudDirty", json()).is_object() ||
      !loaded.value("nextSerial", json()).is_number_integer()) {
    LogWarning("server state is corrupt; kept as server.json.corrupt, starting empty");
    try {
      engine::FileIo::KeepAside(file, folder_ / (std::string(StateFile) + ".corrupt"));
    } catch (const engine::FileError& e) {
      LogWarning(std::string("cannot keep the corrupt server state: ") + e.what());
    }
    return;
  }
  // State written before redemptions were kept has none open.
  if (!loaded.value("openRedemptions", json()).is_array()) loaded["openRedemptions"] = json::array();
  if (!loaded.value("lastSync", json()).is_object()) loaded["lastSync"] = json::object();
  state_ = std::move(loaded);
}

void LocalServer::Save() {
  std::filesystem::create_directories(folder_);
  engine::FileIo::WriteAtomically(folder_ / StateFile, state_.dump(1, ' ', false, json::error_handler_t::replace));
}

std::string LocalServer::NewTransactionKey(std::string_view kind) {
  static std::mutex generatorMutex;
  static std::mt19937_64 generator{std::random_device{}()};
  std::uint64_t salt;
  {
    std::lock_guard guard(generatorMutex);
    salt = generator();
  }
  const auto serial = state_["nextSerial"].get<std::int64_t>();
  state_["nextSerial"] = serial + 1;
  // The serial makes keys unique for this server; the random part keeps them unique across
  // servers whose folders were reset.
  return fmt::format("{}_{:06}_{:016x}", kind, serial, salt);
}

LocalServer::Order LocalServer::CreateVerifiedOrder(const std::string& userId, const std::string& productId,
                                                    const std::string& clientPurchaseId,
                                                    const std::string& rewardJson) {
  std::lock_guard guard(mutex_);
  Order order{NewTransactionKey("ltx"), userId, productId, clientPurchaseId, rewardJson, OrderState::Verified};
  state_["orders"].push_back(ToJson(order));
  Save();
  return order;
}

std::optional<LocalServer::Order> LocalServer::FinishOrder(const std::string& userId, const std::string& transactionKey,
                                                           bool consumed) {
  std::lock_guard guard(mutex_);
  for (auto& node : state_["orders"]) {
    Order order = OrderOf(node);
    if (order.transactionKey != transactionKey || order.userId != userId) continue;
    // A consumed order stays consumed: a late "not handled" cannot reopen a granted purchase.
    if (order.state != OrderState::Consumed)
      order.state = consumed ? OrderState::Consumed : OrderState::KeptForRecovery;
    node = ToJson(order);
    Save();
    return order;
  }
  return std::nullopt;
}

std::vector<LocalServer::Order> LocalServer::OrdersToRedeliver(const std::string& userId) const {
  std::lock_guard guard(mutex_);
  std::vector<Order> out;
  for (const auto& node : state_["orders"]) {
    Order order = OrderOf(node);
    if (order.userId == userId && order.state != OrderState::Consumed) out.push_back(std::move(order));
  }
  return out;
}

int LocalServer::GiftCodeUses(const std::string& code, const std::string& userId) const {
  std::lock_guard guard(mutex_);
  const auto& uses = state_["giftUses"];
  auto c = uses.find(code);
  if (c == uses.end()) return 0;
  return c->value(userId, 0);
}

int LocalServer::GiftCodeTotalUses(const std::string& code) const {
  std::lock_guard guard(mutex_);
  const auto& uses = state_["giftUses"];
  auto c = uses.find(code);
  if (c == uses.end()) return 0;
  int total = 0;
  for (const auto& [account, count] : c->items()) total += count.is_number_integer() ? count.get<int>() : 0;
  return total;
}

LocalServer::Redemption LocalServer::RecordGiftCodeUse(const std::string& code, const std::string& userId,
                                                       const std::string& rewardJson) {
  std::lock_guard guard(mutex_);
  auto& perAccount = state_["giftUses"][code];
  if (!perAccount.is_object()) perAccount = json::object();
  perAccount[userId] = perAccount.value(userId, 0) + 1;
  Redemption redemption{NewTransactionKey("lgc"), userId, code, rewardJson};
  state_["openRedemptions"].push_back(
      {{"transactionKey", redemption.transactionKey}, {"userId", userId}, {"code", code}, {"rewardJson", rewardJson}});
  Save();
  return redemption;
}

std::vector<LocalServer::Redemption> LocalServer::RedemptionsToRedeliver(const std::string& userId) const {
  std::lock_guard guard(mutex_);
  std::vector<Redemption> out;
  for (const auto& node : state_["openRedemptions"]) {
    Redemption redemption = RedemptionOf(node);
    if (redemption.userId == userId) out.push_back(std::move(redemption));
  }
  return out;
}

bool LocalServer::FinishRedemption(const std::string& userId, const std::string& transactionKey) {
  std::lock_guard guard(mutex_);
  auto& open = state_["openRedemptions"];
  for (auto it = open.begin(); it != open.end(); ++it) {
    const Redemption redemption = RedemptionOf(*it);
    if (redemption.transactionKey != transactionKey || redemption.userId != userId) continue;
    open.erase(it);
    Save();
    return true;
  }
  return false;
}

std::filesystem::path LocalServer::CloudFile(const std::string& userId) const {
  return folder_ / "cloud" / (Hex(userId) + ".json");
}

std::optional<std::string> LocalServer::CloudSnapshot(const std::string& userId) const {
  std::lock_guard guard(mutex_);
  return ReadCloudFile(userId);
}

std::optional<std::string> LocalServer::ReadCloudFile(const std::string& userId) const {
  const auto file = CloudFile(userId);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  try {
    return engine::FileIo::ReadAll(file);
  } catch (const std::exception& e) {
    LogError(std::string("cloud snapshot unreadable: ") + e.what());
    return std::nullopt;
  }
}

bool LocalServer::IsCloudDirty(const std::string& userId) const {
  std::lock_guard guard(mutex_);
  return state_["cloudDirty"].value(userId, false);
}

std::string LocalServer::Fingerprint(std::string_view text) {
  // FNV-1a, 64 bits: stable across builds and runs, which std::hash is not.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return fmt::format("{:016x}{:08x}", hash, static_cast<std::uint32_t>(text.size()));
}

std::optional<LocalServer::SyncPoint> LocalServer::SyncPointOf(const std::string& userId) const {
  const auto& marks = state_["lastSync"];
  const auto found = marks.find(userId);
  if (found == marks.end() || !found->is_object()) return std::nullopt;
  return SyncPoint{Str(*found, "local"), Str(*found, "cloud")};
}

LocalServer::CloudView LocalServer::View(const std::string& userId) const {
  std::lock_guard guard(mutex_);
  const auto revision = revisions_.find(userId);
  return {ReadCloudFile(userId), SyncPointOf(userId), revision == revisions_.end() ? 0 : revision->second};
}

bool LocalServer::Moved(const std::string& userId, const CloudView& seen) const {
  const auto revision = revisions_.find(userId);
  return (revision == revisions_.end() ? 0 : revision->second) != seen.revision;
}

bool LocalServer::CommitUpload(const std::string& userId, const CloudView& seen, const std::string& snapshotJson) {
  std::lock_guard guard(mutex_);
  if (Moved(userId, seen)) return false;
  ++revisions_[userId];
  // The cloud copy first. A crash between the two writes leaves it under the older sync point;
  // the save on the disk is then this snapshot (the copies are equal) or newer (it differs from
  // the old sync point's local side), so the next start never restores over it.
  std::filesystem::create_directories(CloudFile(userId).parent_path());
  engine::FileIo::WriteAtomically(CloudFile(userId), snapshotJson);
  state_["lastSync"][userId] = {{"local", Fingerprint(snapshotJson)}, {"cloud", Fingerprint(snapshotJson)}};
  state_["cloudDirty"][userId] = false;
  Save();
  return true;
}

bool LocalServer::CommitSyncPoint(const std::string& userId, const CloudView& seen, const std::string& localSnapshot,
                                  const std::string& cloudSnapshot) {
  std::lock_guard guard(mutex_);
  if (Moved(userId, seen)) return false;
  ++revisions_[userId];
  state_["lastSync"][userId] = {{"local", Fingerprint(localSnapshot)}, {"cloud", Fingerprint(cloudSnapshot)}};
  Save();
  return true;
}

void LocalServer::ForgetLastSync(const std::string& userId) {
  std::lock_guard guard(mutex_);
  ++revisions_[userId];
  if (state_["lastSync"].erase(userId) > 0) Save();
}

void LocalServer::SetCloudDirty(const std::string& userId, bool dirty) {
  std::lock_guard guard(mutex_);
  if (state_["cloudDirty"].value(userId, false) == dirty) return;
  state_["cloudDirty"][userId] = dirty;
  Save();
}

}  // namespace nativesdk
