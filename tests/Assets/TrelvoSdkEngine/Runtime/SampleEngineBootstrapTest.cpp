/*
 * Drives the sample start component and its snapshot provider against temporary folders, reset
 * preferences and the recording bridge of SdkFixture. Provider tests call the provider directly
 * and read the result back from the snapshot text or the preferences. Component tests write a
 * config first, since reading begins once the component is created, then step the loop until the
 * bridge has recorded bootstrap() or an error is logged. After that they send native events or
 * host changes and compare the bridge calls in order. Answers and failures must be set before the
 * bridge they are meant for is made.
 */
#include "Runtime/Samples/SampleEngineBootstrap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

#include "SdkFixture.h"
#include "core/SceneObject.h"
#include "resources/AssetPaths.h"
#include "resources/PersistentFolder.h"
#include "resources/Preferences.h"

namespace {

using quarvel::testing::SdkFixture;
using quarvel::testing::TempFolder;
using TrelvoSDK::TrelvoSdkEngine;
using TrelvoSDK::Samples::SampleEngineBootstrap;
using Provider = SampleEngineBootstrap::SampleSnapshotProvider;
using engine::Preferences;

// Compared as whole text, so member order and the absence of spaces count as well as the values.
// Its 120 coins are the base of the later totals: 120 + 100 = 220 for the direct reward and 120 +
// 30 = 150 for the verified purchase.
constexpr const char* DefaultSnapshot =
    R"({"schemaVersion":1,"progress":{"curLevel":3,"maxLevel":3,"tutorialStep":5,"currentSkinIndex":0},)"
    R"("flags":{"noAds":false,"itemUnlockStates":{"skin_a":true},"skinStates":{"skin_a":2}},)"
    R"("wallet":{"coins":120,"itemCounts":{"booster_1":2},"savedAt":0},"processedTransactions":[],"processedGrants":[]})";

class SampleTest : public SdkFixture {
 protected:
  // Runs after the base constructor and before any bridge exists, so the false answer for
  // installBuiltinUi reaches each bridge unless a test replaces the map entry.
  SampleTest() {
    engine::PersistentFolder::Override(data.Path());
    engine::AssetPaths::SetStreamingAssetsFolder(streaming.Path());
    Preferences::Reset();
    answers = {{"installBuiltinUi", false}};
  }
  // The folder overrides are process-wide and have to be undone for the next test. The body runs
  // before the members are destroyed, so both temporary folders still exist here.
  ~SampleTest() override {
    Preferences::Reset();
    engine::PersistentFolder::Reset();
    engine::AssetPaths::Reset();
  }
  void WriteConfig(const std::string& text) {
    std::filesystem::create_directories(streaming.Path() / "config");
    // The temporary stream closes at the end of the statement, so the text is complete on disk
    // before a component can read it.
    std::ofstream(streaming.Path() / "config/trelvosdk_direct_config.json") << text;
  }
  // Creates the component and steps until its configuration read has finished.
  SampleEngineBootstrap& StartSample() {
    auto& sample = engine::SceneObject::Create("Sample").AddComponent<SampleEngineBootstrap>();
    StepUntilStarted();
    return sample;
  }
  // Gives up silently after 500 steps, at least one second of real time, and leaves the failure to
  // the caller's own checks. The sleep gives the config read real time to finish between frames.
  void StepUntilStarted() {
    for (int i = 0; i < 500 && !Started(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Looks at the last call alone, so a call recorded after bootstrap() makes this false again; the
  // logout test relies on that to wait for a second start. A logged error keeps it true until the
  // log is cleared.
  bool Started() {
    return (bridge && !bridge->Calls().empty() && bridge->Calls().back() == "bootstrap()") ||
           !log().Lines(engine::LogLevel::Error).empty();
  }
  // The -1 tells a key that was never written from a stored zero.
  int Coins() { return Preferences::GetInt("trelvosdk_sample.coins", -1); }
  // Delivers an event as the native side would.
  void NativeEvent(const char* name, const std::string& payload) {
    // Needs a bridge that has already been given its listener by attachEngine. The native thread
    // is joined before the step, so the event is already waiting when the main loop runs.
    OnNativeThread([&] { bridge->eventListener->Invoke("onEngineEvent", {name, payload}); });
    Step();
  }

  TempFolder data, streaming;
  Provider provider;
};

TEST_F(SampleTest, TheSnapshotOfAnEmptyStoreIsTheDefaultAndRoundTripsThroughApply) {
  EXPECT_EQ(provider.BuildSnapshot(), DefaultSnapshot);
  // The same argument gives false here and true after the apply, so the answer comes from the
  // store and not from the text passed in. Storing values equal to the defaults is enough to count
  // as data.
  EXPECT_FALSE(provider.HasPersistableData(""));
  provider.ApplySnapshot(DefaultSnapshot);
  EXPECT_EQ(provider.BuildSnapshot(), DefaultSnapshot);
  EXPECT_TRUE(provider.HasPersistableData(""));
}

TEST_F(SampleTest, ApplyStoresPresentMembersOnlyAndReadsNumbersFlagsAndListsLeniently) {
  // Neither value is in the snapshot applied below, so both must survive it: noAds stays true and
  // the skin state stays 4 instead of the default 2.
  Preferences::SetInt("trelvosdk_sample.noAds", 1);
  Preferences::SetInt("trelvosdk_sample.skinAState", 4);
  // Traced by member: 7.9 is cut to 7, the text "9" reads as 0, and the absent tutorialStep keeps
  // 5. In the list, the empty text, the number 3 and the repeated "a" disappear, and a list member
  // that is an object reads as an empty list.
  provider.ApplySnapshot(
      R"({"progress":{"curLevel":7.9,"maxLevel":"9"},"wallet":{"coins":500,"savedAt":1700000000123},)"
      R"("processedTransactions":["a","","a;b\"","a",3],"processedGrants":{"not":"array"}})");
  const std::string built = provider.BuildSnapshot();
  EXPECT_NE(built.find(R"("progress":{"curLevel":7,"maxLevel":0,"tutorialStep":5,)"), std::string::npos) << built;
  EXPECT_NE(built.find(R"("flags":{"noAds":true,"itemUnlockStates":{"skin_a":true},"skinStates":{"skin_a":4}})"),
            std::string::npos)
      << built;
  EXPECT_NE(built.find(R"("wallet":{"coins":500,"itemCounts":{"booster_1":2},"savedAt":1700000000123})"),
            std::string::npos)
      << built;
  // Entries are read back split on ";", so an entry holding one comes back as two.
  EXPECT_NE(built.find(R"("processedTransactions":["a","b\""],"processedGrants":[])"), std::string::npos) << built;
}

TEST_F(SampleTest, ADirectRewardAddsItsGoldOncePerKey) {
  // An empty key is refused, as there would be nothing to recognise a repeat by.
  EXPECT_FALSE(provider.ApplyDirectReward("", R"({"gold":5})"));
  // The fraction is dropped, so 100.7 adds 100 to the default 120. The repeat on the next line
  // also returns true, because an already granted key counts as handled, but the total stays 220.
  EXPECT_TRUE(provider.ApplyDirectReward("tk-1", R"({"gold":100.7})"));
  EXPECT_TRUE(provider.ApplyDirectReward("tk-1", R"({"gold":100})"));
  EXPECT_EQ(Coins(), 220);
  EXPECT_GT(std::stoll(Preferences::GetString("trelvosdk_sample.savedAt")), 0);
  // A reward without usable gold adds no coins, yet it is reported as handled and its key is
  // recorded, as the transaction list below shows.
  for (const char* reward : {R"({"gold":0})", R"({"gems":3})", "not json"}) {
    EXPECT_TRUE(provider.ApplyDirectReward(std::string("tk-") + reward, reward));
  }
  EXPECT_EQ(Coins(), 220);
  EXPECT_EQ(
      provider.BuildSnapshot().find(
          R"("processedTransactions":["tk-1","tk-{\"gold\":0}","tk-{\"gems\":3}","tk-not json"])") != std::string::npos,
      true);
}

TEST_F(SampleTest, CatalogRegistrationKeepsEnabledConsumablesAndRejectsABadEntryWhole) {
  // Registration goes through the bridge, so the SDK has to be initialized first.
  ASSERT_TRUE(TrelvoSdkEngine::Initialize("{}"));
  // The expected call text wraps the argument in quotes without escaping what is inside; the
  // backslash in c\"1 belongs to the JSON itself. A missing enabled member counts as enabled.
  const struct {
    const char* name;
    const char* catalog;
    bool accepted;
    const char* registered;
  } cases[] = {
      {"consumables",
       R"({"products":[{"productId":"c\"1","productKind":"consumable"},{"productId":"c2","productKind":"consumable","enabled":true}]})",
       true,
       R"(registerConsumableProducts("[{"productId":"c\"1","productKind":"consumable"},{"productId":"c2","productKind":"consumable"}]"))"},
      {"disabled and non-consumable",
       R"({"products":[{"productId":"a","productKind":"consumable","enabled":false},{"productId":"b","productKind":"non_consumable"}]})",
       true, R"(registerConsumableProducts("[]"))"},
      {"empty text", "", true, R"(registerConsumableProducts("[]"))"},
      {"unknown kind",
       R"({"products":[{"productId":"a","productKind":"consumable"},{"productId":"b","productKind":"subscription"}]})",
       false, nullptr},
      {"missing id", R"({"products":[{"productKind":"consumable"}]})", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the warning from one rejected entry would satisfy the check of the next.
    log().Clear();
    const std::size_t before = bridge->Calls().size();
    EXPECT_EQ(SampleEngineBootstrap::RegisterConsumableProductsFromCatalog(c.catalog), c.accepted);
    if (c.accepted) {
      ASSERT_EQ(bridge->Calls().size(), before + 1);
      EXPECT_EQ(bridge->Calls().back(), c.registered);
    } else {
      // The unknown kind case starts with a valid product, so an unchanged call count proves that
      // no part of a bad catalog is registered.
      EXPECT_EQ(bridge->Calls().size(), before);
      EXPECT_TRUE(log().Contains(
          engine::LogLevel::Warning,
          "[TrelvoSDK] store snapshot rejected; keeping the previous catalog: invalid store product entry"));
    }
  }
}

