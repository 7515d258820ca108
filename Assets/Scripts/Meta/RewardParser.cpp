#include "Meta/RewardParser.h"

#include <utf8proc.h>

#include <limits>
#include <optional>

#include "Json/InvariantText.h"
#include "Json/TextUnits.h"
#include "Meta/ItemIds.h"
#include "core/Log.h"

namespace quarvel {

namespace {

// Beyond this many nested lists and wrappers a server reply is not a reward shape we know.
constexpr int MaxLenientDepth = 3;

// Covers the space and the ASCII range from tab to carriage return, which is narrower than the
// Unicode white space that counts as blank JSON.
bool IsNumberWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A 32-bit decimal integer in the invariant culture: white space around the digits, one
// leading sign, ASCII digits only.
std::optional<std::int32_t> ReadInt32(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsNumberWhite(text[begin])) {
    ++begin;
  }
  while (end > begin && IsNumberWhite(text[end - 1])) {
    --end;
  }
  bool negative = false;
  if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
    negative = text[begin] == '-';
    ++begin;
  }
  // Empty text, white space alone and a lone sign all end here.
  if (begin == end) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (std::size_t k = begin; k < end; ++k) {
    if (text[k] < '0' || text[k] > '9') {
      return std::nullopt;
    }
    value = value * 10 + (text[k] - '0');
    // Checking after each digit keeps the 64-bit value from overflowing on long input. The limit
    // is one above the 32-bit maximum so that "-2147483648" gets through; the same digits without
    // the minus are rejected after the loop.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
      return std::nullopt;
    }
  }
  if (negative) {
    value = -value;
  }
  if (value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// Accepts integers from 1 to 2147483647; zero, negatives and numbers held as text give no amount.
std::optional<std::int32_t> TryAmount(const JsonValue& value) {
  if (!value.IsInteger()) {
    return std::nullopt;
  }
  const std::int64_t amount = value.AsInteger();
  if (amount < 1 || amount > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(amount);
}

// Unicode simple lower-case mapping, character by character, as the invariant culture does.
std::string ToLowerInvariant(std::string_view key) {
  std::string lower;
  lower.reserve(key.size());
  for (std::size_t p = 0; p < key.size();) {
    const text::DecodedChar d = text::DecodeAt(key, p);
    if (!d.valid) {
      lower += key[p];
    } else {
      text::AppendUtf8(lower, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(d.codePoint))));
    }
    p += d.bytes;
  }
  return lower;
}

// Tries the key as a number first and as an alias second, so "1" and "GOLD" both work. Each
// failure leaves the list as it was.
void AddLenient(std::string_view key, const JsonValue& value, std::vector<Reward>& into) {
  std::optional<std::int32_t> itemId = ReadInt32(key);
  if (!itemId) {
    const auto& aliases = RewardParser::Aliases();
    const auto alias = aliases.find(ToLowerInvariant(key));
    if (alias != aliases.end()) {
      itemId = alias->second;
    }
  }
  if (!itemId) {
    engine::Log::Warning("[Reward] unregistered reward key skipped: " + std::string(key));
    return;
  }
  const std::optional<std::int32_t> amount = TryAmount(value);
  if (!ItemIds::IsKnown(*itemId) || !amount) {
    engine::Log::Warning("[Reward] invalid reward entry skipped: " + std::string(key));
    return;
  }
  std::string error;
  std::vector<Reward> merged = RewardParser::Merge(into, Reward{*itemId, *amount}, error);
  if (!error.empty()) {
    engine::Log::Warning("[Reward] " + error);
    return;
  }
  into = std::move(merged);
}

