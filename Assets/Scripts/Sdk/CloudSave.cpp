/*
 * Links local saves to the SDK's cloud copy in both directions. Outward, SaveManager's Saved event
 * reaches OnSaved, and Request then picks an immediate upload, a dirty mark, a remembered reason
 * or nothing. Inward, a snapshot is parsed once to check its envelope and again to fill the
 * record, then merged with local pending entries and handed to SaveManager::ReplaceAll. That call
 * saves and so raises Saved again, which the shared applying flag keeps from becoming a new
 * request.
 */
#include "Sdk/CloudSave.h"

#include <algorithm>
#include <exception>

#include "Json/FormatError.h"
#include "Meta/SaveManager.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Sdk/SdkAccount.h"
#include "Sdk/SdkBootstrap.h"
#include "core/Log.h"
#include "resources/RecordSerializer.h"

namespace quarvel {

namespace {

struct State {
  // True only while ApplySnapshot is inside ReplaceAll.
  bool applying = false;
  std::optional<std::string> pendingReason;
};

State& S() {
  static State state;
  return state;
}

// The envelope as the record reader sees it: the same reading rules as the save file.
struct Envelope {
  std::int32_t schemaVersion = 0;
  SaveData save;

  template <class V>
  void VisitFields(V& v) {
    v("schemaVersion", schemaVersion);
    v("save", save);
  }
};

const auto onSaved = engine::Event<const std::string&>::Handler::Of<&CloudSave::OnSaved>();

bool IsImmediate(std::string_view reason) {
  return std::find(CloudSave::ImmediateReasons.begin(), CloudSave::ImmediateReasons.end(), reason) !=
         CloudSave::ImmediateReasons.end();
}

// Entries already in into win over local ones with the same key. The search also covers entries
// just appended, so a key repeated in local is added once.
template <class Entry, class Key>
void AppendMissing(std::vector<Entry>& into, const std::vector<Entry>& local, Key key) {
  for (const Entry& entry : local) {
    const bool present =
        std::any_of(into.begin(), into.end(), [&](const Entry& other) { return key(other) == key(entry); });
    if (!present) into.push_back(entry);
  }
}

}  // namespace

void CloudSave::Install() { SaveManager::Saved().Resubscribe(onSaved); }

void CloudSave::FlushPending() {
  if (!S().pendingReason) return;
  // Emptied before the call, because Request may store the reason again if the SDK is still
  // starting.
  const std::string reason = *std::exchange(S().pendingReason, std::nullopt);
  Request(reason, true);
}

void CloudSave::Reset() { S().pendingReason.reset(); }

const std::optional<std::string>& CloudSave::PendingReason() { return S().pendingReason; }
bool CloudSave::Applying() { return S().applying; }

void CloudSave::OnSaved(const std::string& reason) {
  if (S().applying) return;
  Request(reason, IsImmediate(reason));
}

void CloudSave::Request(const std::string& reason, bool immediate) {
  if (SdkAccount::IsReady()) {
    if (immediate) {
      TrelvoSDK::TrelvoSdkEngine::SaveCloudNow(reason);
    } else {
      TrelvoSDK::TrelvoSdkEngine::MarkCloudDirty(reason);
    }
    return;
  }
  // With "level_win" remembered, a later "logout_reset" changes nothing, while a later "purchase"
  // takes its place.
  if (SdkBootstrap::IsStarting() && (immediate || !S().pendingReason)) S().pendingReason = reason;
}

// saveJson is pasted in unchecked, so it must be one complete JSON value.
std::string CloudSave::Wrap(std::string_view saveJson) {
  std::string envelope = "{\"schemaVersion\":" + std::to_string(SchemaVersion) + ",\"save\":";
  envelope.append(saveJson);
  envelope += '}';
  return envelope;
}

std::string CloudSave::BuildSnapshot() { return Wrap(SaveManager::ToJson()); }

JsonObject CloudSave::ParseRoot(std::string_view json) {
  JsonValue root = MiniJson::Parse(json);
  if (!root.IsObject()) throw FormatError("cloud snapshot is not a JSON object");
  return std::move(root.AsObject());
}

// root must be the parse of the same json. The checks use root because the record reader takes a
// missing member as zero and could not tell an absent save from an empty one.
SaveData CloudSave::Read(std::string_view json, const JsonObject& root) {
  const JsonValue* version = root.Find("schemaVersion");
  if (version == nullptr || !version->IsInteger()) throw FormatError("cloud snapshot has no schemaVersion");
  if (version->AsInteger() != SchemaVersion) {
    throw FormatError("unsupported cloud schemaVersion " + std::to_string(version->AsInteger()));
  }
  const JsonValue* save = root.Find("save");
  if (save == nullptr || !save->IsObject()) throw FormatError("cloud snapshot has no save object");
  Envelope envelope;
  try {
    engine::RecordSerializer::FromJsonInto(json, envelope);
  } catch (const engine::RecordFormatError&) {
    throw FormatError("cloud snapshot could not be read");
  }
  // Absent lists already read as empty ones; the rest of the save file's migration is left to
  // ReplaceAll.
  return std::move(envelope.save);
}

std::string CloudSave::MigrateSnapshot(std::string_view json) {
  const JsonObject root = ParseRoot(json);
  if (root.empty()) {
    SaveData fresh;
    fresh.updatedAtUnixMs = 0;
    return Wrap(SaveManager::ToJson(fresh));
  }
  // Called only for its exceptions; the text goes back unchanged.
  Read(json, root);
  return std::string(json);
}

bool CloudSave::HasPersistableData(std::string_view json) {
  const JsonObject root = ParseRoot(json);
  if (root.empty()) return false;
  return Read(json, root).HasProgress();
}

// Needs a loaded record, since Data() is dereferenced. Read throws before anything is changed, and
// local is valid only until ReplaceAll swaps the record.
void CloudSave::ApplySnapshot(std::string_view json) {
  SaveData save = Read(json, ParseRoot(json));
  const SaveData& local = *SaveManager::Data();
  // Local purchases and redeems not yet settled would vanish with the replaced record, so they are
  // carried over.
  AppendMissing(save.pendingPurchases, local.pendingPurchases,
                [](const PendingPurchase& p) -> const std::string& { return p.clientPurchaseId; });
  AppendMissing(save.pendingRedeems, local.pendingRedeems,
                [](const PendingRedeem& r) -> const std::string& { return r.transactionKey; });
  S().applying = true;
  try {
    SaveManager::ReplaceAll(std::move(save), "cloud_apply");
  } catch (...) {
    // Left set, the flag would silence the requests of all later saves.
    S().applying = false;
    throw;
  }
  S().applying = false;
  engine::Log::Info("[Cloud] snapshot applied, bytes=" + std::to_string(json.size()));
}

void CloudSave::ResetForTests() {
  SaveManager::Saved().Remove(onSaved);
  S() = State{};
}

}  // namespace quarvel