TEST_F(SampleTest, ACatalogThatIsNotCatalogJsonFallsBackToTheStoredThenTheLocalThenAnEmptyOne) {
  ASSERT_TRUE(TrelvoSdkEngine::Initialize("{}"));
  const std::string remote = R"({"products":[{"productId":"remote","productKind":"consumable"}]})";
  const std::string local = R"({"products":[{"productId":"local","productKind":"consumable"}]})";
  // Reads the newest call each time it is used, so it has to follow the catalog call under test.
  auto registered = [&] { return bridge->Calls().back(); };

  // Here products is an object instead of an array, so the text is no catalog. Nothing is stored
  // yet, which leaves the local one.
  EXPECT_TRUE(SampleEngineBootstrap::ApplyStoreCatalogSnapshot("{\"products\":{}}", local));
  EXPECT_NE(registered().find("local"), std::string::npos);
  EXPECT_TRUE(SampleEngineBootstrap::ApplyStoreCatalogSnapshot(remote, local));
  EXPECT_NE(registered().find("remote"), std::string::npos);
  // Blank text counts as no catalog, and the stored one wins over the local one given here.
  EXPECT_TRUE(SampleEngineBootstrap::ApplyStoreCatalogSnapshot("  ", local));
  EXPECT_NE(registered().find("remote"), std::string::npos);  // the stored remote one

  // With the stored catalog gone and "[]" not being a catalog object either, the last resort is an
  // empty product list, which still counts as success.
  Preferences::DeleteKey(SampleEngineBootstrap::StoreCatalogCacheKey);
  EXPECT_TRUE(SampleEngineBootstrap::ApplyStoreCatalogSnapshot("{bad", "[]"));
  EXPECT_EQ(registered(), R"(registerConsumableProducts("[]"))");
}

