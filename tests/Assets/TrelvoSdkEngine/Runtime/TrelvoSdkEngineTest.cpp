/*
 * Drives the static TrelvoSdkEngine functions against a fake Java bridge that records each call as
 * text, so a test checks what crossed to Java by comparing strings. Tests script the fake through
 * two fixture maps keyed by bridge method name: answers gives return values, failures makes a call
 * throw. Traffic the other way goes through the proxies the engine handed to the bridge, which the
 * tests invoke from a native thread. What arrives that way is queued, and reaches handlers and
 * catalog callbacks only when Step() runs.
 */
#include "Runtime/TrelvoSdkEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Runtime/SdkEvents.h"
#include "Runtime/TrelvoSdkSnapshotProvider.h"
#include "SdkFixture.h"

namespace {

using quarvel::testing::SdkFixture;
using TrelvoSDK::SdkEventHandler;
using TrelvoSDK::TrelvoSdkEngine;

// Stores an event as its name, one space and its payload, so an empty payload leaves a trailing
// space. Handlers are bound to the address of a Recorder, which is part of what makes two handlers
// equal.
struct Recorder {
  std::vector<std::string> seen;
  void OnEvent(const std::string& event, const std::string& payload) { seen.push_back(event + " " + payload); }
};

// The least that satisfies the interface. The tests only look at how the engine passes a provider
// on, so neither body has to do real work.
struct NullProvider final : TrelvoSDK::TrelvoSdkSnapshotProvider {
  std::string BuildSnapshot() override { return "{}"; }
  void ApplySnapshot(const std::string&) override {}
};

class TrelvoSdkEngineTest : public SdkFixture {
 protected:
  // Returns void because the ASSERT macros leave the function with a plain return, which a
  // function with a result would not accept.
  void InitializeOk() {
    ASSERT_TRUE(TrelvoSdkEngine::Initialize("{\"cfg\":1}"));
    ASSERT_TRUE(bridge);
  }
  std::vector<std::string> CallsAfterInit() {
    auto calls = bridge->Calls();
    calls.erase(calls.begin(), calls.begin() + 2);  // attachEngine, initialize
    return calls;
  }
};

TEST_F(TrelvoSdkEngineTest, InitializeCreatesTheBridgeAttachesAProxyAndPassesActivityAndConfig) {
  InitializeOk();
  const auto calls = bridge->Calls();
  ASSERT_EQ(calls.size(), 2u);
  // The listener is attached before initialize, so it is already in place while the native side
  // initialises.
  EXPECT_EQ(calls[0], "attachEngine(Proxy com.trelvo.sdk.engine.TrelvoSdkEngineBridge$EngineEventListener)");
  // The activity is null in this test. The recorded text puts quotes around a string argument
  // without escaping the quotes inside it.
  EXPECT_EQ(calls[1], "initialize(null, \"{\"cfg\":1}\")");
  EXPECT_TRUE(TrelvoSdkEngine::IsInitialized());

  // A second Initialize reports success but does nothing: the call count stays at 2, no second
  // bridge is made, and the new config is not passed on.
  EXPECT_TRUE(TrelvoSdkEngine::Initialize("{\"other\":2}"));
  EXPECT_EQ(bridge->Calls().size(), 2u);
  EXPECT_EQ(bridgesMade, 1);
}

// Every wrapper calls its bridge method by name, with its arguments in order and booleans boxed.
TEST_F(TrelvoSdkEngineTest, WrappersCallTheirBridgeMethods) {
  // No answer here is false, empty or {}, so a wrapper that lost the bridge's answer and fell back
  // to such a default would fail its row.
  answers = {{"installBuiltinUi", true},
             {"isSignedIn", true},
             {"getUserId", "u-1"},
             {"getDisplayName", "Ann"},
             {"startConsumablePurchase", true},
             {"canUsePayments", true},
             {"getLocalizedProductPrice", "$1.99"},
             {"checkpointCloudLocal", true},
             {"getCachedRemoteSnapshot", "{\"a\":1}"},
             {"signOut", true},
             {"signOutAndRestart", true},
             {"restartApplication", true}};
  InitializeOk();
  struct Case {
    std::function<std::string()> call;  // the wrapper's result as text ("" for none)
    std::string expectedCall;
    std::string expectedResult;
  };
  // Turns a boolean into text so that every row can share one result type. Rows that use it need a
  // capturing lambda.
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  const Case cases[] = {
      {[&] { return flag(TrelvoSdkEngine::InstallBuiltinUi()); }, "installBuiltinUi()", "true"},
      {[] {
         TrelvoSdkEngine::Bootstrap();
         return std::string();
       },
       "bootstrap()", ""},
      {[] {
         TrelvoSdkEngine::LoginInteractive();
         return std::string();
       },
       "loginInteractive()", ""},
      {[] {
         TrelvoSdkEngine::AcceptLegalDocuments();
         return std::string();
       },
       "acceptLegalDocuments()", ""},
      {[&] { return flag(TrelvoSdkEngine::IsSignedIn()); }, "isSignedIn()", "true"},
      {[] { return TrelvoSdkEngine::GetUserId(); }, "getUserId()", "u-1"},
      {[] { return TrelvoSdkEngine::GetDisplayName(); }, "getDisplayName()", "Ann"},
      {[] {
         TrelvoSdkEngine::StartPurchase("p1");
         return std::string();
       },
       "startPurchase(\"p1\")", ""},
      {[&] { return flag(TrelvoSdkEngine::StartConsumablePurchase("p1", "c1")); },
       "startConsumablePurchase(\"p1\", \"c1\")", "true"},
      {[] {
         TrelvoSdkEngine::RegisterConsumableProducts("[]");
         return std::string();
       },
       "registerConsumableProducts(\"[]\")", ""},
      {[&] { return flag(TrelvoSdkEngine::CanUsePayments()); }, "canUsePayments()", "true"},
      {[] { return TrelvoSdkEngine::GetLocalizedProductPrice("p1"); }, "getLocalizedProductPrice(\"p1\")", "$1.99"},
      {[] {
         TrelvoSdkEngine::FinishPurchase("tk", false);
         return std::string();
       },
       "finishPurchase(\"tk\", false)", ""},
      {[] {
         // The C++ provider is not passed as it is: the bridge receives a Java proxy, which the
         // record shows by its interface name.
         TrelvoSdkEngine::SetSnapshotProvider(std::make_shared<NullProvider>());
         return std::string();
       },
       "setSnapshotProvider(Proxy com.trelvo.sdk.engine.TrelvoSdkEngineBridge$EngineSnapshotProvider)", ""},
      {[] {
         TrelvoSdkEngine::MarkCloudDirty("coins");
         return std::string();
       },
       "markCloudDirty(\"coins\")", ""},
      {[] {
         TrelvoSdkEngine::SaveCloudNow("level_win");
         return std::string();
       },
       "saveCloudNow(\"level_win\")", ""},
      {[&] { return flag(TrelvoSdkEngine::CheckpointCloudLocal()); }, "checkpointCloudLocal()", "true"},
      {[] { return TrelvoSdkEngine::GetCachedRemoteSnapshot(); }, "getCachedRemoteSnapshot()", "{\"a\":1}"},
      {[] {
         TrelvoSdkEngine::RedeemCode("GIFT");
         return std::string();
       },
       "redeemCode(\"GIFT\")", ""},
      {[] {
         TrelvoSdkEngine::TrackEvent("tap", "{}");
         return std::string();
       },
       "trackEvent(\"tap\", \"{}\")", ""},
      {[] {
         TrelvoSdkEngine::FlushTelemetry();
         return std::string();
       },
       "flushTelemetry()", ""},
      {[&] { return flag(TrelvoSdkEngine::SignOut()); }, "signOut()", "true"},
      {[&] { return flag(TrelvoSdkEngine::SignOutAndRestart()); }, "signOutAndRestart()", "true"},
      {[&] { return flag(TrelvoSdkEngine::RestartApplication()); }, "restartApplication()", "true"},
      {[] {
         TrelvoSdkEngine::RequestBootstrapExit("back");
         return std::string();
       },
       "requestBootstrapExit(\"back\")", ""},
      {[] {
         TrelvoSdkEngine::OnHostResume();
         return std::string();
       },
       "onHostResume()", ""},
      {[] {
         TrelvoSdkEngine::OnHostPause();
         return std::string();
       },
       "onHostPause()", ""},
      {[] {
         TrelvoSdkEngine::OnHostStop();
         return std::string();
       },
       "onHostStop()", ""},
      {[] {
         TrelvoSdkEngine::OnHostDestroy();
         return std::string();
       },
       "onHostDestroy()", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedCall);
    // Comparing with the count just before the call proves that a wrapper makes exactly one bridge
    // call. For the first row the count goes from 2, left by initialisation, to 3.
    const std::size_t before = bridge->Calls().size();
    EXPECT_EQ(c.call(), c.expectedResult);
    const auto calls = bridge->Calls();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back(), c.expectedCall);
  }
}

