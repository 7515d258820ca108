#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "LocalSdkFixture.h"
#include "NativeSdk/LocalConfig.h"
#include "NativeSdk/LocalServer.h"
#include "NativeSdk/WorkerThread.h"
#include "core/FileIo.h"

namespace {

using nlohmann::json;
using quarvel::testing::LocalSdkFixture;
using quarvel::testing::QuickConfig;
using TrelvoSDK::TrelvoSdkEngine;

using LocalSdkTest = LocalSdkFixture;

// A bare member without outer braces, so that it can be joined to others and passed to
// QuickConfig. QuickConfig already writes a "catalog" member and this one comes after it under the
// same key; the tests need the later one to count, which is why the zero delay is repeated here.
constexpr const char* Catalog =
    R"("catalog":{"revision":7,"delayMs":0,"iap":[{"productId":"pack_small","priceUsd":"0.99","rewards":{"1":500}}]})";

TEST_F(LocalSdkTest, AnInvalidConfigFailsTheStartWithAClearMessage) {
  const struct {
    const char* config;
    const char* message;
  } cases[] = {
      {"{not json", "invalid SDK config: not valid JSON"},
      {"[1]", "invalid SDK config: the config must be a JSON object"},
      {R"({"payments":{"delayMs":"fast"}})", "invalid SDK config: \"payments.delayMs\" must be an integer"},
      {R"({"account":{"userId":5}})", "invalid SDK config: \"account.userId\" must be a string"},
      {R"({"signIn":{"outcome":"maybe"}})",
       "invalid SDK config: \"signIn.outcome\" must be one of ready, init_failure, blocked (got \"maybe\")"},
      {R"({"giftCodes":[{"reward":{}}]})", "invalid SDK config: \"giftCodes[0].code\" is required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    // The log and the events are emptied for each row, so the checks below see just this row's
    // failure and the event count starts from zero.
    log().Clear();
    received.clear();
    EXPECT_FALSE(TrelvoSdkEngine::Initialize(c.config));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, std::string("[TrelvoSDK] init failed: ") + c.message));
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, std::string("[TrelvoSDK-local] init failed: ") + c.message));
    // No frame is stepped between Initialize and this check, so the failure event has to be raised
    // during the call itself. It is an ASSERT because the next line indexes the first element.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].payload, R"({"ok":false,"errorCode":"CONFIG_INVALID"})");
  }
}

TEST_F(LocalSdkTest, SignInReportsTheConfiguredAccountAfterItsDelayAndLogsNoSecret) {
  // Passing false skips the wait for BootstrapReady, which would otherwise swallow the 60 ms delay
  // this test wants to look into.
  ASSERT_TRUE(Start(
      R"({"clientSecret":"hunter2-secret","account":{"userId":"u-42","displayName":"Ada"},"signIn":{"delayMs":60}})",
      false));
  Step();
  EXPECT_EQ(Count("BootstrapReady"), 0);  // not before the delay
  ASSERT_TRUE(WaitFor("BootstrapReady"));
  EXPECT_EQ(json::parse(Last("BootstrapReady")), json::parse(R"({"userId":"u-42","displayName":"Ada"})"));
  EXPECT_TRUE(TrelvoSdkEngine::IsSignedIn());
  EXPECT_EQ(TrelvoSdkEngine::GetUserId(), "u-42");
  for (const auto& entry : log().Entries()) {
    EXPECT_EQ(entry.text.find("hunter2"), std::string::npos) << entry.text;
    if (entry.text.rfind("[TrelvoSDK-local]", 0) != 0) continue;
    // Same prefix as above plus a space: an entry that runs its text straight on after the bracket
    // fails here.
    EXPECT_EQ(entry.text.rfind("[TrelvoSDK-local] ", 0), 0u);
  }
  // The config sets neither an app name nor a catalog, so this line also pins the defaults: app
  // quarvel-local, revision 1, no products and no gift codes.
  EXPECT_TRUE(log().Contains(
      engine::LogLevel::Info,
      "[TrelvoSDK-local] initialized: app quarvel-local (client secret set), account u-42 \"Ada\", sign-in ready "
      "after 60 ms, payments on (sheet), catalog revision 1 with 0 products, 0 gift codes"));
}

