/*
 * Keeps the signed-in account in one static record. SetReady and Clear write all its fields before
 * raising the event, so listeners read the new values.
 */
#include "Sdk/SdkAccount.h"

namespace quarvel {

namespace {

struct State {
  bool ready = false;
  std::string userId;
  std::string displayName;
  engine::Event<> changed;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

bool SdkAccount::IsReady() { return S().ready; }
// Refers to the live record: the next SetReady or Clear changes the text, so copy it to compare
// later.
const std::string& SdkAccount::UserId() { return S().userId; }
const std::string& SdkAccount::DisplayName() { return S().displayName; }
engine::EventSink<> SdkAccount::Changed() { return S().changed; }

void SdkAccount::SetReady(std::string_view userId, std::string_view displayName) {
  S().ready = true;
  S().userId = userId;
  S().displayName = displayName;
  S().changed.Raise();
}

void SdkAccount::Clear() {
  S().ready = false;
  S().userId.clear();
  S().displayName.clear();
  S().changed.Raise();
}

// Drops the subscribers too and raises nothing.
void SdkAccount::Reset() { S() = State{}; }

}  // namespace quarvel
