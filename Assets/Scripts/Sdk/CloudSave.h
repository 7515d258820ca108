#pragma once
// The cloud copy of the save record.
//
// Every local save becomes a request to the SDK: save the cloud copy now for the reasons in
// ImmediateReasons, otherwise only mark it out of date. While the SDK is still starting one
// reason is remembered (an immediate one replaces a deferred one, never the other way round)
// and FlushPending sends it once the SDK is ready; otherwise requests without a signed-in player
// are dropped and the next save asks again.
//
// The snapshot the SDK uploads is the save file's JSON in an envelope,
//   {"schemaVersion":1,"save":SAVE}
// built by concatenation, so the same record always gives the same text. Reading an envelope
// fails with a FormatError carrying a fixed message and changes nothing.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Json/MiniJson.h"
#include "Meta/SaveData.h"

namespace quarvel {

class CloudSave {
 public:
  static constexpr std::int32_t SchemaVersion = 1;
  static constexpr std::array<std::string_view, 4> ImmediateReasons = {"level_win", "level_unlock", "purchase",
                                                                       "redeem"};

  // Listens to local saves (once; a repeated call keeps one subscription).
  static void Install();
  // Sends the reason remembered while the SDK was starting, as immediate.
  static void FlushPending();
  // Forgets the remembered reason.
  static void Reset();

  static std::string BuildSnapshot();
  static std::string MigrateSnapshot(std::string_view json);
  static void ApplySnapshot(std::string_view json);
  static bool HasPersistableData(std::string_view json);

  static const std::optional<std::string>& PendingReason();
  static bool Applying();

  // Back to a fresh process: unsubscribed, nothing remembered (test fixtures).
  static void ResetForTests();

  // SaveManager.Saved's handler.
  static void OnSaved(const std::string& reason);

 private:
  static void Request(const std::string& reason, bool immediate);
  static std::string Wrap(std::string_view saveJson);
  static JsonObject ParseRoot(std::string_view json);
  static SaveData Read(std::string_view json, const JsonObject& root);
};

}  // namespace quarvel