TEST_F(LocalSdkTest, ConfiguredStartFailuresArriveAsEvents) {
  ASSERT_TRUE(Start(R"({"signIn":{"delayMs":0,"outcome":"init_failure","errorCode":"AUTH_SERVER"}})", false));
  // Waits on the payload and not just on the event name, so an OnInitResult that reports no
  // failure does not end the wait early.
  ASSERT_TRUE(WaitUntil([&] { return Last("OnInitResult").find("false") != std::string::npos; }));
  EXPECT_EQ(json::parse(Last("OnInitResult")), json::parse(R"({"ok":false,"errorCode":"AUTH_SERVER"})"));
  EXPECT_FALSE(TrelvoSdkEngine::IsSignedIn());

  // The received events are not cleared here, unlike in Restart, so the BootstrapReady count at
  // the end covers both the failed and the blocked start.
  TrelvoSdkEngine::ResetForColdStart();
  ASSERT_TRUE(Start(R"({"signIn":{"delayMs":0,"outcome":"blocked"}})", false));
  ASSERT_TRUE(WaitFor("BootstrapBlocked"));
  EXPECT_EQ(json::parse(Last("BootstrapBlocked")), json::parse(R"({"errorCode":"ACCOUNT_BLOCKED"})"));
  EXPECT_EQ(Count("BootstrapReady"), 0);
}