TEST_F(TrelvoSdkEngineTest, WithoutABridgeWrappersAnswerDefaultsAndTheCatalogIsNotReadyLater) {
  // Initialize is not called in this test, so the dispatcher is set up by hand. The late catalog
  // answer below depends on it.
  ASSERT_TRUE(TrelvoSDK::EngineMainThreadDispatcher::InitializeOnMainThread());
  EXPECT_FALSE(TrelvoSdkEngine::InstallBuiltinUi());
  EXPECT_FALSE(TrelvoSdkEngine::IsSignedIn());
  EXPECT_EQ(TrelvoSdkEngine::GetUserId(), "");
  EXPECT_EQ(TrelvoSdkEngine::GetDisplayName(), "");
  // The snapshot falls back to an empty JSON object rather than empty text, so a caller can parse
  // the result without a special case.
  EXPECT_EQ(TrelvoSdkEngine::GetCachedRemoteSnapshot(), "{}");
  EXPECT_FALSE(TrelvoSdkEngine::StartConsumablePurchase("p", "c"));
  EXPECT_FALSE(TrelvoSdkEngine::SignOutAndRestart());
  EXPECT_FALSE(TrelvoSdkEngine::RestartApplication());
  // Calls without a result have to return quietly when there is no bridge. The count below shows
  // that none of them creates one on demand.
  TrelvoSdkEngine::Bootstrap();
  TrelvoSdkEngine::FinishPurchase("tk", true);
  TrelvoSdkEngine::SetSnapshotProvider(std::make_shared<NullProvider>());
  EXPECT_EQ(bridgesMade, 0);

  std::vector<std::string> results;
  // The callback does not run inside the request, even though the outcome is already known.
  // Callers can therefore rely on it coming later, on every path.
  TrelvoSdkEngine::RequestStoreCatalog([&](const std::string& json) { results.push_back(json); });
  EXPECT_TRUE(results.empty());
  Step();
  EXPECT_EQ(results, (std::vector<std::string>{std::string(TrelvoSdkEngine::StoreCatalogNotReadyJson)}));
}

