/*
 * Drives the remote catalog fetch through a fake request that the test answers by hand.
 * ReadEnvelope turns a reply into catalog text or an error string, IsRetryable judges from that
 * string whether another attempt is worthwhile, and a success goes on to StoreCatalogService.
 * Fetches start from Prefetch, from opening the shop, or from a return to the foreground while the
 * shop is visible. StoreRemote's state is static, and its generation number keeps results from
 * before a cold-start reset apart from current ones.
 */
#include "Store/StoreRemote.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeCatalogRequest.h"
#include "StoreFixture.h"

namespace quarvel {
namespace {

class StoreRemoteTest : public testing::StoreFixture {
 protected:
  // Members are initialized before the constructor body runs, so the fake already exists here. The
  // test shares ownership of it in order to count sends and supply answers.
  StoreRemoteTest() { StoreRemote::SetRequest(request); }

  std::shared_ptr<testing::FakeCatalogRequest> request = std::make_shared<testing::FakeCatalogRequest>();
};

TEST(StoreRemoteEnvelopeTest, ReadsTheCatalogOrNamesTheFault) {
  // Faults are checked in a fixed order: unreadable envelope, error_code, httpStatus, code, data.
  // An error_code therefore wins even beside an otherwise successful reply, giving X/200. The
  // number after the slash is the status, or 0 when it is absent or not a number. The code must be
  // the integer 0, so 0.0 fails.
  const struct {
    const char* name;
    std::string envelope;
    std::string error;  // empty: success
    std::string data;
  } rows[] = {
      {"success, re-serialized compactly", R"({"httpStatus":200,"code":0,"data":{ "revision" : 3, "iap":[] }})", "",
       R"({"revision":3,"iap":[]})"},
      {"not JSON", "{", "BAD_ENVELOPE", ""},
      {"not an object", "[]", "BAD_ENVELOPE", ""},
      {"error code wins", R"({"httpStatus":200,"code":0,"data":{},"error_code":"X"})", "X/200", ""},
      {"numeric error code", R"({"httpStatus":500,"error_code":17})", "17/500", ""},
      {"network error without status", R"({"error_code":"NETWORK_ERROR"})", "NETWORK_ERROR/0", ""},
      {"null error code is none", R"({"httpStatus":404,"error_code":null})", "HTTP/404", ""},
      {"server error", R"({"httpStatus":503})", "HTTP/503", ""},
      {"status as text counts as 0", R"({"httpStatus":"200","code":0,"data":{}})", "HTTP/0", ""},
      {"non-zero code", R"({"httpStatus":200,"code":1})", "CODE/200", ""},
      {"code as a double", R"({"httpStatus":200,"code":0.0,"data":{}})", "CODE/200", ""},
      {"no data", R"({"httpStatus":200,"code":0})", "NO_DATA/200", ""},
      {"data a list", R"({"httpStatus":200,"code":0,"data":[]})", "NO_DATA/200", ""},
      {"facade not ready",
       R"({"httpStatus":0,"code":-1,"message":"sdk not initialized","data":{},"error_code":"SDK_NOT_READY"})",
       "SDK_NOT_READY/0", ""},
      {"empty native reply", "{}", "HTTP/0", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error = "stale";
    const std::optional<std::string> data = StoreRemote::ReadEnvelope(row.envelope, error);
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(data.value_or(""), row.data);
    // value_or makes missing and empty data look alike, so presence is checked separately: there
    // is data exactly when the error is empty.
    EXPECT_EQ(data.has_value(), row.error.empty());
  }
}

TEST(StoreRemoteEnvelopeTest, RetriesNetworkErrorsAndServerFaultsOnly) {
  // A status from 500 to 599 after the slash allows a retry, as does NETWORK_ERROR with or without
  // a status. Some codes are final despite such a status, for example UNAUTHORIZED/500. A
  // malformed status such as 5x0 does not count as a server fault.
  const struct {
    const char* error;
    bool retryable;
  } rows[] = {
      {"HTTP/503", true},
      {"X/500", true},
      {"NETWORK_ERROR/0", true},
      {"NETWORK_ERROR", true},
      {"HTTP/599", true},
      {"HTTP/600", false},
      {"HTTP/404", false},
      {"CODE/200", false},
      {"NO_DATA/200", false},
      {"BAD_ENVELOPE", false},
      {"SDK_NOT_READY/0", false},
      {"STORE_HTTP_404/500", false},
      {"STORE_HTTP_403/502", false},
      {"UNAUTHORIZED/500", false},
      {"network_error/0", false},
      {"HTTP/5x0", false},
      {"HTTP/", false},
      {"", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(StoreRemote::IsRetryable(row.error), row.retryable) << row.error;
  }
}

TEST_F(StoreRemoteTest, ASuccessHandsTheCatalogOverAndEndsTheRequest) {
  StoreRemote::Prefetch();
  ASSERT_EQ(request->sent, 1);
  EXPECT_TRUE(StoreRemote::InFlight());
  // No frame is stepped afterwards, so the reply is read, applied and the request ended within
  // this call.
  request->Answer(R"({"httpStatus":200,"code":0,"data":{"revision":3,"iap":[]}})");
  EXPECT_FALSE(StoreRemote::InFlight());
  EXPECT_EQ(StoreCatalogService::Source(), "remote");
  EXPECT_EQ(StoreCatalogService::Current().SourceJson, R"({"revision":3,"iap":[]})");
}

TEST_F(StoreRemoteTest, OneRequestAtATimeAndNoneWithoutAPlayer) {
  request->ready = false;
  StoreRemote::OnShopOpened();
  EXPECT_EQ(request->sent, 0);
  EXPECT_FALSE(StoreRemote::InFlight());

  request->ready = true;
  StoreRemote::OnShopOpened();
  StoreRemote::OnShopOpened();
  StoreRemote::Prefetch();
  EXPECT_EQ(request->sent, 1);  // the later triggers are dropped, not queued
  request->Answer(R"({"httpStatus":404})");
  EXPECT_FALSE(StoreRemote::InFlight());
  // Five seconds outlasts the retry delays of one and two seconds, so a scheduled retry would have
  // shown up by now.
  StepFor(5);
  EXPECT_EQ(request->sent, 1);  // a 404 waits for the next trigger
  EXPECT_EQ(log().Lines(engine::LogLevel::Warning),
            std::vector<std::string>{"[Store] remote catalog unavailable: HTTP/404"});
}

TEST_F(StoreRemoteTest, ServerErrorsAreRetriedAfterOneAndTwoSecondsOfRealTime) {
  engine::Time::SetTimeScale(0);  // retries wait for real time, not game time
  StoreRemote::Prefetch();
  request->Answer(R"({"httpStatus":503})");
  // Waiting for a retry counts as in flight, although the first attempt has already been answered.
  EXPECT_TRUE(StoreRemote::InFlight());
  // 0.9 s falls short of the one-second delay, and 0.2 s more makes 1.1 s and passes it. The
  // two-second delay is bracketed the same way below, with 1.9 s and then 2.1 s.
  StepFor(0.9);
  EXPECT_EQ(request->sent, 1);
  StepFor(0.2);
  EXPECT_EQ(request->sent, 2);
  EXPECT_NEAR(StoreRemote::LastRequestAt(), 1.0f, 0.02f);  // sent one second after the first

  request->Answer(R"({"error_code":"NETWORK_ERROR"})");
  StepFor(1.9);
  EXPECT_EQ(request->sent, 2);
  StepFor(0.2);
  EXPECT_EQ(request->sent, 3);
  request->Answer(R"({"httpStatus":503})");
  EXPECT_FALSE(StoreRemote::InFlight());  // three attempts are all there is
  StepFor(5);
  EXPECT_EQ(request->sent, 3);
  // Each failed attempt logs its own warning, also when a retry follows.
  EXPECT_EQ(log().Lines(engine::LogLevel::Warning),
            (std::vector<std::string>{"[Store] remote catalog unavailable: HTTP/503",
                                      "[Store] remote catalog unavailable: NETWORK_ERROR/0",
                                      "[Store] remote catalog unavailable: HTTP/503"}));
  // The time scale is global, so it is put back to normal before the test ends.
  engine::Time::SetTimeScale(1);
}

TEST_F(StoreRemoteTest, AColdStartResetSilencesTheOldRequestAndItsRetries) {
  const std::int32_t before = StoreRemote::Generation();
  StoreRemote::Prefetch();
  request->Answer(R"({"httpStatus":500})");  // a retry is now scheduled
  StoreRemote::ResetForColdStart();
  EXPECT_EQ(StoreRemote::Generation(), before + 1);
  EXPECT_FALSE(StoreRemote::InFlight());
  EXPECT_EQ(StoreRemote::LastRequestAt(), -999.0f);
  // Long enough for the one-second retry to have fired; the count stays at 1 because the reset
  // silenced it.
  StepFor(3);
  EXPECT_EQ(request->sent, 1);

  // A request of the new generation, then a late answer of an old one: only the new one counts.
  StoreRemote::Prefetch();
  ASSERT_EQ(request->sent, 2);
  // This reply is a valid success, so its outdated generation is what gets it ignored. It must not
  // end the newer request either, hence InFlight stays true.
  StoreRemote::OnResult(before, 0, R"({"httpStatus":200,"code":0,"data":{"revision":9,"iap":[]}})");
  EXPECT_TRUE(StoreRemote::InFlight());
  EXPECT_EQ(StoreCatalogService::Source(), "empty");
}

TEST_F(StoreRemoteTest, ReturningToTheOpenShopRefreshesOnlyAfterAMinute) {
  StoreRemote::Prefetch();
  request->Answer(R"({"httpStatus":200,"code":0,"data":{"revision":1,"iap":[]}})");
  ASSERT_EQ(request->sent, 1);

  StepFor(59);
  StoreRemote::ShopVisible = true;
  request->resumed.Raise();
  EXPECT_EQ(request->sent, 1);

  // A full minute has now passed, so the closed shop alone blocks the refresh. This check has to
  // come before the successful one, which sends a request and starts a new minute.
  StepFor(1);
  StoreRemote::ShopVisible = false;
  request->resumed.Raise();
  EXPECT_EQ(request->sent, 1);  // the shop is closed

  StoreRemote::ShopVisible = true;
  request->resumed.Raise();
  EXPECT_EQ(request->sent, 2);
}

TEST_F(StoreRemoteTest, ReplacingTheRequestMovesTheForegroundSubscription) {
  auto other = std::make_shared<testing::FakeCatalogRequest>();
  StoreRemote::SetRequest(other);
  // Installing the same object again must not subscribe twice; otherwise Count below would be 2
  // and one return to the foreground would be handled twice.
  StoreRemote::SetRequest(other);
  EXPECT_EQ(request->resumed.Count(), 0u);
  EXPECT_EQ(other->resumed.Count(), 1u);
  StoreRemote::ShopVisible = true;
  other->resumed.Raise();  // never requested: -999 is long ago
  EXPECT_EQ(other->sent, 1);
}

}  // namespace
}  // namespace quarvel