TEST_F(LocalSdkTest, ConfiguredPurchaseOutcomesArriveWithTheirPayloads) {
  const struct {
    const char* outcome;
    const char* event;
    json expected;  // members the event's payload must hold
  } cases[] = {
      {"verified",
       "PurchaseVerified",
       {{"authorityMode", "DIRECT_GAMECENTER"}, {"rewardJson", "{\"1\":500}"}, {"productId", "pack_small"}}},
      {"canceled", "PurchaseCanceled", {{"productId", "pack_small"}}},
      {"pending", "PurchasePending", {{"productId", "pack_small"}}},
      {"start_failure", "PurchaseStartFailed", {{"errorCode", "AUTH_NETWORK"}}},
      {"billing_error", "PurchaseStartFailed", {{"errorCode", "BILLING_ERROR"}, {"billingResponseCode", 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    // A restart per row clears the received events, so the count of two below belongs to this
    // row's purchase. The payments member overrides the one QuickConfig writes; the billing
    // response code is set for all rows but expected just in the billing_error payload.
    Restart(QuickConfig(std::string(Catalog) + R"(,"payments":{"delayMs":0,"billingResponseCode":3,"outcome":")" +
                        c.outcome + "\"}"));
    ASSERT_TRUE(TrelvoSdkEngine::CanUsePayments());
    ASSERT_TRUE(TrelvoSdkEngine::StartConsumablePurchase("pack_small", "client-1"));
    // A purchase changes the payment UI state twice, and the second change, checked below, hides
    // it. The outcome event must have arrived by then, since its payload is parsed at once and an
    // empty text would not parse.
    ASSERT_TRUE(WaitFor("PaymentUiStateChanged", 2)) << Names();
    const json payload = json::parse(Last(c.event));
    EXPECT_EQ(payload["clientPurchaseId"], "client-1");
    // Compares just the members listed in the row, so a payload may carry more. The rewardJson
    // value is JSON held as a string, not a nested object.
    for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(payload[key], value) << key;
    EXPECT_EQ(json::parse(Last("PaymentUiStateChanged")), json::parse(R"({"visible":false})"));
    EXPECT_TRUE(TrelvoSdkEngine::CanUsePayments());
  }
}

TEST_F(LocalSdkTest, UnknownProductsAndASecondPurchaseWhileOneIsOpenFailBeforePayment) {
  // The "sheet" outcome leaves the purchase open instead of settling it by itself, which keeps c-1
  // in progress while c-2 is tried.
  Start(QuickConfig(std::string(Catalog) + R"(,"payments":{"delayMs":0,"outcome":"sheet"})"));
  // The unknown product comes first, while nothing is open, so its error cannot be the busy one.
  // All three calls return true: these refusals are reported as events, not through the return
  // value.
  EXPECT_TRUE(TrelvoSdkEngine::StartConsumablePurchase("no_such_pack", "c-0"));
  EXPECT_TRUE(TrelvoSdkEngine::StartConsumablePurchase("pack_small", "c-1"));
  EXPECT_FALSE(TrelvoSdkEngine::CanUsePayments());
  EXPECT_TRUE(TrelvoSdkEngine::StartConsumablePurchase("pack_small", "c-2"));
  ASSERT_TRUE(WaitFor("PurchaseStartFailed", 2));
  std::vector<std::string> codes;
  for (const auto& r : received)
    if (r.event == "PurchaseStartFailed") codes.push_back(json::parse(r.payload)["errorCode"]);
  EXPECT_EQ(codes, (std::vector<std::string>{"PAYMENT_PRODUCT_INVALID", "PURCHASE_BUSY"}));
}

TEST_F(LocalSdkTest, VerifiedOrdersHaveUniqueKeysAndOrdersNotConsumedAreDeliveredAgainAfterARestart) {
  const std::string config = QuickConfig(std::string(Catalog) + R"(,"payments":{"delayMs":0,"outcome":"verified"})");
  Start(config);
  std::set<std::string> keys;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(TrelvoSdkEngine::StartConsumablePurchase("pack_small", "c-" + std::to_string(i)));
    ASSERT_TRUE(WaitFor("PurchaseVerified", i + 1));
    keys.insert(json::parse(Last("PurchaseVerified"))["transactionKey"].get<std::string>());
    // Two UI changes per purchase, so after the third the total is 6. Without this wait the next
    // purchase could start while the last is still open and fail with PURCHASE_BUSY.
    ASSERT_TRUE(WaitFor("PaymentUiStateChanged", 2 * (i + 1)));
  }
  ASSERT_EQ(keys.size(), 3u);
  const std::string kept = *keys.begin();
  // The flag says whether the order was consumed: it is false for the kept key and true for the
  // other two. All three still report PurchaseFinished, so the event alone does not mean that an
  // order is closed for good.
  for (const auto& key : keys) TrelvoSdkEngine::FinishPurchase(key, key != kept);
  ASSERT_TRUE(WaitFor("PurchaseFinished", 3));
  EXPECT_NE(Last("PurchaseFinished").find("\"finalizationState\""), std::string::npos);

  Restart(config);
  ASSERT_TRUE(WaitFor("PurchaseVerified"));
  const json again = json::parse(Last("PurchaseVerified"));
  EXPECT_EQ(again["transactionKey"], kept);
  EXPECT_EQ(again["authorityMode"], "DIRECT_GAMECENTER");
  // One delivery, not three: the two consumed orders stay away after the restart.
  EXPECT_EQ(Count("PurchaseVerified"), 1);
  TrelvoSdkEngine::FinishPurchase(kept, true);
  ASSERT_TRUE(WaitFor("PurchaseFinished"));
  EXPECT_EQ(json::parse(Last("PurchaseFinished"))["finalizationState"], "consumed");

  Restart(config);
  // An event that must not come cannot be waited for, so frames are stepped for a while to give a
  // wrong redelivery the chance to show.
  StepFor(0.2);
  EXPECT_EQ(Count("PurchaseVerified"), 0);
}

TEST_F(LocalSdkTest, GiftCodesFollowTheirTableAndAreCountedPerAccount) {
  const std::string codes = R"("giftCodes":[
      {"code":"WELCOME","reward":{"1":100}},
      {"code":"TWICE","reward":{"100":1},"usesPerAccount":2},
      {"code":"OLD","reward":{"1":1},"expiresAtUnixMs":1000},
      {"code":"OVER","reward":{"1":1},"ended":true},
      {"code":"RARE","reward":{"1":1},"totalUses":0}])";
  Start(QuickConfig(codes));
  // Row order matters, since the rows share one account and its use counts. " welcome " matches
  // despite its case and spaces and takes the single use a code has by default, so WELCOME is
  // refused next; TWICE allows two uses and fails on the third.
  const struct {
    const char* code;
    bool ok;
    const char* errorCode;
    const char* message;
  } cases[] = {
      {" welcome ", true, "", "ok"},
      {"WELCOME", false, "SERVER_REJECTED", "you have reached the usage limit for this code"},
      {"TWICE", true, "", "ok"},
      {"TWICE", true, "", "ok"},
      {"TWICE", false, "SERVER_REJECTED", "you have reached the usage limit for this code"},
      {"OLD", false, "SERVER_REJECTED", "this gift code has expired"},
      {"OVER", false, "ACTIVITY_UNAVAILABLE", "this gift code event is closed"},
      {"RARE", false, "SERVER_REJECTED", "usage limit reached"},
      {"NOPE", false, "REDEEM_INVALID_CODE", "code not found"},
      {"   ", false, "EMPTY_INPUT", "code is empty"},
  };
  std::set<std::string> keys;
  int results = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    TrelvoSdkEngine::RedeemCode(c.code);
    // Accepted and refused codes alike give one RedeemResult, so row n waits for the nth result
    // and cannot read the previous row's.
    ASSERT_TRUE(WaitFor("RedeemResult", ++results));
    const json result = json::parse(Last("RedeemResult"));
    EXPECT_EQ(result["ok"], c.ok);
    EXPECT_EQ(result["errorCode"], c.errorCode);
    EXPECT_EQ(result["message"], c.message);
    if (c.ok) {
      EXPECT_TRUE(result["rewardJson"].is_string());
      keys.insert(result["transactionKey"].get<std::string>());
    }
  }
  // One key from WELCOME and two from TWICE: redeeming the same code again must give a new
  // transaction key, or the set would hold two.
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_EQ(json::parse(Last("RedeemResult"))["rewardJson"], "");

  // Another account on the same machine has uses of its own.
  Restart(QuickConfig(codes + R"(,"account":{"userId":"second"})"));
  TrelvoSdkEngine::RedeemCode("WELCOME");
  ASSERT_TRUE(WaitFor("RedeemResult"));
  EXPECT_EQ(json::parse(Last("RedeemResult"))["rewardJson"], "{\"1\":100}");
}