TEST_F(TrelvoSdkEngineTest, NullNativeTextsReadAsTheirDefaults) {
  InitializeOk();  // no answers: every call returns null
  // These calls do reach the bridge, unlike those made without one, but a null answer ends in the
  // same defaults.
  EXPECT_EQ(TrelvoSdkEngine::GetUserId(), "");
  EXPECT_EQ(TrelvoSdkEngine::GetCachedRemoteSnapshot(), "{}");
}

TEST_F(TrelvoSdkEngineTest, AFailedNativeInitializeEmitsOneInitFailureBeforeReturning) {
  // The text of the native failure goes to the log only. Handlers get the error code
  // CONFIG_INVALID instead.
  failures = {{"initialize", "bad config"}};
  answers = {{"canUsePayments", true}};
  Recorder recorder;
  TrelvoSdkEngine::OnEvent.Add(SdkEventHandler::Of<&Recorder::OnEvent>(&recorder));
  EXPECT_FALSE(TrelvoSdkEngine::Initialize("{}"));
  // There is no Step() before this check: the failure event is emitted inside Initialize, not
  // queued like events from the native side.
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"OnInitResult {\"ok\":false,\"errorCode\":\"CONFIG_INVALID\"}"}));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "[TrelvoSDK] init failed: bad config"));

  // The bridge stays, not initialised: purchases are refused without asking, the rest still calls.
  EXPECT_TRUE(TrelvoSdkEngine::HasBridge());
  EXPECT_FALSE(TrelvoSdkEngine::IsInitialized());
  const std::size_t before = bridge->Calls().size();
  // False alone would prove little, since the fake has no answer for this method. The unchanged
  // call count shows that the bridge was not asked.
  EXPECT_FALSE(TrelvoSdkEngine::StartConsumablePurchase("p", "c"));
  EXPECT_EQ(bridge->Calls().size(), before);
  EXPECT_TRUE(TrelvoSdkEngine::CanUsePayments());
  EXPECT_EQ(bridge->Calls().back(), "canUsePayments()");
}

