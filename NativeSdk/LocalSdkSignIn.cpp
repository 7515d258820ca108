// Sign-in at bootstrap, the signed-in account, and sign-out.
#include "EventJson.h"
#include "LocalLog.h"
#include "LocalSdk.h"
#include "SignInSheet.h"

namespace nativesdk {

// Starts a sign-in that SignIn completes on the worker: directly with the configured account, or
// through the sheet if the device was signed out.
void LocalSdk::Bootstrap() {
  const auto config = Config();
  if (!config) {
    PostEvent("OnInitResult", Dump({{"ok", false}, {"errorCode", "SDK_NOT_INITIALIZED"}}));
    return;
  }
  {
    std::lock_guard guard(mutex_);
    // A second call while a sign-in is under way does nothing; SignIn clears the flag.
    if (signingIn_) return;
    signingIn_ = true;
  }
  PostEvent("LoginStateChanged", Dump({{"state", "signing_in"}}));
  const Account configured{config->userId, config->displayName};
  if (!device_->signedOut) {
    Post([this, configured] { SignIn(configured); }, config->signInDelayMs);
    return;
  }
  std::weak_ptr<LocalSdk> weak = weak_from_this();
  // An account without a display name is shown by its user id.
  const std::string configuredName = configured.displayName.empty() ? configured.userId : configured.displayName;
  signInSheet_ = &SignInSheet::Open(configuredName, GuestName, [weak, configured](int choice) {
    auto self = weak.lock();
    if (!self) return;
    // Choice 0 is the configured account; any other value signs in the guest.
    const Account account = choice == 0 ? configured : Account{GuestUserId, GuestName};
    self->Post([sdk = self.get(), account] { sdk->SignIn(account); });
  });
}

void LocalSdk::LoginInteractive() {
  if (!IsSignedIn()) Bootstrap();
}

void LocalSdk::AcceptLegalDocuments() { LogInfo("legal documents accepted"); }

void LocalSdk::SignIn(const Account& account) {
  const auto config = Config();
  {
    std::lock_guard guard(mutex_);
    // Cleared before the outcome is known, so Bootstrap can be called again after a failed or
    // blocked start.
    signingIn_ = false;
  }
  Emit("BootstrapProgress", Dump({{"step", "sign_in"}}));
  // The failing outcomes return before account_ is set, so IsSignedIn does not turn true and
  // neither the sync nor a redelivery runs.
  switch (config->startup) {
    case StartupOutcome::InitFailure:
      LogWarning("sign-in failed as configured: " + config->startupErrorCode);
      Emit("LoginStateChanged", Dump({{"state", "signed_out"}}));
      Emit("OnInitResult", Dump({{"ok", false}, {"errorCode", config->startupErrorCode}}));
      return;
    case StartupOutcome::Blocked:
      LogWarning("start-up blocked as configured: " + config->startupErrorCode);
      Emit("BootstrapBlocked", Dump({{"errorCode", config->startupErrorCode}}));
      return;
    case StartupOutcome::Ready:
      break;
  }
  {
    std::lock_guard guard(mutex_);
    // Set before the events below, so a listener that asks for the user id on OnInitResult gets
    // it.
    account_ = account;
  }
  // The next Bootstrap goes straight to the configured account without the sheet.
  device_->signedOut = false;
  LogInfo("signed in as " + account.userId);
  Emit("OnInitResult", Dump({{"ok", true}, {"errorCode", ""}}));
  Emit("LoginStateChanged", Dump({{"state", "signed_in"}, {"userId", account.userId}}));
  // The sync comes before BootstrapReady and the redeliveries, so rewards delivered again arrive
  // after any restored state. A failed sync is reported by its own event and does not hold up the
  // rest.
  SyncCloudAtBootstrap(account);
  Emit("BootstrapReady", Dump({{"userId", account.userId}, {"displayName", account.displayName}}));
  Redeliver(account);
  RedeliverRedemptions(account);
}

bool LocalSdk::IsSignedIn() { return SignedInAccount().has_value(); }

std::optional<std::string> LocalSdk::GetUserId() {
  auto account = SignedInAccount();
  return account ? std::optional(account->userId) : std::nullopt;
}

std::optional<std::string> LocalSdk::GetDisplayName() {
  auto account = SignedInAccount();
  return account ? std::optional(account->displayName) : std::nullopt;
}

bool LocalSdk::SignOut() {
  // Has to run while account_ is still set: Sync compares the signed-in user with its account and
  // gives up with SignedOut if they differ.
  if (const auto account = SignedInAccount()) UploadBeforeSignOut(*account);
  std::string userId;
  {
    std::lock_guard guard(mutex_);
    if (account_) userId = account_->userId;
    account_.reset();
    // A sign-out without an account leaves the device flag as it was, though the signed_out event
    // below is still sent.
    if (!userId.empty()) device_->signedOut = true;
  }
  LogInfo(userId.empty() ? "sign-out without an account" : "signed out " + userId);
  PostEvent("LoginStateChanged", Dump({{"state", "signed_out"}}));
  return true;
}

// On this machine the stand-in cannot restart the application, so it signs out and lets the
// host rebuild its start-up.
bool LocalSdk::SignOutAndRestart() {
  SignOut();
  return false;
}

}  // namespace nativesdk