TEST_F(LocalSdkTest, TheRemoteCatalogIsAnsweredAsAnEnvelopeWithItsRevision) {
  Start(QuickConfig(Catalog));
  std::string answer;
  // The callback writes to a local by reference, so the answer has to be waited for before the
  // test ends. It comes while frames are stepped.
  TrelvoSdkEngine::RequestStoreCatalog([&](const std::string& text) { answer = text; });
  ASSERT_TRUE(WaitUntil([&] { return !answer.empty(); }));
  const json envelope = json::parse(answer);
  EXPECT_EQ(envelope["httpStatus"], 200);
  EXPECT_EQ(envelope["code"], 0);
  EXPECT_EQ(envelope["data"]["revision"], 7);
  EXPECT_EQ(envelope["data"]["iap"][0]["productId"], "pack_small");
  EXPECT_EQ(TrelvoSdkEngine::GetLocalizedProductPrice("pack_small"), "$0.99");

  Restart(QuickConfig(R"("catalog":{"delayMs":0,"httpStatus":503})"));
  // Without clearing, the wait below would end at once on the answer from before the restart.
  answer.clear();
  TrelvoSdkEngine::RequestStoreCatalog([&](const std::string& text) { answer = text; });
  ASSERT_TRUE(WaitUntil([&] { return !answer.empty(); }));
  EXPECT_EQ(json::parse(answer)["httpStatus"], 503);
  EXPECT_NE(json::parse(answer)["code"], 0);
}

TEST_F(LocalSdkTest, CloudSnapshotsAreUploadedToTheServerFolderAndRestoredAtTheNextStart) {
  const std::string config = QuickConfig();
  Start(config);
  provider->state = "{\"level\":9}";
  TrelvoSdkEngine::SaveCloudNow("level_win");
  // Looks for the reason given to SaveCloudNow, so a sync state reported for something else does
  // not pass for this upload.
  ASSERT_TRUE(WaitUntil([&] { return Last("CloudSyncStateChanged").find("level_win") != std::string::npos; }));
  EXPECT_EQ(TrelvoSdkEngine::GetCachedRemoteSnapshot(), "{\"level\":9}");
  EXPECT_TRUE(std::filesystem::exists(data.Path() / nativesdk::LocalServer::FolderName / "cloud"));

  // A fresh local state (nothing worth keeping, as on a new device) gets the cloud copy at
  // start-up, before BootstrapReady. A local state with progress of its own that changed since
  // the last upload would be uploaded instead.
  provider->state = "{}";
  Restart(config);
  EXPECT_EQ(provider->state, "{\"level\":9}");
  EXPECT_EQ(json::parse(Last("CloudSyncStateChanged"))["state"], "restored");

  // A change marked dirty is uploaded later and wins over the cloud copy at the next start.
  provider->state = "{\"level\":10}";
  TrelvoSdkEngine::MarkCloudDirty("coins");
  // Restart cleared the earlier events and the last sync state was "restored", so "uploaded" can
  // only come from this deferred upload. QuickConfig sets its delay to zero.
  ASSERT_TRUE(WaitUntil([&] { return Last("CloudSyncStateChanged").find("uploaded") != std::string::npos; }));
  EXPECT_EQ(TrelvoSdkEngine::GetCachedRemoteSnapshot(), "{\"level\":10}");
}