TEST_F(SampleTest, CreationReadsTheConfigAndStartsTheSdk) {
  WriteConfig("{\"mode\":\"local\"}");
  StartSample();
  ASSERT_TRUE(bridge);
  const auto calls = bridge->Calls();
  ASSERT_EQ(calls.size(), 5u);
  // The null is the current activity, which the fixture's player class answers with an empty
  // value. The config text is passed on unchanged.
  EXPECT_EQ(calls[1], "initialize(null, \"{\"mode\":\"local\"}\")");
  EXPECT_EQ(calls[2], "installBuiltinUi()");
  EXPECT_EQ(calls[3], "setSnapshotProvider(Proxy com.trelvo.sdk.engine.TrelvoSdkEngineBridge$EngineSnapshotProvider)");
  // A false answer from installBuiltinUi leads to a warning only; the start still goes on to the
  // snapshot provider and bootstrap().
  EXPECT_TRUE(
      log().Contains(engine::LogLevel::Warning, "[TrelvoSDK] built-in UI unavailable; host UI fallback is active."));
}

TEST_F(SampleTest, AMissingConfigOrAFailedInitializeStopsTheStart) {
  StartSample();
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "[TrelvoSDK] config load failed: file not found"));
  // The config is read before the bridge is created, so a missing file leaves no bridge behind.
  EXPECT_EQ(bridgesMade, 0);

  // The first error would otherwise make StepUntilStarted return at once for the second component.
  log().Clear();
  failures = {{"initialize", "bad"}};
  WriteConfig("{}");
  StartSample();
  EXPECT_TRUE(
      log().Contains(engine::LogLevel::Error, "[TrelvoSDK] initialization failed; check trelvosdk_direct_config.json"));
  // A failed initialize must leave no event handler subscribed.
  EXPECT_EQ(TrelvoSdkEngine::OnEvent.Count(), 0u);
}

