/*
 * Answers snapshot calls that arrive by method name from the native side: the constructor binds
 * each name to a lambda that turns the arguments into text and calls the matching method. Those
 * methods wrap the provider's work in one item, pass it to OnMainThread and read the result from a
 * shared cell once it returns. Items capture the provider and their inputs by value, so they stay
 * valid after a waiter has timed out and left. BuildSnapshot adds a second wait, for the disk
 * flush, within the same time limit.
 */
#include "Runtime/SnapshotProxy.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

#include "Runtime/TrelvoSdkSnapshotProvider.h"
#include "core/Assert.h"
#include "core/DiskSync.h"

namespace TrelvoSDK {
namespace {

// Text of nothing but whitespace counts as blank, just like the empty string.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }

// A Java null reads as an empty string, while an argument that was not passed at all throws: with
// one argument given, index 1 fails with "missing argument 1".
std::string TextArg(const engine::JavaArgs& args, std::size_t index) {
  if (index >= args.size()) throw engine::JavaException("missing argument " + std::to_string(index));
  return args[index].IsNull() ? std::string() : args[index].AsString();
}

}  // namespace

SnapshotProxy::SnapshotProxy(std::shared_ptr<TrelvoSdkSnapshotProvider> provider, int timeoutMilliseconds)
    : engine::JavaProxy(std::string(InterfaceName)), provider_(std::move(provider)), timeoutMs_(timeoutMilliseconds) {
  ENGINE_ASSERT(provider_, "a snapshot proxy needs a provider");
  AddMethod("buildSnapshot", [this](const engine::JavaArgs&) { return engine::JavaValue(BuildSnapshot()); });
  AddMethod("migrateSnapshot",
            [this](const engine::JavaArgs& a) { return engine::JavaValue(MigrateSnapshot(TextArg(a, 0))); });
  AddMethod("tryApplySnapshot", [this](const engine::JavaArgs& a) {
    return engine::JavaValue(TryApplySnapshot(TextArg(a, 0), TextArg(a, 1)));
  });
  AddMethod("applySnapshot", [this](const engine::JavaArgs& a) {
    ApplySnapshot(TextArg(a, 0));
    return engine::JavaValue();
  });
  AddMethod("hasPersistableData",
            [this](const engine::JavaArgs& a) { return engine::JavaValue(HasPersistableData(TextArg(a, 0))); });
}

void SnapshotProxy::OnMainThread(WorkItem work, const char* timeoutMessage) const {
  if (!EngineMainThreadDispatcher::TryEnqueueBlocking(std::move(work), timeoutMs_))
    throw std::runtime_error(timeoutMessage);
}

std::string SnapshotProxy::BuildSnapshot() {
  auto result = std::make_shared<std::string>();
  auto flushed = std::make_shared<std::shared_ptr<const engine::DiskSync::Watch>>();
  // The clock starts before the hand-over, so the flush wait gets only what the build left over:
  // with a limit of 5000 ms and 1200 ms spent, 3800 ms remain.
  const auto start = std::chrono::steady_clock::now();
  // The watch is taken in the same item, right after the build, so no other main-thread work comes
  // between the two.
  OnMainThread(
      [provider = provider_, result, flushed] {
        *result = provider->BuildSnapshot();
        *flushed = engine::DiskSync::WatchQueued();
      },
      "Engine main-thread snapshot build timed out.");
  if (IsBlank(*result) || !*flushed) throw std::runtime_error("Snapshot provider returned an empty snapshot.");
  // The native side uploads what it gets and marks the upload done: the saves the snapshot was
  // built from are on the disk first (on this thread, never the main one while it waits), or a
  // power cut could leave the device older than the cloud copy it believes in sync.
  const auto left = std::chrono::milliseconds(timeoutMs_) -
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // The clamp turns an overspent limit into a zero wait instead of a negative one. No value means
  // the wait ran out, false that the flush failed; both throw, so the snapshot is returned only
  // after true.
  const std::optional<bool> kept = (*flushed)->Wait(std::max(left, std::chrono::milliseconds(0)));
  if (!kept) throw std::runtime_error("Engine save flush for the snapshot timed out.");
  if (!*kept) throw std::runtime_error("Engine save flush for the snapshot failed.");
  return *result;
}

std::string SnapshotProxy::MigrateSnapshot(const std::string& dataJson) {
  auto result = std::make_shared<std::string>();
  OnMainThread([provider = provider_, result, dataJson] { *result = provider->MigrateSnapshot(dataJson); },
               "Engine main-thread snapshot migration timed out.");
  if (IsBlank(*result)) throw std::runtime_error("Snapshot migration returned an empty snapshot.");
  return *result;
}

bool SnapshotProxy::TryApplySnapshot(const std::string& expectedLocalJson, const std::string& dataJson) {
  auto applied = std::make_shared<bool>(false);
  OnMainThread(
      [provider = provider_, applied, expectedLocalJson, dataJson] {
        // The comparison is on exact text: {"a":1} and {"a": 1} differ, so a change of spacing or
        // key order alone also refuses the apply and gives false.
        if (provider->BuildSnapshot() != expectedLocalJson) return;
        // The flag is set after this call, so a provider that throws here leaves it false.
        provider->ApplySnapshot(dataJson);
        *applied = true;
      },
      "Engine guarded snapshot apply timed out.");
  return *applied;
}

void SnapshotProxy::ApplySnapshot(const std::string& dataJson) {
  OnMainThread([provider = provider_, dataJson] { provider->ApplySnapshot(dataJson); },
               "Engine main-thread snapshot apply timed out.");
}

bool SnapshotProxy::HasPersistableData(const std::string& dataJson) {
  auto result = std::make_shared<bool>(false);
  OnMainThread([provider = provider_, result, dataJson] { *result = provider->HasPersistableData(dataJson); },
               "Engine main-thread snapshot data check timed out.");
  return *result;
}

}  // namespace TrelvoSDK
