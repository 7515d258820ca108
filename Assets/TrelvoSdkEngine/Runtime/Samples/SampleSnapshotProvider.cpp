#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "Runtime/JsonTree.h"
#include "Runtime/Samples/SampleEngineBootstrap.h"
#include "Runtime/Samples/SampleText.h"
#include "core/WallClock.h"
#include "resources/Preferences.h"

namespace TrelvoSDK::Samples {
namespace {

using Provider = SampleEngineBootstrap::SampleSnapshotProvider;
using engine::Preferences;

std::string Key(std::string_view name) { return std::string(Provider::Prefix) + std::string(name); }

int Int(std::string_view name, int fallback) { return Preferences::GetInt(Key(name), fallback); }

// Held as decimal text, and the whole text must parse: "12x" stops before its end and an
// overflowing number reports an error, so both read as 0.
std::int64_t SavedAt() {
  const std::string text = Preferences::GetString(Key("savedAt"), "0");
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Split on ";", non-empty entries, each once, in their first order.
std::vector<std::string> List(std::string_view name) {
  std::vector<std::string> out;
  const std::string joined = Preferences::GetString(Key(name));
  std::size_t start = 0;
  // With "a;;b;a" start runs 0, 2, 3, 5 and then 7, past the size of 6, which leaves a and b. An
  // empty text passes once and yields just a skipped empty entry.
  while (start <= joined.size()) {
    std::size_t end = joined.find(';', start);
    if (end == std::string::npos) end = joined.size();
    std::string entry = joined.substr(start, end - start);
    if (!entry.empty() && std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(std::move(entry));
    start = end + 1;
  }
  return out;
}

void StoreList(std::string_view name, const std::vector<std::string>& entries) {
  std::string joined;
  for (const auto& e : entries) joined += (joined.empty() ? "" : ";") + e;
  Preferences::SetString(Key(name), joined);
}

std::string ArrayText(const std::vector<std::string>& entries) {
  std::string out = "[";
  for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? ",\"" : "\"") + EscapeQuoted(entries[i]) + "\"";
  return out + "]";
}

// The integer part of a number member, clamped to the range of T; 0 for anything else.
template <class T>
T IntegerPart(const nlohmann::json& node) {
  // Integers are clamped without a detour through double, which cannot hold every 64-bit value
  // exactly. Unsigned values are compared as unsigned, so one above the signed maximum does not
  // turn negative; for int, 3000000000 becomes 2147483647.
  if (node.is_number_integer()) {
    if (node.is_number_unsigned())
      return static_cast<T>(std::min<std::uint64_t>(node.get<std::uint64_t>(), std::numeric_limits<T>::max()));
    return static_cast<T>(std::clamp<std::int64_t>(node.get<std::int64_t>(), std::numeric_limits<T>::min(),
                                                   std::numeric_limits<T>::max()));
  }
  if (!node.is_number()) return 0;
  const double value = std::trunc(node.get<double>());
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  // For a 64-bit T the maximum rounds up to 2^63 as a double, so the test must be >= to keep that
  // value away from the cast, where it would be out of range.
  if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// Walks one member per step and gives null at the first step that is missing, which the callers
// take as "leave the preference alone".
const nlohmann::json* At(const nlohmann::json& root, std::initializer_list<std::string_view> path) {
  const nlohmann::json* node = &root;
  for (auto step : path)
    if (!(node = JsonTree::Member(*node, step))) return nullptr;
  return node;
}

// An absent member keeps the stored value, while a present one that is not a number stores 0.
void ApplyInt(const nlohmann::json& root, std::initializer_list<std::string_view> path, std::string_view name) {
  if (const auto* node = At(root, path)) Preferences::SetInt(Key(name), IntegerPart<int>(*node));
}

// Only a JSON true stores 1; any other present value, the number 1 included, stores 0.
void ApplyFlag(const nlohmann::json& root, std::initializer_list<std::string_view> path, std::string_view name) {
  if (const auto* node = At(root, path))
    Preferences::SetInt(Key(name), node->is_boolean() && node->get<bool>() ? 1 : 0);
}

// Replaces the whole list, so an empty array clears it, whereas a missing or non-array member
// leaves the stored list as it was.
void ApplyList(const nlohmann::json& root, std::string_view name) {
  const auto* node = JsonTree::Member(root, name);
  if (!node || !node->is_array()) return;
  std::vector<std::string> entries;
  for (const auto& item : *node) {
    if (!item.is_string()) continue;
    auto entry = item.get<std::string>();
    if (!entry.empty() && std::find(entries.begin(), entries.end(), entry) == entries.end())
      entries.push_back(std::move(entry));
  }
  StoreList(name, entries);
}

}  // namespace

std::string Provider::BuildSnapshot() {
  // The arguments must follow the order of the placeholders, and doubled braces print as single
  // ones. Equal preferences give identical text, which SnapshotProxy::TryApplySnapshot needs
  // because it compares snapshots as strings.
  return fmt::format(
      "{{\"schemaVersion\":1,\"progress\":{{\"curLevel\":{},\"maxLevel\":{},\"tutorialStep\":{},\"currentSkinIndex\":{}"
      "}},"
      "\"flags\":{{\"noAds\":{},\"itemUnlockStates\":{{\"skin_a\":{}}},\"skinStates\":{{\"skin_a\":{}}}}},"
      "\"wallet\":{{\"coins\":{},\"itemCounts\":{{\"booster_1\":{}}},\"savedAt\":{}}},"
      "\"processedTransactions\":{},\"processedGrants\":{}}}",
      Int("curLevel", BaselineCurLevel), Int("maxLevel", BaselineMaxLevel), Int("tutorialStep", BaselineTutorialStep),
      Int("currentSkinIndex", 0), Int("noAds", 0) != 0, Int("skinAUnlocked", 1) != 0,
      Int("skinAState", BaselineSkinAState), Int("coins", BaselineCoins), Int("booster1", BaselineBooster1), SavedAt(),
      ArrayText(List(KeyTransactions)), ArrayText(List(KeyGrants)));
}

void Provider::ApplySnapshot(const std::string& dataJson) {
  const auto root = JsonTree::Parse(dataJson);
  ApplyInt(root, {"progress", "curLevel"}, "curLevel");
  ApplyInt(root, {"progress", "maxLevel"}, "maxLevel");
  ApplyInt(root, {"progress", "tutorialStep"}, "tutorialStep");
  ApplyInt(root, {"progress", "currentSkinIndex"}, "currentSkinIndex");
  ApplyFlag(root, {"flags", "noAds"}, "noAds");
  ApplyFlag(root, {"flags", "itemUnlockStates", "skin_a"}, "skinAUnlocked");
  ApplyInt(root, {"flags", "skinStates", "skin_a"}, "skinAState");
  ApplyInt(root, {"wallet", "coins"}, "coins");
  ApplyInt(root, {"wallet", "itemCounts", "booster_1"}, "booster1");
  if (const auto* savedAt = At(root, {"wallet", "savedAt"}))
    Preferences::SetString(Key("savedAt"), std::to_string(IntegerPart<std::int64_t>(*savedAt)));
  ApplyList(root, KeyTransactions);
  ApplyList(root, KeyGrants);
  Preferences::Save();
}

bool Provider::HasPersistableData(const std::string& /*dataJson*/) {
  // Tests whether a key exists, not what it holds, so a stored baseline value or an empty list
  // counts too. After a first reward the transaction list alone makes this true.
  for (std::string_view name : {std::string_view("savedAt"), std::string_view("curLevel"), std::string_view("noAds"),
                                KeyTransactions, KeyGrants})
    if (Preferences::HasKey(Key(name))) return true;
  return false;
}

bool Provider::ApplyDirectReward(const std::string& transactionKey, const std::string& rewardJson) {
  if (transactionKey.empty()) return false;
  auto processed = List(KeyTransactions);
  if (std::find(processed.begin(), processed.end(), transactionKey) != processed.end()) return true;

  const auto reward = JsonTree::Parse(rewardJson);
  if (const auto* gold = JsonTree::Member(reward, "gold")) {
    const auto amount = IntegerPart<int>(*gold);
    if (amount > 0) {
      const std::int64_t coins = std::int64_t{Int("coins", BaselineCoins)} + amount;
      Preferences::SetInt(Key("coins"),
                          static_cast<int>(std::min<std::int64_t>(coins, std::numeric_limits<int>::max())));
      const std::int64_t previous = SavedAt();
      const std::int64_t next = previous == std::numeric_limits<std::int64_t>::max() ? previous : previous + 1;
      Preferences::SetString(Key("savedAt"), std::to_string(std::max(engine::WallClock::NowUnixMs(), next)));
    }
  }
  processed.push_back(transactionKey);
  StoreList(KeyTransactions, processed);
  Preferences::Save();
  return true;
}

void Provider::MarkDirty() { Preferences::Save(); }

}  // namespace TrelvoSDK::Samples