TEST_F(SampleTest, AConfigReadThatDoesNotFinishInFiveSecondsAbandonsTheStart) {
  // A pipe that nobody writes to: the read cannot finish.
  std::filesystem::create_directories(streaming.Path() / "config");
  const auto pipe = streaming.Path() / "config/trelvosdk_direct_config.json";
  // Opening a pipe for reading blocks until some process opens it for writing, which holds up the
  // config read for as long as the test needs.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  engine::SceneObject::Create("Sample").AddComponent<SampleEngineBootstrap>();
  // The two waits add up to 5.1 seconds: no error may appear at 4.9, and the timeout must be
  // logged once the limit of five is passed.
  StepFor(4.9);
  EXPECT_TRUE(log().Lines(engine::LogLevel::Error).empty());
  StepFor(0.2);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "[TrelvoSDK] config load timed out; aborting bootstrap"));
  EXPECT_EQ(bridgesMade, 0);
  // Lets the abandoned reader finish.
  const int writer = ::open(pipe.c_str(), O_WRONLY);
  // Opening the write end releases the blocked reader, and closing it gives the reader an end of
  // file.
  if (writer >= 0) ::close(writer);
}

TEST_F(SampleTest, VerifiedPurchasesAreGrantedOnceAndServerGrantsSeenBeforeOnlyFinishAgain) {
  WriteConfig("{}");
  StartSample();
  // rewardJson is JSON carried as text inside JSON, hence the escaped quotes. Sending the same
  // transaction twice must add the 30 coins once.
  NativeEvent("PurchaseVerified", R"({"transactionKey":"tk-9","rewardJson":"{\"gold\":30}"})");
  NativeEvent("PurchaseVerified", R"({"transactionKey":"tk-9","rewardJson":"{\"gold\":30}"})");
  EXPECT_EQ(Coins(), 150);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "[TrelvoSDK] grant reward handled=True: {\"gold\":30}"));

  // Server grants are recognised by grantId: the second event has a new transaction key but
  // repeats g-1.
  NativeEvent("ServerGrantResult", R"({"transactionKey":"tk-10","grantId":"g-1","projection":{"coins":150}})");
  NativeEvent("ServerGrantResult", R"({"transactionKey":"tk-11","grantId":"g-1"})");
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "[TrelvoSDK] refresh projection: {\"coins\":150}"));

  auto calls = bridge->Calls();
  // Drops the five calls of a normal start, so the list below holds just what the events caused.
  calls.erase(calls.begin(), calls.begin() + 5);
  // A first grant finishes the purchase and then saves to the cloud. A repeat finishes it again
  // under its own key but does not save.
  EXPECT_EQ(calls,
            (std::vector<std::string>{R"(finishPurchase("tk-9", true))", R"(saveCloudNow("purchase_result"))",
                                      R"(finishPurchase("tk-9", true))", R"(finishPurchase("tk-10", true))",
                                      R"(saveCloudNow("purchase_result"))", R"(finishPurchase("tk-11", true))"}));
}

TEST_F(SampleTest, LogOutKeepsASignedInAccountOrStartsAgainWithAFreshBridge) {
  answers["signOutAndRestart"] = false;
  answers["isSignedIn"] = true;
  WriteConfig("{}");
  auto& sample = StartSample();
  sample.RequestLogout();
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "[TrelvoSDK] sign out failed; the current account is kept"));
  EXPECT_EQ(bridgesMade, 1);

  // Each bridge copied the answers when it was made, so the change is needed twice: in the fixture
  // for the next bridge and in the current one for the coming logout.
  answers["isSignedIn"] = false;
  bridge->answers["isSignedIn"] = false;
  sample.RequestLogout();
  StepUntilStarted();
  EXPECT_EQ(bridgesMade, 2);
  // The restart must not leave the first start's handler subscribed beside the new one, or events
  // would be handled twice.
  EXPECT_EQ(TrelvoSdkEngine::OnEvent.Count(), 1u);
}

TEST_F(SampleTest, HostLifeCycleCallsReachTheSdk) {
  WriteConfig("{}");
  auto& sample = StartSample();
  const std::size_t before = bridge->Calls().size();
  // Pausing is reported as pause and stop, while coming back gives a single resume. Quitting
  // reports pause and stop once more before destroy.
  runtime().SetPaused(true);
  runtime().SetPaused(false);
  runtime().DeliverQuit();
  auto calls = bridge->Calls();
  calls.erase(calls.begin(), calls.begin() + static_cast<long>(before));
  EXPECT_EQ(calls, (std::vector<std::string>{"onHostPause()", "onHostStop()", "onHostResume()", "onHostPause()",
                                             "onHostStop()", "onHostDestroy()"}));
  // Destroying the owner must remove the event handler. The component reference is not to be used
  // after this.
  engine::SceneObject::Destroy(&sample.Owner());
  Step();
  EXPECT_EQ(TrelvoSdkEngine::OnEvent.Count(), 0u);
}

}  // namespace
