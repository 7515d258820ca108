#include "web/WebStorage.h"

#include <emscripten.h>

#include <atomic>
#include <filesystem>

#include "core/FileIo.h"

namespace {

std::atomic<bool> written{false};

// Any thread: the stand-in's server writes on its own.
void OnFolderSynced(const std::filesystem::path&) { written = true; }

}  // namespace

namespace engine {

WebStorage::WebStorage() { FileIo::SetFolderSyncedListener(OnFolderSynced); }

WebStorage::~WebStorage() { FileIo::SetFolderSyncedListener(nullptr); }

void WebStorage::StoreIfWritten() {
  if (written.exchange(false)) EM_ASM({ Module['quarvelStorage'].store(); });
}

}  // namespace engine