// A device that holds nothing of the account (it signed out) restores the cloud copy at sign-in;
// a save landing while that restore waits for the main thread makes the guarded apply refuse it
// once. It is tried again, never left undone: the session would play on the log-out record and
// the next upload would restore the cloud copy over what it won.
TEST_F(LocalSdkTest, ASignInRestoreRefusedBecauseTheLocalStateChangedIsTriedAgain) {
  Start(QuickConfig());
  // Read while signed in, because the id is needed after the reset to find the account's records
  // on the server.
  const std::string user = TrelvoSdkEngine::GetUserId();
  provider->state = "{\"level\":9}";
  TrelvoSdkEngine::SaveCloudNow("level_win");
  ASSERT_TRUE(WaitUntil([&] { return Last("CloudSyncStateChanged").find("level_win") != std::string::npos; }));
  TrelvoSdkEngine::ResetForColdStart();
  // Workers must have ended before the sync record is removed, so that none is still at work on
  // the account. The wait steps frames, which also answers hand-overs a worker may be blocked on.
  ASSERT_TRUE(WaitUntil([] { return nativesdk::WorkerThread::Running() == 0; }));
  nativesdk::LocalServer(data.Path() / nativesdk::LocalServer::FolderName).ForgetLastSync(user);

  provider->state = "{\"logout\":1}";
  // Changes the local state from logout 1 to logout 2 at the data check, once. The restore decided
  // on the first value is then refused, and the second attempt finds a state that stays put and
  // lands level 9.
  provider->beforeNextDataCheck = [this] { provider->state = "{\"logout\":2}"; };
  received.clear();
  Start(QuickConfig());
  EXPECT_EQ(provider->state, "{\"level\":9}");
  EXPECT_EQ(json::parse(Last("CloudSyncStateChanged"))["state"], "restored");
}

// The main thread syncs on its own at a quit and at a sign-out, and it may do so while the
// worker's upload, holding a snapshot built before the latest save, waits for it between two
// hand-overs. Whatever the worker decided on what it read before must not land: no older cloud
// copy, no older local state, no sync point for an account that signed out.
struct OverlappingSync {
  const char* name;
  const char* stateAtTheOverlap;  // the local state when the main thread syncs
  // A plain function pointer, so the lambdas given below cannot capture anything; they act through
  // the static engine calls.
  void (*mainThread)();
  // Whether the server should still hold a last-sync record for the account once both syncs are
  // over.
  bool syncPointLeft;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const OverlappingSync& sync, std::ostream* out) { *out << sync.name; }

class AWorkerUploadOverlapped : public LocalSdkFixture, public ::testing::WithParamInterface<OverlappingSync> {};

