/*
 * Holds JSON data in memory: texts, lists and objects that own heap blocks, and the value that is
 * one of these or a scalar. A block from json::AllocateBlock must go back to json::FreeBlock with
 * the same byte count, so each container can work out that count from what it stores. A new empty
 * list or object has no block; growing moves its contents into a larger one. Copies are deep,
 * while moving a list or object hands over its block and leaves the source empty.
 */
#include "Json/JsonValue.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <variant>

#include "Json/JsonBlocks.h"

namespace quarvel {

namespace {

std::uint32_t CheckedSize(std::size_t size) {
  if (size > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("JSON value too large");
  return static_cast<std::uint32_t>(size);
}

std::size_t HashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// JsonString

void JsonString::SetLong(std::string_view text) {
  char* data = static_cast<char*>(json::AllocateBlock(CheckedSize(text.size())));
  std::memcpy(data, text.data(), text.size());
  // The length sits in the top 32 bits, which is why CheckedSize limits it, and tail_ holds the
  // block's address as a number. A text of 40 bytes puts 40 << 32 into head_.
  head_ = EmptyHead | LongMark << 8 | std::uint64_t{text.size()} << 32;
  tail_ = reinterpret_cast<std::uint64_t>(data);
}

// size() must still be the length SetLong was given, as FreeBlock picks the block's size class
// from it.
void JsonString::ReleaseLong() noexcept { json::FreeBlock(reinterpret_cast<char*>(tail_), size()); }

JsonString& JsonString::operator=(const JsonString& other) {
  // The copy is complete before the old text goes, so a failed allocation leaves this one as it
  // was. The list, object and value below assign the same way.
  if (this != &other) *this = JsonString(other);
  return *this;
}

JsonString& JsonString::operator=(JsonString&& other) noexcept {
  if (this != &other) {
    Release();
    new (this) JsonString(std::move(other));
  }
  return *this;
}

// ---------------------------------------------------------------------------------------------
// JsonList

namespace {

// A list's block: the capacity, then the elements.
struct ListHeader {
  std::size_t capacity;
};

// items_ points at the first element, one header past the start of the block, so freeing has to
// step back through here.
ListHeader* HeaderOf(JsonValue* items) { return reinterpret_cast<ListHeader*>(items) - 1; }

std::size_t ItemsBytes(std::size_t capacity) { return sizeof(ListHeader) + capacity * sizeof(JsonValue); }

// The elements are raw memory: callers build them in place before counting them in the size.
JsonValue* AllocateItems(std::size_t capacity) {
  CheckedSize(capacity);
  auto* header = static_cast<ListHeader*>(json::AllocateBlock(ItemsBytes(capacity)));
  header->capacity = capacity;
  return reinterpret_cast<JsonValue*>(header + 1);
}

void FreeItems(JsonValue* items) {
  ListHeader* header = HeaderOf(items);
  json::FreeBlock(header, ItemsBytes(header->capacity));
}

}  // namespace

JsonList::JsonList(std::initializer_list<JsonValue> values) {
  if (values.size() == 0) return;
  items_ = AllocateItems(values.size());
  for (const JsonValue& value : values) {
    new (end()) JsonValue(value);
    SetSize(size() + 1);
  }
}

JsonList::JsonList(const JsonList& other) {
  if (other.empty()) return;
  items_ = AllocateItems(other.size());
  for (const JsonValue& value : other) {
    new (end()) JsonValue(value);
    SetSize(size() + 1);
  }
}

JsonList::JsonList(JsonList&& other) noexcept : head_(other.head_), items_(other.items_) {
  other.head_ = Head;
  other.items_ = nullptr;
}

JsonList& JsonList::operator=(const JsonList& other) {
  if (this != &other) *this = JsonList(other);
  return *this;
}

JsonList& JsonList::operator=(JsonList&& other) noexcept {
  if (this != &other) {
    // other may live inside this list: take it before releasing.
    JsonList taken(std::move(other));
    // Release empties this list, so the swap leaves taken with nothing to free.
    Release();
    std::swap(head_, taken.head_);
    std::swap(items_, taken.items_);
  }
  return *this;
}

void JsonList::Release() noexcept {
  if (items_ == nullptr) return;
  for (JsonValue& value : *this) value.~JsonValue();
  FreeItems(items_);
  items_ = nullptr;
  head_ = Head;
}

std::size_t JsonList::Capacity() const { return items_ == nullptr ? 0 : HeaderOf(items_)->capacity; }

// Moves the list into a new block of exactly this capacity, which the caller must keep at size()
// or more. The block is allocated before anything moves, so a failure there leaves the list whole.
void JsonList::Reserve(std::size_t capacity) {
  JsonValue* items = AllocateItems(capacity);
  for (std::size_t k = 0; k < size(); ++k) {
    new (items + k) JsonValue(std::move(items_[k]));
    items_[k].~JsonValue();
  }
  if (items_ != nullptr) FreeItems(items_);
  items_ = items;
}

// Capacity grows 0, 4, 8, 16. The parameter is a value of its own, so pushing a copy of an element
// of this list works: the copy exists before Reserve frees the old block.
void JsonList::push_back(JsonValue value) {
  if (size() == Capacity()) Reserve(std::max<std::size_t>(4, 2 * size()));
  new (end()) JsonValue(std::move(value));
  SetSize(size() + 1);
}

// The source values are moved from but not destroyed; that stays with the caller.
JsonList JsonList::MoveFrom(std::span<JsonValue> values) {
  JsonList list;
  if (values.empty()) return list;
  list.items_ = AllocateItems(values.size());
  JsonValue* into = list.items_;
  for (JsonValue& value : values) new (into++) JsonValue(std::move(value));
  list.SetSize(values.size());
  return list;
}

bool operator==(const JsonList& a, const JsonList& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// ---------------------------------------------------------------------------------------------
// JsonObject

// The block: capacity and index size, the members, then the index (open addressing over
// member indices + 1, 0 = free; no index while the capacity is within LinearLimit).
struct JsonObject::Block {
  std::uint32_t capacity;
  std::uint32_t slotCount;

  JsonMember* Members() { return reinterpret_cast<JsonMember*>(this + 1); }
  // The index starts after the full capacity, not after the members in use, so capacity must be
  // set before this is called and stay fixed for the block's life.
  std::uint32_t* Slots() { return reinterpret_cast<std::uint32_t*>(Members() + capacity); }

  static std::size_t Bytes(std::size_t capacity, std::size_t slots) {
    return sizeof(Block) + capacity * sizeof(JsonMember) + slots * sizeof(std::uint32_t);
  }

  static Block* Allocate(std::size_t capacity) {
    static_assert(sizeof(Block) % alignof(JsonMember) == 0);
    // Doubling from 32 keeps the count a power of two, so lookups can wrap with a mask. If 40 is
    // above LinearLimit, capacity 40 goes 32, 64, 128, because 64 is still less than 80.
    std::uint32_t slots = 0;
    if (capacity > LinearLimit) {
      // At most half full, so that probe runs stay short.
      slots = 32;
      while (slots < capacity * 2) slots *= 2;
    }
    auto* block = static_cast<Block*>(json::AllocateBlock(Bytes(CheckedSize(capacity), slots)));
    block->capacity = static_cast<std::uint32_t>(capacity);
    block->slotCount = slots;
    std::fill_n(block->Slots(), slots, 0u);
    return block;
  }

  static void Free(Block* block) { json::FreeBlock(block, Bytes(block->capacity, block->slotCount)); }
};

JsonMember* JsonObject::Members() const { return block_ == nullptr ? nullptr : block_->Members(); }

JsonObject::const_iterator JsonObject::begin() const { return Members(); }

JsonObject::JsonObject(const JsonObject& other) {
  if (other.empty()) return;
  block_ = Block::Allocate(other.size());
  for (const JsonMember& member : other) {
    new (block_->Members() + size()) JsonMember(member);
    SetSize(size() + 1);
  }
  Reindex();
}

JsonObject::JsonObject(JsonObject&& other) noexcept : head_(other.head_), block_(other.block_) {
  other.head_ = Head;
  other.block_ = nullptr;
}

JsonObject& JsonObject::operator=(const JsonObject& other) {
  if (this != &other) *this = JsonObject(other);
  return *this;
}

JsonObject& JsonObject::operator=(JsonObject&& other) noexcept {
  if (this != &other) {
    // other may live inside this object: take it before releasing.
    JsonObject taken(std::move(other));
    Release();
    std::swap(head_, taken.head_);
    std::swap(block_, taken.block_);
  }
  return *this;
}

void JsonObject::Release() noexcept {
  if (block_ == nullptr) return;
  JsonMember* members = block_->Members();
  for (std::size_t m = 0; m < size(); ++m) members[m].~JsonMember();
  Block::Free(block_);
  block_ = nullptr;
  head_ = Head;
}

std::size_t JsonObject::IndexOf(std::string_view key) const {
  if (block_ == nullptr) return npos;
  const JsonMember* members = block_->Members();
  if (block_->slotCount == 0) {
    for (std::size_t m = 0; m < size(); ++m) {
      if (members[m].key == key) return m;
    }
    return npos;
  }
  const std::uint32_t* slots = block_->Slots();
  const std::size_t mask = block_->slotCount - 1;
  // The probe stops at the first free slot. There is one to find because the index is at most half
  // full; a full index would loop forever on a missing key.
  for (std::size_t s = HashKey(key) & mask;; s = (s + 1) & mask) {
    const std::uint32_t slot = slots[s];
    if (slot == 0) return npos;
    if (members[slot - 1].key == key) return slot - 1;
  }
}

// Enters a member already built in the block, or returns false and changes nothing when an equal
// key is indexed. MoveFrom uses that answer to detect repeats. The block must have an index.
bool JsonObject::IndexInsert(std::size_t member) {
  const JsonMember* members = block_->Members();
  std::uint32_t* slots = block_->Slots();
  const std::size_t mask = block_->slotCount - 1;
  std::size_t s = HashKey(members[member].key) & mask;
  for (; slots[s] != 0; s = (s + 1) & mask) {
    if (members[slots[s] - 1].key == members[member].key) return false;
  }
  slots[s] = static_cast<std::uint32_t>(member + 1);
  return true;
}

void JsonObject::Reindex() {
  if (block_ == nullptr || block_->slotCount == 0) return;
  std::fill_n(block_->Slots(), block_->slotCount, 0u);
  for (std::size_t m = 0; m < size(); ++m) IndexInsert(m);
}

// Members keep their positions, but the new block's index starts empty, hence the Reindex. The
// capacity must be at least size(). For the first block Members() is null and the loop does not
// run.
void JsonObject::Regrow(std::size_t capacity) {
  Block* block = Block::Allocate(capacity);
  JsonMember* members = Members();
  for (std::size_t m = 0; m < size(); ++m) {
    new (block->Members() + m) JsonMember(std::move(members[m]));
    members[m].~JsonMember();
  }
  if (block_ != nullptr) Block::Free(block_);
  block_ = block;
  Reindex();
}

// The pointer leads into the block. A Set that adds a key may move the members and Remove shifts
// the later ones, so do not hold it across either.
const JsonValue* JsonObject::Find(std::string_view key) const {
  const std::size_t m = IndexOf(key);
  return m == npos ? nullptr : &block_->Members()[m].value;
}

JsonValue* JsonObject::Find(std::string_view key) {
  const std::size_t m = IndexOf(key);
  return m == npos ? nullptr : &block_->Members()[m].value;
}

// An existing key keeps its place and only its value changes; a new one goes at the end, so
// members stay in the order they were first added.
void JsonObject::Set(std::string_view key, JsonValue value) {
  if (JsonValue* existing = Find(key)) {
    *existing = std::move(value);
    return;
  }
  const std::size_t capacity = block_ == nullptr ? 0 : block_->capacity;
  if (size() == capacity) Regrow(std::max<std::size_t>(4, 2 * capacity));
  new (block_->Members() + size()) JsonMember{JsonString(key), std::move(value)};
  SetSize(size() + 1);
  // Regrow indexes only the members that existed before this one, so the new member is entered
  // here.
  if (block_->slotCount != 0) IndexInsert(size() - 1);
}

bool JsonObject::Remove(std::string_view key) {
  const std::size_t m = IndexOf(key);
  if (m == npos) return false;
  JsonMember* members = block_->Members();
  // Closing the gap keeps the order and leaves the last place moved from, to be destroyed next.
  // Later members have new positions, so the whole index is rebuilt.
  std::move(members + m + 1, members + size(), members + m);
  members[size() - 1].~JsonMember();
  SetSize(size() - 1);
  Reindex();
  return true;
}

// Pairs keys[m] with values[m], so values must be at least as long as keys.
JsonObject JsonObject::MoveFrom(std::span<JsonString> keys, std::span<JsonValue> values) {
  JsonObject object;
  if (keys.empty()) return object;
  object.block_ = Block::Allocate(keys.size());
  JsonMember* into = object.block_->Members();
  for (std::size_t m = 0; m < keys.size(); ++m) new (into + m) JsonMember{std::move(keys[m]), std::move(values[m])};
  object.SetSize(keys.size());
  // Repeated keys are rare: look for one first, and fold them only when there is one.
  const std::span<JsonMember> moved(into, keys.size());
  // Without an index the keys are compared pair by pair. With one, filling it reveals a repeat,
  // and leaves it ready for use when there is none.
  bool repeated = false;
  if (object.block_->slotCount == 0) {
    for (std::size_t i = 1; i < moved.size() && !repeated; ++i) {
      for (std::size_t j = 0; j < i && !repeated; ++j) repeated = moved[i].key == moved[j].key;
    }
  } else {
    for (std::size_t i = 0; i < moved.size() && !repeated; ++i) repeated = !object.IndexInsert(i);
  }
  if (!repeated) return object;
  // Set overwrites, so the last value wins at the first one's place: a:1, b:2, a:3 becomes a:3,
  // b:2.
  JsonObject folded;
  for (JsonMember& member : moved) folded.Set(member.key, std::move(member.value));
  return folded;
}

// Members are compared position by position, so the same pairs in another order are unequal.
bool operator==(const JsonObject& a, const JsonObject& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// ---------------------------------------------------------------------------------------------
// JsonValue

JsonValue::JsonValue(const JsonValue& other) {
  // Builds just the member that matches other's kind. The kind is not set separately: it comes
  // with that member. Null, booleans and numbers are copied as a scalar.
  switch (other.GetKind()) {
    case Kind::Text:
      new (&text_) JsonString(other.text_);
      break;
    case Kind::List:
      new (&list_) JsonList(other.list_);
      break;
    case Kind::Object:
      new (&object_) JsonObject(other.object_);
      break;
    default:
      new (&scalar_) Scalar(other.scalar_);
      break;
  }
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
  if (this != &other) *this = JsonValue(other);
  return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
  if (this != &other) {
    // other may live inside this value: take it before releasing.
    JsonValue taken(std::move(other));
    Release();
    new (this) JsonValue(std::move(taken));
  }
  return *this;
}

void JsonValue::ThrowWrongKind() { throw std::bad_variant_access(); }

bool operator==(const JsonValue& a, const JsonValue& b) {
  // Integer 1 and double 1.0 differ in kind and so are unequal. Among doubles, a NaN is unequal
  // even to its own copy.
  if (a.GetKind() != b.GetKind()) return false;
  switch (a.GetKind()) {
    case JsonKind::Null:
      return true;
    case JsonKind::Boolean:
    case JsonKind::Integer:
      return a.scalar_.integer == b.scalar_.integer;
    case JsonKind::Double:
      return a.scalar_.number == b.scalar_.number;
    case JsonKind::Text:
      return a.text_ == b.text_;
    case JsonKind::List:
      return a.list_ == b.list_;
    case JsonKind::Object:
      return a.object_ == b.object_;
  }
  return false;
}

}  // namespace quarvel
