/*
 * Checks how the store's catalog service picks its starting catalog and when a remote one may
 * replace it. LoadLocal tries the cache file, then the bundled fallback, then settles for an empty
 * catalog. ApplyRemoteData weighs the delivered text against what is held and, on acceptance, also
 * writes it to the cache for the next start. The service is static, so the table-driven tests wipe
 * its state, its files and the resource cache before each row. Rows then compare the source name,
 * the exact text, the number of change events and the log lines.
 */
#include "Store/StoreCatalogService.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "resources/AssetPaths.h"

namespace quarvel {
namespace {

// Has no revision, as a fallback must. The same lack makes it unfit as a cache, and one row of the
// first test uses it that way.
constexpr const char* kFallback = R"({"iap":[{"productId":"f","priceUsd":"0.99","rewards":{"1":500}}]})";
// Both the number 5 and the exact text matter: expected warnings quote the 5, and a remote
// revision 5 is accepted over this one when its text is identical.
constexpr const char* kRevision5 = R"({"revision":5,"iap":[{"productId":"c","priceUsd":"1.99","rewards":{"1":900}}]})";

class StoreCatalogServiceTest : public testing::StoreFixture {
 protected:
  // Subscribes before the test body runs, so the event raised by LoadLocal is counted too. A test
  // that calls Reset loses this handler and must add its own.
  StoreCatalogServiceTest() {
    StoreCatalogService::Changed().Add(engine::Delegate<void()>::Lambda([this] { ++changed; }));
  }
  int changed = 0;
};

TEST_F(StoreCatalogServiceTest, LoadLocalTakesTheCacheThenTheFallbackThenNothing) {
  // A cache that is cut short or lacks a revision is skipped without an error or warning. A
  // fallback that carries a revision logs an error and leaves the empty catalog.
  const struct {
    const char* name;
    std::optional<std::string> cache;
    std::optional<std::string> fallback;
    std::string source;
    std::string sourceJson;
    std::vector<std::string> errors;
  } rows[] = {
      {"cache wins", kRevision5, kFallback, "cache", kRevision5, {}},
      {"no cache", std::nullopt, kFallback, "fallback", kFallback, {}},
      {"damaged cache passed over quietly", std::string("{\"revision\":5,"), kFallback, "fallback", kFallback, {}},
      {"cache without revision passed over", std::string(kFallback), kFallback, "fallback", kFallback, {}},
      {"nothing at all", std::nullopt, std::nullopt, "empty", R"({"iap":[]})", {}},
      {"fallback with a revision",
       std::nullopt,
       std::string(kRevision5),
       "empty",
       R"({"iap":[]})",
       {"[Store] bundled fallback rejected: revision is not allowed in the local fallback"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Reset drops the subscribers along with the catalog. Adding the handler again gives one
    // subscription per row, so a count of 1 below means one event.
    StoreCatalogService::Reset();
    changed = 0;
    StoreCatalogService::Changed().Add(engine::Delegate<void()>::Lambda([this] { ++changed; }));
    std::filesystem::remove(StoreCatalogService::CachePath());
    // Deletes from whichever resources folder is set, so this relies on the fixture's temporary
    // folder and must not follow AssetPaths::Reset.
    std::filesystem::remove_all(engine::AssetPaths::ResourcesFolder() / "Store");
    // Keeps a fallback loaded for an earlier row from being served after its file is gone.
    engine::Resources::ClearCache();
    log().Clear();
    if (row.cache) testing::WriteFile(StoreCatalogService::CachePath(), *row.cache);
    if (row.fallback) SetFallback(*row.fallback);

    StoreCatalogService::LoadLocal();

    EXPECT_EQ(StoreCatalogService::Source(), row.source);
    EXPECT_EQ(StoreCatalogService::Current().SourceJson, row.sourceJson);
    // The event comes once in each row, even when the outcome is the empty catalog.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Lines(engine::LogLevel::Error), row.errors);
    EXPECT_TRUE(Lines(engine::LogLevel::Warning).empty());
  }
}

TEST_F(StoreCatalogServiceTest, ShippedFallbackIsALadderOfSixDollarCoinPacks) {
  // Leaves the fixture's empty folder for the default one, so the fallback read here is the
  // bundled one.
  engine::AssetPaths::Reset();
  StoreCatalogService::LoadLocal();
  ASSERT_EQ(StoreCatalogService::Source(), "fallback");
  const auto& packs = StoreCatalogService::Current().iap;
  ASSERT_EQ(packs.size(), 6u);
  // Starts at 1 because each pack is compared with its predecessor. Prices are strings and need
  // converting first: as text, "9.99" would rank above "19.99".
  for (std::size_t i = 1; i < packs.size(); ++i) {
    SCOPED_TRACE(packs[i].productId);
    EXPECT_GT(std::stod(packs[i].priceUsd), std::stod(packs[i - 1].priceUsd));
    // Each step up gives more coins per dollar than the one before.
    EXPECT_GT(packs[i].Coins() / std::stod(packs[i].priceUsd), packs[i - 1].Coins() / std::stod(packs[i - 1].priceUsd));
  }
}

// Where the service stands before a remote catalog arrives.
enum class Held { Empty, Fallback, Cache5, Remote5 };

TEST_F(StoreCatalogServiceTest, ApplyRemoteDataAcceptsOnlyValidAndNotOlderCatalogs) {
  const std::string rev4 = R"({"revision":4,"iap":[]})";
  const std::string rev5Other = R"({"revision":5,"iap":[]})";
  const std::string rev0 = R"({"revision":0,"iap":[]})";
  const std::string rev6 = R"({"revision":6,"iap":[]})";
  // Against a cached or remote revision 5, 4 is refused as older, 5 with other text is refused as
  // conflicting, and 6 is taken. The identical text is accepted and turns the source to remote,
  // but raises no change. A fallback or empty catalog has no revision to defend, so even revision
  // 0 replaces it. A refusal leaves source, text and cache file as they were.
  const struct {
    const char* name;
    Held held;
    std::string remote;
    bool accepted;
    std::string source;
    std::string current;  // SourceJson afterwards
    int changed;
    std::optional<std::string> cache;  // the cache file afterwards
    std::vector<std::string> warnings;
  } rows[] = {
      {"older than the cache",
       Held::Cache5,
       rev4,
       false,
       "cache",
       kRevision5,
       0,
       kRevision5,
       {"[Store] ignored older revision 4 < 5"}},
      {"the cache's own text", Held::Cache5, kRevision5, true, "remote", kRevision5, 0, kRevision5, {}},
      {"same revision, other text",
       Held::Cache5,
       rev5Other,
       false,
       "cache",
       kRevision5,
       0,
       kRevision5,
       {"[Store] same revision 5 with different content, ignored"}},
      {"newer than the cache", Held::Cache5, rev6, true, "remote", rev6, 1, rev6, {}},
      {"older than the last remote",
       Held::Remote5,
       rev4,
       false,
       "remote",
       kRevision5,
       0,
       kRevision5,
       {"[Store] ignored older revision 4 < 5"}},
      {"revision 0 over the fallback", Held::Fallback, rev0, true, "remote", rev0, 1, rev0, {}},
      {"any revision over the empty catalog", Held::Empty, rev4, true, "remote", rev4, 1, rev4, {}},
      {"the empty catalog's own text with a revision",
       Held::Empty,
       R"({"revision":0,"iap":[]})",
       true,
       "remote",
       R"({"revision":0,"iap":[]})",
       1,
       R"({"revision":0,"iap":[]})",
       {}},
      {"no revision",
       Held::Fallback,
       R"({"iap":[]})",
       false,
       "fallback",
       kFallback,
       0,
       std::nullopt,
       {"[Store] remote config rejected, keeping fallback: revision must be an integer in 0..2147483647"}},
      {"not JSON",
       Held::Cache5,
       "nope",
       false,
       "cache",
       kRevision5,
       0,
       kRevision5,
       {"[Store] remote config rejected, keeping cache: invalid json: expected null at 0"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    StoreCatalogService::Reset();
    std::filesystem::remove(StoreCatalogService::CachePath());
    std::filesystem::remove_all(engine::AssetPaths::ResourcesFolder() / "Store");
    engine::Resources::ClearCache();
    if (row.held == Held::Fallback) SetFallback(kFallback);
    // Both cases start from the same file. Remote5 then applies the identical text, so the two
    // hold the same catalog and differ in their source.
    if (row.held == Held::Cache5 || row.held == Held::Remote5)
      testing::WriteFile(StoreCatalogService::CachePath(), kRevision5);
    StoreCatalogService::LoadLocal();
    if (row.held == Held::Remote5) {
      ASSERT_TRUE(StoreCatalogService::ApplyRemoteData(kRevision5));
    }
    changed = 0;
    // Subscribed after the setup calls, so that just the ApplyRemoteData call under test is
    // counted. The log is cleared at this point for the same reason.
    StoreCatalogService::Changed().Add(engine::Delegate<void()>::Lambda([this] { ++changed; }));
    log().Clear();

    EXPECT_EQ(StoreCatalogService::ApplyRemoteData(row.remote), row.accepted);

    EXPECT_EQ(StoreCatalogService::Source(), row.source);
    EXPECT_EQ(StoreCatalogService::Current().SourceJson, row.current);
    EXPECT_EQ(changed, row.changed);
    // ReadFile gives nullopt for a missing file, which is how the "no revision" row shows that a
    // refused catalog creates no cache.
    EXPECT_EQ(testing::ReadFile(StoreCatalogService::CachePath()), row.cache);
    EXPECT_EQ(Lines(engine::LogLevel::Warning), row.warnings);
  }
}

TEST_F(StoreCatalogServiceTest, AFailedCacheWriteStillMakesTheCatalogCurrentAndLeavesTheOldCache) {
  testing::WriteFile(StoreCatalogService::CachePath(), kRevision5);
  StoreCatalogService::LoadLocal();
  // The service writes to the cache path plus ".tmp" before it touches the real file. A directory
  // of that name makes the open fail, so revision 5 stays on disk while revision 6 is current in
  // memory.
  std::filesystem::path temp = StoreCatalogService::CachePath();
  temp += ".tmp";
  std::filesystem::create_directories(temp);  // the new text has nowhere to go
  changed = 0;

  EXPECT_TRUE(StoreCatalogService::ApplyRemoteData(R"({"revision":6,"iap":[]})"));

  EXPECT_EQ(StoreCatalogService::Source(), "remote");
  EXPECT_EQ(StoreCatalogService::Current().revision, 6);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(testing::ReadFile(StoreCatalogService::CachePath()), kRevision5);
  EXPECT_EQ(Lines(engine::LogLevel::Warning),
            std::vector<std::string>{"[Store] cache write failed: cannot open " + temp.string() + ": Is a directory"});
}

TEST_F(StoreCatalogServiceTest, AnAcceptedRemoteCatalogIsWhatTheNextStartLoads) {
  SetFallback(kFallback);
  StoreCatalogService::LoadLocal();
  ASSERT_TRUE(StoreCatalogService::ApplyRemoteData(kRevision5));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(StoreCatalogService::CachePath()) += ".tmp"));

  // Plays the part of a restart: the catalog in memory is dropped and the files stay. The fallback
  // file is still there too, so the result also shows that the cache goes ahead of it.
  StoreCatalogService::Reset();
  StoreCatalogService::LoadLocal();
  EXPECT_EQ(StoreCatalogService::Source(), "cache");
  EXPECT_EQ(StoreCatalogService::Current().SourceJson, kRevision5);
}

}  // namespace
}  // namespace quarvel