TEST_P(AWorkerUploadOverlapped, ByTheMainThreadsOwnSyncLandsNothingOlder) {
  Start(QuickConfig());
  const std::string user = TrelvoSdkEngine::GetUserId();
  provider->state = "{\"level\":2}";
  // Runs on the main thread inside the worker's hand-over. The state is changed before the sync so
  // that the sync sees the newest one. The provider drops the hook before running it, so a data
  // check made by the main thread's own sync does not enter it again.
  provider->beforeNextDataCheck = [this] {
    provider->state = GetParam().stateAtTheOverlap;
    GetParam().mainThread();
  };
  TrelvoSdkEngine::SaveCloudNow("level_win");
  // The main thread's sync stopped the worker; its task ends once its hand-overs are answered.
  ASSERT_TRUE(WaitUntil([] { return nativesdk::WorkerThread::Running() == 0; }));

  const std::string newest = GetParam().stateAtTheOverlap;
  EXPECT_EQ(provider->state, newest);
  // A second server object over the same folder, so this reads what was stored and not what the
  // running SDK holds in memory.
  const auto view = nativesdk::LocalServer(data.Path() / nativesdk::LocalServer::FolderName).View(user);
  EXPECT_EQ(view.cloud, newest);
  ASSERT_EQ(view.last.has_value(), GetParam().syncPointLeft);
  if (view.last) {
    // Both fingerprints must be of the newest state. A record naming the worker's older snapshot
    // would make the next start misjudge which side has changed.
    EXPECT_EQ(view.last->local, nativesdk::LocalServer::Fingerprint(newest));
    EXPECT_EQ(view.last->cloud, nativesdk::LocalServer::Fingerprint(newest));
  }
}

// In the quit case a newer save, level 3, overtakes the worker's level 2. In the sign-out case the
// state stays at level 2, and what is at stake is the sync record, which must not come back after
// SignOut removed it.
INSTANTIATE_TEST_SUITE_P(MainThreadSyncs, AWorkerUploadOverlapped,
                         ::testing::Values(OverlappingSync{"AQuitAfterANewerSave", "{\"level\":3}",
                                                           [] { TrelvoSdkEngine::OnHostDestroy(); }, true},
                                           OverlappingSync{"ASignOut", "{\"level\":2}",
                                                           [] {
                                                             TrelvoSdkEngine::SignOut();
                                                             TrelvoSdkEngine::OnHostDestroy();
                                                           },
                                                           false}),
                         [](const ::testing::TestParamInfo<OverlappingSync>& param) {
                           return std::string(param.param.name);
                         });

// Reads the config from the source tree, so an edit that breaks it or empties its products or gift
// codes fails here.
TEST_F(LocalSdkTest, TheShippedConfigIsValid) {
  const auto file =
      std::filesystem::path(QUARVEL_SOURCE_DIR) / "Assets/StreamingAssets/config/trelvosdk_direct_config.json";
  const auto config = nativesdk::LocalConfig::Parse(engine::FileIo::ReadAll(file));
  EXPECT_FALSE(config.products.empty());
  EXPECT_FALSE(config.giftCodes.empty());
}

TEST(LocalProduct, ThePaymentSheetNamesThePackByItsReward) {
  // Reward keys may be ids or names: "1" and "coins" both read as coins, "100" and "magnet" as
  // magnets. Amounts get thousands separators and a singular for one. With nothing nameable, as
  // with an empty object, an unknown id, an amount that is no number or text that is not JSON, the
  // title falls back to the product id.
  const struct {
    const char* reward;
    const char* title;
  } cases[] = {
      {R"({"1":1100})", "1,100 coins"},
      {R"({"coins":100,"magnet":1})", "100 coins + 1 magnet"},
      {R"({"100":3})", "3 magnets"},
      {R"({"1":1})", "1 coin"},
      {R"({})", "pack_x"},
      {R"({"7":5,"1":"many"})", "pack_x"},
      {"not json", "pack_x"},
  };
  for (const auto& c : cases) {
    nativesdk::LocalProduct product{"pack_x", "0.99", c.reward};
    EXPECT_EQ(product.Title(), c.title) << c.reward;
  }
}

TEST_F(LocalSdkTest, SignOutEndsTheSessionAndTheLocalSideCannotRestartTheApplication) {
  Start(QuickConfig());
  // False means that no restart took place, not that nothing happened: the session is over all the
  // same, as the next checks show.
  EXPECT_FALSE(TrelvoSdkEngine::SignOutAndRestart());
  EXPECT_FALSE(TrelvoSdkEngine::IsSignedIn());
  EXPECT_EQ(TrelvoSdkEngine::GetUserId(), "");
  EXPECT_FALSE(TrelvoSdkEngine::RestartApplication());
  EXPECT_FALSE(TrelvoSdkEngine::CanUsePayments());
  // With no session the call itself returns false, whereas a busy or unknown-product refusal
  // returns true and arrives as an event.
  EXPECT_FALSE(TrelvoSdkEngine::StartConsumablePurchase("pack_small", "c"));
}

}  // namespace
