#pragma once
// The stand-in's sign-in choice, shown when the game signs in again after a sign-out: a phone
// would show its account picker there, so that signing out visibly signs the player out. It
// offers the configured account and a guest account; a choice closes the sheet and is reported
// once. A sheet destroyed without a choice reports none.
#include <functional>
#include <string>
#include <string_view>

#include "core/Component.h"

namespace engine {
class Button;
}

namespace nativesdk {

class SignInSheet final : public engine::Component {
 public:
  static constexpr std::string_view ObjectName = "TrelvoSdkSignInSheet";
  static constexpr int SortingOrder = 32000;  // above every game canvas

  // Index 0 is the configured account, 1 the guest.
  using Choice = std::function<void(int account)>;

  // Opens a sheet on the main thread with the display names of the two accounts.
  static SignInSheet& Open(const std::string& configuredName, const std::string& guestName, Choice onChoice);

  engine::Button& AccountButton(int account) const { return *buttons_[account == 0 ? 0 : 1]; }

 private:
  void Choose(int account);

  Choice onChoice_;
  engine::Button* buttons_[2] = {nullptr, nullptr};
};

}  // namespace nativesdk
