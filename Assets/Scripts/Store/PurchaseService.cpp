#include "Store/PurchaseService.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>

#include "Json/InvariantText.h"
#include "Meta/Inventory.h"
#include "Meta/RewardParser.h"
#include "Meta/SaveManager.h"
#include "UI/Toast/Toast.h"
#include "core/Log.h"
#include "core/WallClock.h"

namespace quarvel {

namespace {

struct State {
  std::shared_ptr<IPurchaseBackend> backend;
  bool busy = false;
  engine::Event<> busyChanged;
  std::set<std::string, std::less<>> started;  // attempts of this run not yet answered
};

State& S() {
  static State state;
  return state;
}

// A random (version 4) UUID as 32 lowercase hexadecimal digits. Drawn from the system's
// entropy each time rather than a seeded generator, so that two processes (a fork included) can
// never hand out the same identifiers.
std::string NewClientPurchaseId() {
  std::random_device device;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t word = device();
    // Each 32-bit word fills four bytes, lowest first: 0x11223344 becomes 44, 33, 22, 11.
    for (std::size_t b = 0; b < 4; ++b) bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  // The high half of byte 6 holds the version and the top two bits of byte 8 the variant: 0xAB
  // becomes 0x4B here, and 0xFF becomes 0xBF on the next line.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  static constexpr char Hex[] = "0123456789abcdef";
  std::string id;
  for (const std::uint8_t byte : bytes) {
    id += Hex[byte >> 4];
    id += Hex[byte & 0x0F];
  }
  return id;
}

// The result points into pendingPurchases, so it is valid only until that list changes.
const PendingPurchase* FindSnapshot(const SaveData* record, std::string_view clientPurchaseId) {
  if (record == nullptr) return nullptr;
  const auto found = std::find_if(record->pendingPurchases.begin(), record->pendingPurchases.end(),
                                  [&](const PendingPurchase& p) { return p.clientPurchaseId == clientPurchaseId; });
  return found != record->pendingPurchases.end() ? &*found : nullptr;
}

void EraseSnapshots(SaveData& record, std::string_view clientPurchaseId) {
  std::erase_if(record.pendingPurchases,
                [&](const PendingPurchase& p) { return p.clientPurchaseId == clientPurchaseId; });
}

}  // namespace

const std::shared_ptr<IPurchaseBackend>& PurchaseService::Backend() { return S().backend; }
void PurchaseService::SetBackend(std::shared_ptr<IPurchaseBackend> backend) { S().backend = std::move(backend); }
bool PurchaseService::Busy() { return S().busy; }
engine::EventSink<> PurchaseService::BusyChanged() { return S().busyChanged; }

bool PurchaseService::CanPurchase() { return S().backend && S().backend->CanPurchase() && !S().busy; }

// Busy is written directly rather than through SetBusy, so no handler runs during a reset.
void PurchaseService::Reset() {
  S().backend.reset();
  S().busy = false;
  S().busyChanged.Clear();
  S().started.clear();
}

// The flag is stored before the event is raised, so a handler that asks Busy or CanPurchase sees
// the new state.
void PurchaseService::SetBusy(bool busy) {
  if (S().busy == busy) return;
  S().busy = busy;
  S().busyChanged.Raise();
}

// True only for the first outcome of an attempt started in this run. The id is erased on the way,
// so a repeated outcome, or one for an order from an earlier run, counts as background.
bool PurchaseService::TakeStarted(std::string_view clientPurchaseId) {
  if (clientPurchaseId.empty()) return false;
  const auto found = S().started.find(clientPurchaseId);
  if (found == S().started.end()) return false;
  S().started.erase(found);
  return true;
}

void PurchaseService::Show(std::string_view text) { Toast::Show(std::string(text), std::string("purchase")); }

void PurchaseService::Finish(std::string_view transactionKey, bool consumed) {
  if (!S().backend) return;
  if (!consumed) {
    S().backend->Finish(transactionKey, false);
    return;
  }
  // A consumed order is never delivered again, so it is finished only once the save holding its
  // grant survives a power cut; until then a kill leaves it open, delivered at the next start.
  SaveManager::WhenDurable([backend = S().backend, key = std::string(transactionKey)](bool durable) {
    if (!durable) engine::Log::Warning("[Purchase] grant not flushed to the disk, order " + key + " kept for recovery");
    backend->Finish(key, durable);
  });
}

// Saves only when an entry was really removed, so outcomes for unknown ids cause no file write.
void PurchaseService::RemoveSnapshot(std::string_view clientPurchaseId) {
  SaveData* record = SaveManager::Data();
  if (clientPurchaseId.empty() || record == nullptr) return;
  const std::size_t before = record->pendingPurchases.size();
  EraseSnapshots(*record, clientPurchaseId);
  if (record->pendingPurchases.size() != before) SaveManager::Save("purchase_snapshot_removed");
}

void PurchaseService::Buy(const StoreCatalog::Product& product) {
  SaveData* record = SaveManager::Data();
  if (S().busy || !S().backend || !S().backend->CanPurchase() || record == nullptr) {
    Show(TextUnableToStart);
    return;
  }
  const std::string clientPurchaseId = NewClientPurchaseId();
  record->pendingPurchases.push_back(PendingPurchase{clientPurchaseId, S().backend->AccountId(), product.productId,
                                                     product.rewards, engine::WallClock::NowUnixMs()});
  if (!SaveManager::Save("purchase_snapshot")) {
    // No payment without a snapshot on the disk: one in memory alone would not survive a crash.
    EraseSnapshots(*record, clientPurchaseId);
    Show(TextUnableToStart);
    return;
  }
  SetBusy(true);
  S().started.insert(clientPurchaseId);
  // Start may report an outcome synchronously; nothing after it may assume the attempt is open.
  if (S().backend->Start(product.productId, clientPurchaseId)) return;
  S().started.erase(clientPurchaseId);
  if (SaveData* now = SaveManager::Data()) {
    EraseSnapshots(*now, clientPurchaseId);
    SaveManager::Save("purchase_start_failed");
  }
  SetBusy(false);
  Show(TextUnableToStart);
}

bool PurchaseService::OnVerified(std::string_view clientPurchaseId, std::string_view transactionKey,
                                 std::string_view productId, std::string_view serverRewardJson) {
  SetBusy(false);
  const bool foreground = TakeStarted(clientPurchaseId);
  if (transactionKey.empty()) {
    engine::Log::Error("[Purchase] verified without transactionKey");
    return false;
  }
  if (SaveManager::IsTransactionGranted(transactionKey)) {
    RemoveSnapshot(clientPurchaseId);
    Finish(transactionKey, true);
    return true;
  }
  const PendingPurchase* snapshot = FindSnapshot(SaveManager::Data(), clientPurchaseId);
  const bool matches = snapshot != nullptr && snapshot->productId == productId &&
                       (!S().backend || snapshot->accountId == S().backend->AccountId());
  if (!matches) {
    engine::Log::Error("[Purchase] no matching snapshot for " + std::string(productId) + ", order kept for recovery");
    if (foreground) Show(TextContactSupport);
    Finish(transactionKey, false);
    return false;
  }
  std::vector<Reward> rewards = RewardParser::ParseServer(serverRewardJson);
  if (rewards.empty()) {
    rewards = snapshot->rewards;
    engine::Log::Warning("[Purchase] server reward empty, using store snapshot " + Describe(rewards));
  } else {
    engine::Log::Info("[Purchase] reward source=server " + Describe(rewards));
  }
  // A grant is true only once the reward, key and snapshot removal are on the disk; otherwise
  // the record stays as the file is and the order stays open, or a crash before the next good
  // save would lose a paid purchase.
  const std::string key(transactionKey);
  const std::string id(clientPurchaseId);
  const bool granted = Inventory::Grant(rewards, "purchase", [&key, &id](SaveData& data) {
    SaveManager::MarkTransactionGranted(key);
    EraseSnapshots(data, id);
  });
  engine::Log::Info("[Purchase] verified " + std::string(productId) + " granted=" + BoolText(granted) +
                    " foreground=" + BoolText(foreground));
  if (!granted)
    engine::Log::Warning("[Purchase] grant of " + std::string(productId) + " not done, order kept for recovery");
  if (foreground) Show(granted ? TextSuccess : TextContactSupport);
  Finish(transactionKey, granted);
  return granted;
}

// The snapshot is left in place, because a later verified delivery of the same order can be
// granted only against it.
void PurchaseService::KeepUnverified(std::string_view clientPurchaseId, std::string_view transactionKey) {
  SetBusy(false);
  if (TakeStarted(clientPurchaseId)) Show(TextPaymentError);
  if (!transactionKey.empty()) Finish(transactionKey, false);
}

// No key is known yet, so there is no order to finish; the snapshot waits for the payment to be
// settled.
void PurchaseService::OnPending(std::string_view clientPurchaseId) {
  SetBusy(false);
  if (TakeStarted(clientPurchaseId)) Show(TextPaymentError);
}

void PurchaseService::OnCanceled(std::string_view clientPurchaseId) {
  SetBusy(false);
  TakeStarted(clientPurchaseId);
  RemoveSnapshot(clientPurchaseId);
  Show(TextCanceled);
}

void PurchaseService::OnFailed(std::string_view clientPurchaseId, bool canceled, bool beforePayment,
                               bool billingError) {
  SetBusy(false);
  const bool foreground = TakeStarted(clientPurchaseId);
  // Only then can no money have been taken.
  if (canceled || beforePayment) RemoveSnapshot(clientPurchaseId);
  if (billingError && !foreground) return;
  Show(canceled ? TextCanceled : billingError ? TextPaymentError : TextUnableToStart);
}

// The attempt stays in started, so an outcome that arrives after the screen has closed still
// counts as foreground.
void PurchaseService::OnPaymentUiClosed() { SetBusy(false); }

void PurchaseService::ResetForColdStart() {
  S().started.clear();
  SetBusy(false);
}

}  // namespace quarvel