TEST_F(TrelvoSdkEngineTest, InitializeOffTheMainThreadIsRefusedWithoutAnEvent) {
  // Makes the test's own thread the main one first, so that the thread used below counts as a
  // different one.
  ASSERT_TRUE(TrelvoSDK::EngineMainThreadDispatcher::InitializeOnMainThread());
  Recorder recorder;
  TrelvoSdkEngine::OnEvent.Add(SdkEventHandler::Of<&Recorder::OnEvent>(&recorder));
  // Starts as true so that the false checked below can only come from Initialize.
  bool result = true;
  OnNativeThread([&] { result = TrelvoSdkEngine::Initialize("{}"); });
  EXPECT_FALSE(result);
  EXPECT_TRUE(recorder.seen.empty());
  // The thread check comes before the bridge is created, so a refused call leaves nothing behind.
  EXPECT_EQ(bridgesMade, 0);
  EXPECT_TRUE(
      log().Contains(engine::LogLevel::Error, "[TrelvoSDK] Initialize must be called from the Engine main thread."));
}

TEST_F(TrelvoSdkEngineTest, AColdStartResetMakesAFreshBridgeAndProxyAndKeepsHandlers) {
  InitializeOk();
  // Both are kept so that the old bridge can still be asked for its calls after the reset, and the
  // new listener compared with the old one.
  auto firstBridge = bridge;
  auto firstListener = bridge->eventListener;
  Recorder recorder;
  // Added before the reset and not again afterwards, so the event received from the second bridge
  // shows that the handler list outlives a cold start.
  TrelvoSdkEngine::OnEvent.Add(SdkEventHandler::Of<&Recorder::OnEvent>(&recorder));
  TrelvoSdkEngine::ResetForColdStart();
  EXPECT_FALSE(TrelvoSdkEngine::HasBridge());
  EXPECT_EQ(firstBridge->Calls().size(), 2u);  // the native side is told nothing

  InitializeOk();
  EXPECT_EQ(bridgesMade, 2);
  EXPECT_NE(bridge->eventListener, firstListener);
  OnNativeThread([&] { bridge->eventListener->Invoke("onEngineEvent", {"BootstrapReady", "{}"}); });
  Step();
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"BootstrapReady {}"}));
}

TEST_F(TrelvoSdkEngineTest, NativeEventsReachEveryHandlerInOrderOnTheMainThreadAndAFailingHandlerIsIsolated) {
  InitializeOk();
  std::vector<std::string> seen;
  bool allOnMain = true;
  // The throwing handler is added first on purpose: if its exception ended the round, the handler
  // after it would see nothing.
  TrelvoSdkEngine::OnEvent.Add(
      SdkEventHandler::Lambda([](const std::string&, const std::string&) { throw std::runtime_error("bad handler"); }));
  TrelvoSdkEngine::OnEvent.Add(SdkEventHandler::Lambda([&](const std::string& event, const std::string& payload) {
    seen.push_back(event + " " + payload);
    allOnMain = allOnMain && TrelvoSDK::EngineMainThreadDispatcher::IsMainThread();
  }));
  OnNativeThread([&] {
    bridge->eventListener->Invoke("onEngineEvent", {"LoginStateChanged", "{\"state\":\"in\"}"});
    // A null payload reaches handlers as empty text, hence the expected "BootstrapReady " with its
    // trailing space.
    bridge->eventListener->Invoke("onEngineEvent", {"BootstrapReady", engine::JavaValue()});
  });
  // The native thread has finished its calls by now, yet no handler has run. Delivery waits for
  // the main thread.
  EXPECT_TRUE(seen.empty());
  Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"LoginStateChanged {\"state\":\"in\"}", "BootstrapReady "}));
  EXPECT_TRUE(allOnMain);
  // Two events give two errors, so a handler that throws stays registered and is called again for
  // the next event.
  EXPECT_EQ(log().Count(engine::LogLevel::Error, "[TrelvoSDK] handler error: bad handler"), 2);
}

