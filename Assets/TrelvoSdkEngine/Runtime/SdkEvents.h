/*
 * Gives the SDK's event names a single spelling as compile-time text. Handlers receive the name as
 * a string and have to tell events apart by comparing it, so these values are part of the contract
 * with the native side.
 */
#pragma once
// The names of the events the native side sends; each constant's value is its own name. Every
// event carries a payload that is a JSON object in text form.
#include <string_view>

namespace TrelvoSDK {

// The views point at string literals and stay valid for the whole run. Code that needs a
// std::string, such as a call to TrelvoSdkEngine::Emit, must convert explicitly.
struct SdkEvents {
  // Also raised locally: TrelvoSdkEngine::Initialize emits it with ok false and errorCode
  // CONFIG_INVALID when setting up the bridge throws.
  static constexpr std::string_view OnInitResult = "OnInitResult";
  static constexpr std::string_view BootstrapProgress = "BootstrapProgress";
  static constexpr std::string_view TermsRequired = "TermsRequired";
  static constexpr std::string_view LoginStateChanged = "LoginStateChanged";
  static constexpr std::string_view BootstrapBlocked = "BootstrapBlocked";
  static constexpr std::string_view BootstrapReady = "BootstrapReady";
  static constexpr std::string_view BootstrapExitRequested = "BootstrapExitRequested";
  static constexpr std::string_view PaymentUiStateChanged = "PaymentUiStateChanged";
  static constexpr std::string_view StoreCatalogResult = "StoreCatalogResult";
  static constexpr std::string_view PurchaseStarted = "PurchaseStarted";
  static constexpr std::string_view PurchasePending = "PurchasePending";
  static constexpr std::string_view PurchaseCanceled = "PurchaseCanceled";
  static constexpr std::string_view PurchaseStartFailed = "PurchaseStartFailed";
  static constexpr std::string_view PurchaseVerified = "PurchaseVerified";
  static constexpr std::string_view ServerGrantResult = "ServerGrantResult";
  static constexpr std::string_view PurchaseFinished = "PurchaseFinished";
  static constexpr std::string_view RecoveryStateChanged = "RecoveryStateChanged";
  static constexpr std::string_view RedeemStateChanged = "RedeemStateChanged";
  static constexpr std::string_view RedeemResult = "RedeemResult";
  static constexpr std::string_view CloudSyncStateChanged = "CloudSyncStateChanged";
  static constexpr std::string_view TelemetryStateChanged = "TelemetryStateChanged";
  static constexpr std::string_view SdkLog = "SdkLog";
};

}  // namespace TrelvoSDK
