#include "LocalSdkBridge.h"

#include "LocalSdk.h"

namespace nativesdk {
namespace {

using engine::JavaArgs;
using engine::JavaType;
using engine::JavaValue;
using Bridge = LocalSdkBridge;

JavaValue Nothing() { return JavaValue(); }

JavaValue TextOrNull(const std::optional<std::string>& text) { return text ? JavaValue(*text) : JavaValue(); }

// A String argument; null reads as "".
std::string Text(const JavaArgs& args, std::size_t index) {
  return args[index].IsNull() ? std::string() : args[index].AsString();
}

}  // namespace

LocalSdkBridge::LocalSdkBridge(std::shared_ptr<LocalDevice> device)
    : sdk_(std::make_shared<LocalSdk>(std::move(device))) {}

LocalSdkBridge::~LocalSdkBridge() { sdk_->Shutdown(); }

void LocalSdkBridge::Register(const std::shared_ptr<engine::JavaClassRegistry>& registry) {
  using S = JavaType;
  auto none = std::vector<JavaType>{};
  auto text = std::vector<JavaType>{S::String};
  auto b = registry->Define<Bridge>(std::string(ClassName));
  // Every bridge the game makes on this registry runs on the same machine.
  b.Constructor(
      [device = std::make_shared<LocalDevice>()](const JavaArgs&) { return std::make_shared<Bridge>(device); });
  auto call = [&](const char* name, std::vector<JavaType> parameters,
                  std::function<JavaValue(LocalSdk&, const JavaArgs&)> fn) {
    b.Method(name, std::move(parameters),
             [fn = std::move(fn)](Bridge& bridge, const JavaArgs& a) { return fn(bridge.Sdk(), a); });
  };
  call("attachEngine", {S::Proxy}, [](LocalSdk& s, const JavaArgs& a) {
    s.AttachEngine(a[0].AsProxy());
    return Nothing();
  });
  call("initialize", {S::Object, S::String}, [](LocalSdk& s, const JavaArgs& a) {
    s.Initialize(Text(a, 1));
    return Nothing();
  });
  call("installBuiltinUi", none, [](LocalSdk& s, const JavaArgs&) { return JavaValue(s.InstallBuiltinUi()); });
  call("bootstrap", none, [](LocalSdk& s, const JavaArgs&) {
    s.Bootstrap();
    return Nothing();
  });
  call("loginInteractive", none, [](LocalSdk& s, const JavaArgs&) {
    s.LoginInteractive();
    return Nothing();
  });
  call("acceptLegalDocuments", none, [](LocalSdk& s, const JavaArgs&) {
    s.AcceptLegalDocuments();
    return Nothing();
  });
  call("isSignedIn", none, [](LocalSdk& s, const JavaArgs&) { return JavaValue(s.IsSignedIn()); });
  call("getUserId", none, [](LocalSdk& s, const JavaArgs&) { return TextOrNull(s.GetUserId()); });
  call("getDisplayName", none, [](LocalSdk& s, const JavaArgs&) { return TextOrNull(s.GetDisplayName()); });
  call("startPurchase", text, [](LocalSdk& s, const JavaArgs& a) {
    s.StartPurchase(Text(a, 0));
    return Nothing();
  });
  call("startConsumablePurchase", {S::String, S::String},
       [](LocalSdk& s, const JavaArgs& a) { return JavaValue(s.StartConsumablePurchase(Text(a, 0), Text(a, 1))); });
  call("registerConsumableProducts", text, [](LocalSdk& s, const JavaArgs& a) {
    s.RegisterConsumableProducts(Text(a, 0));
    return Nothing();
  });
  call("canUsePayments", none, [](LocalSdk& s, const JavaArgs&) { return JavaValue(s.CanUsePayments()); });
  call("getLocalizedProductPrice", text,
       [](LocalSdk& s, const JavaArgs& a) { return JavaValue(s.GetLocalizedProductPrice(Text(a, 0))); });
  call("finishPurchase", {S::String, S::Bool}, [](LocalSdk& s, const JavaArgs& a) {
    s.FinishPurchase(Text(a, 0), a[1].AsBool());
    return Nothing();
  });
  call("setSnapshotProvider", {S::Proxy}, [](LocalSdk& s, const JavaArgs& a) {
    s.SetSnapshotProvider(a[0].AsProxy());
    return Nothing();
  });
  call("markCloudDirty", text, [](LocalSdk& s, const JavaArgs& a) {
    s.MarkCloudDirty(Text(a, 0));
    return Nothing();
  });
  call("saveCloudNow", text, [](LocalSdk& s, const JavaArgs& a) {
    s.SaveCloudNow(Text(a, 0));
    return Nothing();
  });
  call("checkpointCloudLocal", none, [](LocalSdk& s, const JavaArgs&) { return JavaValue(s.CheckpointCloudLocal()); });
  call("getCachedRemoteSnapshot", none,
       [](LocalSdk& s, const JavaArgs&) { return TextOrNull(s.GetCachedRemoteSnapshot()); });
  call("redeemCode", text, [](LocalSdk& s, const JavaArgs& a) {
    s.RedeemCode(Text(a, 0));
    return Nothing();
  });
  call("finishRedeem", text, [](LocalSdk& s, const JavaArgs& a) {
    s.FinishRedeem(Text(a, 0));
    return Nothing();
  });
  call("trackEvent", {S::String, S::String}, [](LocalSdk& s, const JavaArgs& a) {
    s.TrackEvent(Text(a, 0), Text(a, 1));
    return Nothing();
  });
  call("flushTelemetry", none, [](LocalSdk& s, const JavaArgs&) {
    s.FlushTelemetry();
    return Nothing();
  });
  call("requestStoreCatalog", {S::String, S::Proxy}, [](LocalSdk& s, const JavaArgs& a) {
    s.RequestStoreCatalog(Text(a, 0), a[1].AsProxy());
    return Nothing();
  });
  call("signOut", none, [](LocalSdk& s, const JavaArgs&) { return JavaValue(s.SignOut()); });
  call("signOutAndRestart", none, [](LocalSdk& s, const JavaArgs&) { return JavaValue(s.SignOutAndRestart()); });
  call("restartApplication", none, [](LocalSdk& s, const JavaArgs&) { return JavaValue(s.RestartApplication()); });
  call("requestBootstrapExit", text, [](LocalSdk& s, const JavaArgs& a) {
    s.RequestBootstrapExit(Text(a, 0));
    return Nothing();
  });
  call("onHostResume", none, [](LocalSdk& s, const JavaArgs&) {
    s.OnHostResume();
    return Nothing();
  });
  call("onHostPause", none, [](LocalSdk& s, const JavaArgs&) {
    s.OnHostPause();
    return Nothing();
  });
  call("onHostStop", none, [](LocalSdk& s, const JavaArgs&) {
    s.OnHostStop();
    return Nothing();
  });
  call("onHostDestroy", none, [](LocalSdk& s, const JavaArgs&) {
    s.OnHostDestroy();
    return Nothing();
  });

  // The host activity the SDK layer reads and hands to initialize; on desktop an object with no
  // members of its own.
  registry->Define<engine::JavaClassRegistry::NoInstance>(std::string(ActivityClass));
  const auto activity = std::make_shared<engine::JavaClassRegistry::NoInstance>();
  std::weak_ptr<engine::JavaClassRegistry> weak = registry;
  registry->Define(std::string(PlayerClass)).StaticField(std::string(ActivityField), [weak, activity] {
    auto owner = weak.lock();
    return owner ? JavaValue(owner->Wrap(ActivityClass, activity)) : JavaValue();
  });
}

}  // namespace nativesdk
