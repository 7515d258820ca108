#pragma once
// The one current store catalog that the shop shows and purchases use, and where it came from.
//
// At start-up LoadLocal takes the cache file (the last catalog the server sent), else the
// fallback resource shipped with the game, else the empty catalog. Remote catalogs then replace
// it through ApplyRemoteData when they are valid and not older: one held from the fallback or
// the empty catalog gives way to any valid remote catalog, one from the cache or the server only
// to a higher revision. Each accepted remote text is written to the cache file, durably and
// atomically, so the next start begins with it.
//
// Source moves from "empty" to "cache", "fallback" or "empty" at LoadLocal and to "remote" at
// the first accepted remote catalog; it never goes back within a process.
//
// Main thread only; Changed handlers run synchronously whenever Current is replaced.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Store/StoreCatalog.h"
#include "core/Event.h"

namespace quarvel {

class StoreCatalogService {
 public:
  static constexpr std::string_view CacheFile = "store_cache.json";
  static constexpr std::string_view FallbackResource = "Store/store_fallback";

  static const StoreCatalog& Current();
  // "empty", "cache", "fallback" or "remote".
  static const std::string& Source();
  static engine::EventSink<> Changed();

  static std::filesystem::path CachePath();

  // Start-up load; raises Changed once whatever it finds.
  static void LoadLocal();

  // Whether the remote catalog text (with a revision) is now the current catalog.
  static bool ApplyRemoteData(std::string_view dataJson);

  // Back to a fresh process: the empty catalog, source "empty", no handlers (test fixtures).
  static void Reset();

 private:
  static void Set(StoreCatalog catalog, std::string source);
  static std::optional<std::string> SafeRead(const std::filesystem::path& path);
  static void WriteCache(std::string_view text);
};

}  // namespace quarvel
