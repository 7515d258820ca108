// Telemetry, the host's life cycle and the requests to restart or leave the application.
#include <utility>

#include "EventJson.h"
#include "LocalLog.h"
#include "LocalSdk.h"

namespace nativesdk {

void LocalSdk::TrackEvent(const std::string& /*name*/, const std::string& /*propertiesJson*/) {
  std::lock_guard guard(mutex_);
  ++trackedEvents_;
}

void LocalSdk::FlushTelemetry() {
  int count = 0;
  {
    std::lock_guard guard(mutex_);
    count = std::exchange(trackedEvents_, 0);
  }
  PostEvent("TelemetryStateChanged", Dump({{"state", "flushed"}, {"events", count}}));
}

bool LocalSdk::RestartApplication() { return false; }

void LocalSdk::RequestBootstrapExit(const std::string& reason) {
  PostEvent("BootstrapExitRequested", Dump({{"reason", reason}}));
}

void LocalSdk::OnHostResume() { LogInfo("host resumed"); }
void LocalSdk::OnHostPause() { LogInfo("host paused"); }
void LocalSdk::OnHostStop() { LogInfo("host stopped"); }
// The last call of a quitting game, while its main loop still answers: nothing more runs on the
// worker (what it had queued is done here, or at the next start, which finds the local save
// newer than the cloud copy), and whatever the cloud lacks goes up now.
void LocalSdk::OnHostDestroy() {
  LogInfo("host destroyed");
  worker_.Stop();
  if (const auto account = SignedInAccount()) UploadIfCloudLacks(*account, "quit");
}

}  // namespace nativesdk
