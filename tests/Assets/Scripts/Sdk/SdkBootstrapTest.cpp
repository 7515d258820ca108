/*
 * Drives the start of the SDK from the Boot scene to the main menu, and back again on log-out. The
 * configuration is read first and retried until it succeeds, then a bridge is made and
 * initialized, and SDK events move the boot on to ready or to a failure with a retry button. Each
 * new start raises an attempt number and uses a fresh bridge. The remaining tests cover what runs
 * around that path: events relayed to listeners, pause and quit passed to the SDK, and how the
 * SDK's answers decide whether a log-out happens and what it clears.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Sdk/SdkPurchaseBackend.h"
#include "SdkServicesFixture.h"
#include "Store/PurchaseService.h"
#include "core/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/RectangleTransform.h"
#include "ui/UiText.h"

namespace quarvel::testing {
namespace {

using engine::LogLevel;

class SdkBootstrapTest : public SdkServicesFixture {
 protected:
  // Searches the roots of the canvases for the boot screen. An empty path gives the root itself,
  // and null means that no boot screen exists, as after the change to the menu.
  engine::SceneObject* BootObject(const std::string& path) {
    for (engine::Canvas* canvas : runtime().FindComponents<engine::Canvas>(true)) {
      engine::SceneObject& root = canvas->Owner();
      if (root.Name() == "BootCanvas") return path.empty() ? &root : root.Find(path);
    }
    return nullptr;
  }
  // Without a boot screen it returns a marker text, so a failed comparison shows the cause instead
  // of crashing on null.
  std::string StatusText() {
    engine::SceneObject* status = BootObject("Status");
    return status ? status->GetComponent<engine::UiText>()->Text() : "<no boot screen>";
  }
  // Looks at the whole parent chain, so a button under a hidden parent counts as not shown, and so
  // does a missing one.
  bool RetryShown() {
    engine::SceneObject* retry = BootObject("RetryButton");
    return retry && retry->ActiveInHierarchy();
  }
};

TEST_F(SdkBootstrapTest, FailedConfigurationReadsAreRetriedEveryTwoSecondsUntilOneSucceeds) {
  engine::Scenes::LoadAsync(std::string(SdkBootstrap::BootScene));
  Step();
  Step();
  EXPECT_EQ(StatusText(), "Loading...");
  const std::string failed = "[Boot] config read failed: file not found";
  // Each failed read shows one toast, so the number of toasts is the number of failures so far.
  const auto retriesShown = [this] { return static_cast<int>(ToastTexts("boot").size()); };
  for (int failure = 1; failure <= 3; ++failure) {
    // Frame by frame, so the failure is seen in the frame it is shown.
    StepUntil([&] { return retriesShown() >= failure; });
    EXPECT_EQ(retriesShown(), failure);
    // The file appears only after the third failure, so the fourth read is the one that succeeds.
    if (failure == 3) WriteConfig();
    // Stops just short of the 2 s wait, where a retry that came too early would already have added
    // a toast.
    StepFor(1.9);
    EXPECT_EQ(retriesShown(), failure) << "waits 2 s of real time after a failure";
  }
  StepUntil([this] { return bridge && HasCall("bootstrap("); });
  EXPECT_EQ(log().Count(LogLevel::Warning, failed), 1) << "the same problem is logged once, not at every retry";
  EXPECT_EQ(ToastTexts("boot"), std::vector<std::string>(3, "Couldn't load game settings. Retrying..."));
  ASSERT_TRUE(bridge);
  // The three failed reads must not have reached the SDK: it is set up once, after the good read.
  EXPECT_EQ(CountCalls("initialize("), 1);
  EXPECT_EQ(CountCalls("installBuiltinUi("), 1);
  EXPECT_EQ(CountCalls("setSnapshotProvider("), 1);
  EXPECT_TRUE(SdkBootstrap::IsStarting());
  EXPECT_TRUE(std::dynamic_pointer_cast<SdkPurchaseBackend>(PurchaseService::Backend()));
}

TEST_F(SdkBootstrapTest, RetryDuringARunningReadStartsANewAttemptAndDropsTheOldRead) {
  SdkBootstrap& boot = BootUntilBootstrapCalled();
  // A failed init ends the starting state and shows the retry button, which the tap below needs.
  Emit("OnInitResult", "{\"ok\":false,\"errorCode\":\"CONFIG_INVALID\"}");
  EXPECT_TRUE(log().Contains(LogLevel::Error, "[Boot] init failed: CONFIG_INVALID"));
  EXPECT_EQ(StatusText(), "Couldn't start online services.\nPlease check your connection.");
  ASSERT_TRUE(RetryShown());
  EXPECT_FALSE(SdkBootstrap::IsStarting());
  const int attempt = boot.Attempt();

  input.TapCentreOf(*engine::RectangleOf(*BootObject("RetryButton")));
  // The number rises within the tap itself, before the new read has run, so work still under way
  // can be told apart from the new attempt.
  EXPECT_EQ(boot.Attempt(), attempt + 1);
  EXPECT_FALSE(RetryShown());
  StepUntil([this] { return bridgesMade >= 2; });
  EXPECT_EQ(bridgesMade, 2) << "the retry starts the SDK on a fresh bridge";
}

TEST_F(SdkBootstrapTest, ReadyWithAnUnreadablePayloadSignsInWithEmptyNamesAndOpensTheMenu) {
  BootUntilBootstrapCalled();
  // The payload only supplies names. When it cannot be read the sign-in still counts, with an
  // empty user id, and the player is not held on the boot screen.
  Emit("BootstrapReady", "not json");
  EXPECT_TRUE(SdkAccount::IsReady());
  EXPECT_EQ(SdkAccount::UserId(), "");
  EXPECT_FALSE(SdkBootstrap::IsStarting());
  EXPECT_TRUE(log().Contains(LogLevel::Info, "[Boot] ready"));
  Step();
  EXPECT_EQ(engine::Scenes::Active().name, "MainMenu");
  ASSERT_NE(SdkBootstrap::Instance(), nullptr) << "the bootstrap survives the scene change";

  // By now the menu is the active scene, so the second ready must leave it alone.
  Emit("BootstrapReady", "{\"userId\":\"u2\"}");
  Step();
  EXPECT_EQ(engine::Scenes::Active().name, "MainMenu");
  EXPECT_EQ(log().Count(LogLevel::Info, "[Boot] ready"), 2) << "a later ready runs the step without a scene change";
}

TEST_F(SdkBootstrapTest, EveryEventIsRelayedOnceAfterTheBootstrapsOwnReaction) {
  BootUntilBootstrapCalled();
  std::vector<std::string> relayed;
  bool readyWhenRelayed = false;
  // Kept in a variable because the same handler is needed to remove it at the end.
  const auto handler = TrelvoSDK::SdkEventHandler::Lambda([&](const std::string& name, const std::string&) {
    relayed.push_back(name);
    // Notes the account state at the moment of the relay, which proves that the bootstrap signed
    // in before it passed the event on.
    if (name == "BootstrapReady") readyWhenRelayed = SdkAccount::IsReady();
  });
  SdkBootstrap::EventReceived().Add(handler);
  for (const char* name :
       {"LoginStateChanged", "BootstrapBlocked", "CloudSyncStateChanged", "TelemetryStateChanged", "BootstrapReady"}) {
    // One payload serves all five events: login and sync read its state, and the blocked event
    // reads its errorCode.
    Emit(name, "{\"state\":\"s\",\"errorCode\":\"E\"}");
  }
  EXPECT_EQ(relayed, (std::vector<std::string>{"LoginStateChanged", "BootstrapBlocked", "CloudSyncStateChanged",
                                               "TelemetryStateChanged", "BootstrapReady"}));
  EXPECT_TRUE(readyWhenRelayed);
  EXPECT_TRUE(log().Contains(LogLevel::Info, "[Boot] login state: s"));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "[Boot] blocked: E"));
  EXPECT_TRUE(log().Contains(LogLevel::Info, "[Cloud] sync state: s"));
  SdkBootstrap::EventReceived().Remove(handler);
}

TEST_F(SdkBootstrapTest, PauseResumeAndQuitReachTheSdkOnlyWhileItRuns) {
  engine::Scenes::LoadAsync(std::string(SdkBootstrap::BootScene));
  Step();
  int resumed = 0;
  SdkBootstrap::Resumed().Add(engine::Event<>::Handler::Lambda([&resumed] { ++resumed; }));
  runtime().SetPaused(true);
  runtime().SetPaused(false);
  EXPECT_EQ(resumed, 1) << "resuming before the SDK runs still tells the listeners";

  // The SDK runs only from here on, so the pause and resume above must leave no host calls in the
  // list.
  SignIn();
  runtime().SetPaused(true);
  runtime().SetPaused(false);
  runtime().DeliverQuit();
  const auto calls = bridge->Calls();
  std::vector<std::string> host;
  for (const auto& c : calls) {
    // Keeps just the host calls, in order, since the sign-in has filled the bridge with others.
    if (c.rfind("onHost", 0) == 0) host.push_back(c);
  }
  // A pause is sent as pause and stop. The quit comes while the game is running, so it sends pause
  // and stop again before destroy.
  EXPECT_EQ(host, (std::vector<std::string>{"onHostPause()", "onHostStop()", "onHostResume()", "onHostPause()",
                                            "onHostStop()", "onHostDestroy()"}));
  EXPECT_EQ(resumed, 2);
}

TEST_F(SdkBootstrapTest, LogOutIsRefusedBeforeReadyAndWhileTheSdkKeepsThePlayerSignedIn) {
  BootUntilBootstrapCalled();
  SdkBootstrap::LogOut();
  EXPECT_FALSE(HasCall("signOut(")) << "not ready yet";

  Emit("BootstrapReady", "{\"userId\":\"u1\"}");
  // The SDK refuses to sign out and reports the player as still signed in. Both answers together
  // make the log-out fail.
  bridge->answers["signOut"] = engine::JavaValue(false);
  bridge->answers["isSignedIn"] = engine::JavaValue(true);
  SdkBootstrap::LogOut();
  EXPECT_EQ(ToastTexts("logout"), std::vector<std::string>{"Sign out failed. Please retry."});
  EXPECT_TRUE(SdkAccount::IsReady()) << "nothing is reset";
}

TEST_F(SdkBootstrapTest, LogOutConfirmedBySdkClearsTheSaveAndStartsANewSignIn) {
  SignIn();
  Inventory::Add(1, 40, "test");
  Step();
  bridge->answers["signOut"] = engine::JavaValue(true);
  // The application cannot be restarted, so the bootstrap must go back to the Boot scene by
  // itself.
  bridge->answers["restartApplication"] = engine::JavaValue(false);
  SdkBootstrap& boot = *SdkBootstrap::Instance();
  const int attempt = boot.Attempt();

  SdkBootstrap::LogOut();
  EXPECT_FALSE(SdkAccount::IsReady());
  EXPECT_EQ(SaveManager::Data()->coins, 0) << "the local save is replaced";
  EXPECT_EQ(PurchaseService::Backend(), nullptr);
  EXPECT_FALSE(boot.SdkRunning());
  StepUntil([this] { return bridgesMade >= 2; });
  EXPECT_EQ(engine::Scenes::Active().name, "Boot");
  // Loading the Boot scene brings a second bootstrap with it. The surviving first one must stay
  // the instance, as it holds the state of the run.
  EXPECT_EQ(SdkBootstrap::Instance(), &boot) << "the scene's own copy removed itself";
  // Logging out and starting anew raise the number by at least two, yet only one new bridge is
  // made.
  EXPECT_GE(boot.Attempt(), attempt + 2);
  EXPECT_EQ(bridgesMade, 2);
}

TEST_F(SdkBootstrapTest, LogOutWhenNoAccountIsLeftKeepsTheLocalSave) {
  SignIn();
  Inventory::Add(1, 40, "test");
  // signOut reports failure, but no account is left, so the log-out goes ahead. Because it was not
  // confirmed the 40 coins stay, unlike after a confirmed one, where they are cleared.
  bridge->answers["signOut"] = engine::JavaValue(false);
  bridge->answers["isSignedIn"] = engine::JavaValue(false);
  bridge->answers["restartApplication"] = engine::JavaValue(true);
  SdkBootstrap::LogOut();
  EXPECT_FALSE(SdkAccount::IsReady());
  EXPECT_EQ(SaveManager::Data()->coins, 40);
  EXPECT_TRUE(HasCall("restartApplication("));
}

}  // namespace
}  // namespace quarvel::testing