// Depth starts at 0 and grows by one per list or wrapper. An object inside three lists sits at
// depth 3 and is still read; a fourth list puts it at 4, where it is dropped without a log line.
void CollectLenient(const JsonValue& node, std::vector<Reward>& into, int depth) {
  if (depth > MaxLenientDepth || node.IsNull()) {
    return;
  }
  if (node.IsList()) {
    for (const JsonValue& element : node.AsList()) {
      CollectLenient(element, into, depth + 1);
    }
    return;
  }
  if (!node.IsObject() || node.AsObject().empty()) {
    return;
  }
  const JsonObject& object = node.AsObject();
  // The first wrapper present, in this order, decides the result: its sibling keys are ignored,
  // even when its value is null.
  for (const char* wrapper : {"rewards", "reward", "item_map", "itemMap"}) {
    if (const JsonValue* inner = object.Find(wrapper)) {
      CollectLenient(*inner, into, depth + 1);
      return;
    }
  }
  if (const JsonValue* items = object.Find("items")) {
    if (!items->IsList()) {
      return;
    }
    for (const JsonValue& element : items->AsList()) {
      const JsonValue* itemId = element.Find("item_id");
      const JsonValue* itemCount = element.Find("item_count");
      if (itemId != nullptr && itemCount != nullptr) {
        AddLenient(ValueText(*itemId), *itemCount, into);
      }
    }
    return;
  }
  // Must come before the flat reading below, which would otherwise take "item_id" and "item_count"
  // themselves for reward keys.
  const JsonValue* itemId = object.Find("item_id");
  const JsonValue* itemCount = object.Find("item_count");
  if (itemId != nullptr && itemCount != nullptr) {
    AddLenient(ValueText(*itemId), *itemCount, into);
    return;
  }
  for (const JsonMember& member : object) {
    AddLenient(member.key, member.value, into);
  }
}

}  // namespace

const std::map<std::string, std::int32_t, std::less<>>& RewardParser::Aliases() {
  // There is deliberately no "magnets".
  static const std::map<std::string, std::int32_t, std::less<>> aliases{
      {"gold", ItemIds::Coin},     {"coin", ItemIds::Coin}, {"coins", ItemIds::Coin},
      {"magnet", ItemIds::Magnet}, {"undo", ItemIds::Undo}, {"shuffle", ItemIds::Shuffle},
  };
  return aliases;
}

// Works on a copy, so on overflow the caller gets the original list back and must look at the
// error to tell that nothing was added.
std::vector<Reward> RewardParser::Merge(const std::vector<Reward>& list, const Reward& add, std::string& error) {
  error.clear();
  std::vector<Reward> merged = list;
  for (Reward& entry : merged) {
    if (entry.itemId != add.itemId) {
      continue;
    }
    // Summed in 64 bits: 2147483647 plus 1 is seen as too large instead of wrapping.
    const std::int64_t sum = std::int64_t{entry.amount} + add.amount;
    if (sum > std::numeric_limits<std::int32_t>::max()) {
      error = "reward overflow for item " + std::to_string(add.itemId);
      return list;
    }
    entry.amount = static_cast<std::int32_t>(sum);
    return merged;
  }
  merged.push_back(add);
  return merged;
}

bool RewardParser::ParseStrict(const JsonValue& node, std::vector<Reward>& rewards, std::string& error) {
  rewards.clear();
  error.clear();
  // Clears what was gathered so far, so a failure halfway through never leaves a partial reward.
  const auto fail = [&](std::string message) {
    rewards.clear();
    error = std::move(message);
    return false;
  };
  if (!node.IsObject() || node.AsObject().empty()) {
    return fail("rewards must be a non-empty object");
  }
  for (const JsonMember& member : node.AsObject()) {
    const std::optional<std::int32_t> itemId = ReadInt32(member.key);
    if (!itemId || !ItemIds::IsKnown(*itemId)) {
      return fail("unknown item id '" + std::string(member.key) + "'");
    }
    const std::optional<std::int32_t> amount = TryAmount(member.value);
    if (!amount) {
      return fail("bad amount for item " + std::string(member.key));
    }
    std::string mergeError;
    // Different key texts can name the same item: "1" and "01" both read as 1, and their amounts
    // are added.
    std::vector<Reward> merged = Merge(rewards, Reward{*itemId, *amount}, mergeError);
    if (!mergeError.empty()) {
      return fail(mergeError);
    }
    rewards = std::move(merged);
  }
  return true;
}

std::vector<Reward> RewardParser::ParseServer(std::string_view json) {
  std::vector<Reward> rewards;
  // Blank text counts as no reward and returns without the warning that broken JSON gets.
  if (MiniJson::IsBlank(json)) {
    return rewards;
  }
  JsonValue value;
  if (!MiniJson::TryParse(json, value)) {
    engine::Log::Warning("[Reward] server reward unparsable, skipped");
    return rewards;
  }
  CollectLenient(value, rewards, 0);
  return rewards;
}

}  // namespace quarvel