TEST_F(TrelvoSdkEngineTest, HandlersAreEqualByReceiverAndMethodAndRemovalTakesTheFirstEqualOne) {
  Recorder a, b;
  const auto ofA = SdkEventHandler::Of<&Recorder::OnEvent>(&a);
  TrelvoSdkEngine::OnEvent.Add(ofA);
  TrelvoSdkEngine::OnEvent.Add(SdkEventHandler::Of<&Recorder::OnEvent>(&b));
  TrelvoSdkEngine::OnEvent.Add(ofA);
  // Passes a newly built handler rather than ofA, so it can only match by value. The list A, B, A
  // loses one A, which leaves each recorder with one entry and one event.
  TrelvoSdkEngine::OnEvent.Remove(SdkEventHandler::Of<&Recorder::OnEvent>(&a));
  // Emit calls the handlers before it returns, so no Step() is needed here.
  TrelvoSdkEngine::Emit("SdkLog", "{}");
  EXPECT_EQ(a.seen.size(), 1u);
  EXPECT_EQ(b.seen.size(), 1u);
}

TEST_F(TrelvoSdkEngineTest, ACatalogAnswerReachesItsRequestOnlyWithTheRightIdAndEmptyReadsAsBraces) {
  InitializeOk();
  std::vector<std::string> results;
  TrelvoSdkEngine::RequestStoreCatalog([&](const std::string& json) { results.push_back(json); });
  // The whole id must be 32 lowercase hexadecimal digits, since regex_match does not accept a
  // partial match.
  EXPECT_TRUE(std::regex_match(bridge->catalogRequestId, std::regex("[0-9a-f]{32}")));
  EXPECT_EQ(TrelvoSdkEngine::PendingStoreCatalogRequests(), 1u);
  std::string otherId = bridge->catalogRequestId;
  // Changes one digit to a value that surely differs: a becomes b, anything else becomes a. The id
  // stays well formed, so only the lookup can reject it.
  otherId[0] = otherId[0] == 'a' ? 'b' : 'a';

  OnNativeThread([&] { bridge->catalogCallback->Invoke("onStoreCatalogResult", {otherId, "{\"code\":0}"}); });
  Step();
  // An answer with an unknown id is dropped, and the real request stays pending for its own
  // answer.
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(TrelvoSdkEngine::PendingStoreCatalogRequests(), 1u);

  OnNativeThread([&] { bridge->catalogCallback->Invoke("onStoreCatalogResult", {bridge->catalogRequestId, ""}); });
  // The request leaves the pending set as soon as the answer arrives on the native thread. Only
  // the callback waits for Step().
  EXPECT_EQ(TrelvoSdkEngine::PendingStoreCatalogRequests(), 0u);
  Step();
  EXPECT_EQ(results, (std::vector<std::string>{"{}"}));
}

TEST_F(TrelvoSdkEngineTest, AFailingCatalogCallDropsTheRequestAndAnswersNotReadyLater) {
  failures = {{"requestStoreCatalog", "no network"}};
  InitializeOk();
  std::vector<std::string> results;
  TrelvoSdkEngine::RequestStoreCatalog([&](const std::string& json) { results.push_back(json); });
  EXPECT_TRUE(results.empty());
  // The failed request is forgotten at once, while its callback still gets an answer at the next
  // Step(), the same text as when there is no bridge.
  EXPECT_EQ(TrelvoSdkEngine::PendingStoreCatalogRequests(), 0u);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "[TrelvoSDK] requestStoreCatalog failed: no network"));
  Step();
  EXPECT_EQ(results, (std::vector<std::string>{std::string(TrelvoSdkEngine::StoreCatalogNotReadyJson)}));
}

TEST_F(TrelvoSdkEngineTest, RestartCallsThatFailAreLoggedAndGiveFalseWhileOtherFailuresPassThrough) {
  failures = {{"signOutAndRestart", "denied"}, {"restartApplication", "denied"}, {"signOut", "denied"}};
  InitializeOk();
  EXPECT_FALSE(TrelvoSdkEngine::SignOutAndRestart());
  EXPECT_FALSE(TrelvoSdkEngine::RestartApplication());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "[TrelvoSDK] signOutAndRestart failed: denied"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "[TrelvoSDK] restartApplication failed: denied"));
  // SignOut does not catch the Java exception, so its caller has to, unlike callers of the two
  // restart wrappers above.
  EXPECT_THROW(TrelvoSdkEngine::SignOut(), engine::JavaException);
}

}  // namespace
