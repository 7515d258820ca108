/*
 * Keeps the SDK's shared state and moves work and events between threads: Post queues a task on
 * the worker, PostEvent queues an event, and Emit hands one to the attached listener. mutex_
 * guards the config, account, listener, provider and server; Emit and CallProvider copy a pointer
 * under it and call out after releasing it. Initialize has to run before work that needs the
 * config or the server, and Shutdown stops the worker before it closes open sheets.
 */
#include "LocalSdk.h"

#include "EventJson.h"
#include "LocalLog.h"
#include "PaymentSheet.h"
#include "SignInSheet.h"
#include "core/SceneObject.h"
#include "resources/PersistentFolder.h"

namespace nativesdk {

std::shared_ptr<const LocalConfig> LocalSdk::Config() const {
  std::lock_guard guard(mutex_);
  return config_;
}

std::optional<LocalSdk::Account> LocalSdk::SignedInAccount() const {
  std::lock_guard guard(mutex_);
  return account_;
}

void LocalSdk::Post(WorkerThread::Task task, int delayMs) {
  // Tasks keep this object alive until they have run (or the worker drops them when it stops).
  worker_.Post(
      [self = shared_from_this(), task = std::move(task)] {
        // A task that throws is logged here, so its exception does not travel on into the worker.
        try {
          task();
        } catch (const std::exception& e) {
          LogError(std::string("worker task failed: ") + e.what());
        }
      },
      std::chrono::milliseconds(delayMs));
}

void LocalSdk::PostEvent(const std::string& event, std::string payloadJson) {
  Post([this, event, payload = std::move(payloadJson)] { Emit(event, payload); });
}

void LocalSdk::Emit(const std::string& event, const std::string& payloadJson) {
  std::shared_ptr<engine::JavaProxy> listener;
  {
    // The copy keeps the listener alive during Invoke, and with mutex_ released the listener may
    // call back into methods that lock it.
    std::lock_guard guard(mutex_);
    listener = listener_;
  }
  if (!listener) {
    LogWarning("no engine attached; event dropped: " + event);
    return;
  }
  try {
    listener->Invoke("onEngineEvent", {event, payloadJson});
  } catch (const std::exception& e) {
    LogError("event " + event + " not delivered: " + e.what());
  }
}

engine::JavaValue LocalSdk::CallProvider(const char* method, const engine::JavaArgs& args) {
  std::shared_ptr<engine::JavaProxy> provider;
  {
    std::lock_guard guard(mutex_);
    provider = snapshotProvider_;
  }
  if (!provider) throw std::runtime_error("no snapshot provider attached");
  return provider->Invoke(method, args);
}

void LocalSdk::AttachEngine(std::shared_ptr<engine::JavaProxy> listener) {
  std::lock_guard guard(mutex_);
  listener_ = std::move(listener);
}

void LocalSdk::Initialize(const std::string& configJson) {
  LocalConfig parsed;
  try {
    // A config that fails to parse is logged and the error passed on to the caller, with the
    // previous config and server still in place.
    parsed = LocalConfig::Parse(configJson);
  } catch (const ConfigError& e) {
    LogError(std::string("init failed: ") + e.what());
    throw;
  }
  auto server = LocalServer::Shared(engine::PersistentFolder::Path() / LocalServer::FolderName);
  LogInfo("initialized: " + parsed.Summary());
  // Both are set under one lock, so code that finds a config and then reads the server finds a
  // server too.
  std::lock_guard guard(mutex_);
  config_ = std::make_shared<const LocalConfig>(std::move(parsed));
  server_ = std::move(server);
}

bool LocalSdk::InstallBuiltinUi() {
  const auto config = Config();
  return config && config->builtinUi;
}

void LocalSdk::Shutdown() {
  worker_.Stop();
  if (auto* sheet = sheet_.Get(); sheet && !sheet->IsDestroying()) engine::SceneObject::Destroy(&sheet->Owner());
  if (auto* sheet = signInSheet_.Get(); sheet && !sheet->IsDestroying()) engine::SceneObject::Destroy(&sheet->Owner());
}

PaymentSheet* LocalSdk::OpenSheet() const {
  PaymentSheet* sheet = sheet_.Get();
  return sheet && !sheet->IsDestroying() ? sheet : nullptr;
}

SignInSheet* LocalSdk::OpenSignInSheet() const {
  SignInSheet* sheet = signInSheet_.Get();
  return sheet && !sheet->IsDestroying() ? sheet : nullptr;
}

}  // namespace nativesdk
