/*
 * Holds the process's one store catalog in a static state and decides what may replace it.
 * Start-up tries the cached text, then the bundled fallback, then settles for the empty catalog.
 * Remote text is parsed, compared with the held catalog, queued for the cache file and then
 * adopted. Both paths adopt through Set, which tells the listeners.
 */
#include "Store/StoreCatalogService.h"

#include <system_error>

#include "core/DiskSync.h"
#include "core/FileIo.h"
#include "core/Log.h"
#include "resources/PersistentFolder.h"
#include "resources/Resources.h"

namespace quarvel {

namespace {

struct State {
  StoreCatalog current = StoreCatalog::Empty();
  std::string source = "empty";
  engine::Event<> changed;
};

State& S() {
  static State state;
  return state;
}

bool IsServerSource(const std::string& source) { return source == "cache" || source == "remote"; }

}  // namespace

// The reference is to the live state, so its content changes with the next Set; copy whatever must
// outlast a Changed event.
const StoreCatalog& StoreCatalogService::Current() { return S().current; }
const std::string& StoreCatalogService::Source() { return S().source; }
engine::EventSink<> StoreCatalogService::Changed() { return S().changed; }

std::filesystem::path StoreCatalogService::CachePath() { return engine::PersistentFolder::Location() / CacheFile; }

void StoreCatalogService::Reset() {
  S().current = StoreCatalog::Empty();
  S().source = "empty";
  S().changed.Clear();
}

// Catalog and source are both stored before the event, so a handler never sees a new catalog with
// the old source.
void StoreCatalogService::Set(StoreCatalog catalog, std::string source) {
  S().current = std::move(catalog);
  S().source = std::move(source);
  S().changed.Raise();
}

std::optional<std::string> StoreCatalogService::SafeRead(const std::filesystem::path& path) {
  try {
    return engine::FileIo::ReadAll(path);
  } catch (const engine::FileError&) {
    return std::nullopt;
  }
}

void StoreCatalogService::LoadLocal() {
  std::optional<StoreCatalog> catalog;
  std::string error;
  std::error_code missing;
  // The error_code overload reports a failed lookup as false instead of throwing, and start-up
  // goes on to the fallback.
  if (std::filesystem::exists(CachePath(), missing)) {
    // An unreadable or damaged cache is passed over quietly: the fallback is a fine start.
    const std::optional<std::string> cached = SafeRead(CachePath());
    if (cached && StoreCatalog::TryParse(*cached, StoreCatalog::Revision::Required, catalog, error)) {
      Set(std::move(*catalog), "cache");
      return;
    }
  }
  if (const auto fallback = engine::Resources::LoadText(FallbackResource)) {
    if (StoreCatalog::TryParse(fallback->text, StoreCatalog::Revision::Forbidden, catalog, error)) {
      Set(std::move(*catalog), "fallback");
      return;
    }
    engine::Log::Error("[Store] bundled fallback rejected: " + error);
  }
  Set(StoreCatalog::Empty(), "empty");
}

bool StoreCatalogService::ApplyRemoteData(std::string_view dataJson) {
  std::optional<StoreCatalog> catalog;
  std::string error;
  if (!StoreCatalog::TryParse(dataJson, StoreCatalog::Revision::Required, catalog, error)) {
    engine::Log::Warning("[Store] remote config rejected, keeping " + Source() + ": " + error);
    return false;
  }
  const StoreCatalog& current = Current();
  const bool fromServer = IsServerSource(Source());
  // Only a server catalog sets a lower bound: with revision 7 from the cache, a remote 6 is
  // refused, while over the fallback it is accepted.
  if (fromServer && catalog->revision < current.revision) {
    engine::Log::Warning("[Store] ignored older revision " + std::to_string(catalog->revision) + " < " +
                         std::to_string(current.revision));
    return false;
  }
  // Identical content only confirms what is held: the source becomes "remote", but there is no
  // cache write and no Changed. This test must precede the next one, which takes an equal revision
  // to mean different content.
  if (catalog->revision == current.revision && catalog->SourceJson == current.SourceJson) {
    S().source = "remote";
    return true;
  }
  if (fromServer && catalog->revision == current.revision) {
    engine::Log::Warning("[Store] same revision " + std::to_string(catalog->revision) +
                         " with different content, ignored");
    return false;
  }
  // A failed cache write costs only the next start's head start, so the catalog is adopted
  // regardless.
  try {
    WriteCache(dataJson);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("[Store] cache write failed: ") + e.what());
  }
  Set(std::move(*catalog), "remote");
  return true;
}

// The job takes its own copy of the text, because the caller's view may be gone when it runs.
void StoreCatalogService::WriteCache(std::string_view text) {
  // A crash leaves either the old cache or the new one, never a torn file. Written off the main
  // thread: a catalog is large, and the cache only saves a fetch at the next start, which is all
  // that a write lost to a kill costs.
  engine::DiskSync::Queue([file = engine::PersistentFolder::Path() / CacheFile, text = std::string(text)] {
    try {
      engine::FileIo::WriteAtomically(file, text);
      return true;
    } catch (const engine::FileError& e) {
      // Caught inside the job, since the try block in ApplyRemoteData has ended by the time this
      // runs.
      engine::Log::Warning(std::string("[Store] cache write failed: ") + e.what());
      return false;
    }
  });
}

}  // namespace quarvel
