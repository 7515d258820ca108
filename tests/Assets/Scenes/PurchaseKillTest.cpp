// A process killed (SIGKILL) inside a purchase: once when the verified order is on the native
// side's server but the game has not heard of it, once when the grant is on the disk but the order
// not yet finished. Either way the next start over the same data folder grants the pack exactly
// once and consumes the order; a further start grants nothing.
//
// The purchase runs in a child: this test binary started again on one disabled test, so that the
// child is a fresh process with the native side's worker threads of its own. The child kills
// itself at the point under test, which places the kill exactly in the window however slow the
// machine is.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "LocalNativeGameFixture.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "Sdk/GiftCodeService.h"
#include "core/Log.h"

extern char** environ;

namespace quarvel::testing {
namespace {

constexpr const char* ChildFolderVariable = "QUARVEL_KILL_TEST_FOLDER";
constexpr const char* ChildKillPointVariable = "QUARVEL_KILL_TEST_POINT";
constexpr const char* ChildTest = "PurchaseKillTest.DISABLED_ChildBuysAndIsKilled";

// Where the child kills itself.
constexpr std::string_view AfterServerVerified = "server_verified";
constexpr std::string_view AfterGrantSaved = "grant_saved";
constexpr std::string_view AfterUseRecorded = "redeem_recorded";

// The stand-in logs this line on its worker after the order is stored on its server and before
// the verification is sent to the game.
constexpr std::string_view ServerVerifiedLine = "[TrelvoSDK-local] purchase verified: ";
// ... and this one after a gift code's use is recorded and before its result is sent.
constexpr std::string_view UseRecordedLine = "[TrelvoSDK-local] gift code redeemed: ok=true";

// Passes every line on, and kills the process on the first line that starts with the marker.
class KillOnLogLine final : public engine::LogSink {
 public:
  KillOnLogLine(std::string_view marker, std::shared_ptr<engine::LogSink> next)
      : marker_(marker), next_(std::move(next)) {}
  void Write(engine::LogLevel level, std::string_view text) override {
    if (next_) next_->Write(level, text);
    if (text.starts_with(marker_)) ::raise(SIGKILL);
  }

 private:
  std::string marker_;
  std::shared_ptr<engine::LogSink> next_;
};

class PurchaseKillTest : public LocalNativeGameFixture {
 protected:
  // Starts the child on this fixture's data folder and waits for its end, at most two minutes of
  // wall time (a sanitizer build on a busy two-core machine boots in seconds).
  void RunChildKilledAt(std::string_view killPoint) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, std::string("--gtest_filter=") + ChildTest,
                                     "--gtest_also_run_disabled_tests"};
    std::vector<std::string> env = {std::string(ChildFolderVariable) + "=" + folder.Path().string(),
                                    std::string(ChildKillPointVariable) + "=" + std::string(killPoint)};
    // A race report in the child must end it rather than vanish in the kill.
    const char* tsanOptions = std::getenv("TSAN_OPTIONS");
    env.push_back(std::string("TSAN_OPTIONS=") + (tsanOptions ? tsanOptions : "") + ":halt_on_error=1");
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (!std::string_view(*entry).starts_with("TSAN_OPTIONS=")) env.emplace_back(*entry);
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // Nothing but exec between fork and the child's start: this process may have threads.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "the child never reached the kill point";
    }
    ASSERT_EQ(done, child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself with status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }

  // The next process over the same folder: boot, take the delivered order, settle.
  void StartAgain() {
    RestartProcess(false);
    log().Clear();
    StartGame();
    ASSERT_TRUE(StepUntil([this] {
      return Logged("[Purchase] finished") || !log().Lines(engine::LogLevel::Error).empty();
    })) << "the order was never finished";
    driver.Frames(10);
  }

  int LinesStartingWith(std::string_view start) {
    int count = 0;
    for (const auto& entry : log().Entries()) count += entry.text.starts_with(start) ? 1 : 0;
    return count;
  }
};

// Run only as the child of the test below.
TEST_F(PurchaseKillTest, DISABLED_ChildBuysAndIsKilled) {
  const char* parentFolder = std::getenv(ChildFolderVariable);
  const char* killPoint = std::getenv(ChildKillPointVariable);
  ASSERT_TRUE(parentFolder != nullptr && killPoint != nullptr) << "run only by PurchaseKillTest";
  // The parent's data folder and config, as a new process would find them.
  engine::PersistentFolder::Override(parentFolder);
  engine::AssetPaths::SetStreamingAssetsFolder(std::filesystem::path(parentFolder) / "StreamingAssets");
  StartServices();
  StartGame();

  if (killPoint == AfterUseRecorded) {
    engine::Log::SetSink(std::make_shared<KillOnLogLine>(UseRecordedLine, engine::Log::SetSink(nullptr)));
    ASSERT_TRUE(GiftCodeService::Redeem("WELCOME"));
    StepUntil([] { return false; }, 60000);
    FAIL() << "not killed at " << killPoint;
  }
  if (killPoint == AfterGrantSaved) {
    SaveManager::Saved().Add(engine::Event<const std::string&>::Handler::Lambda([](const std::string& reason) {
      if (reason == "purchase") ::raise(SIGKILL);
    }));
  } else {
    engine::Log::SetSink(std::make_shared<KillOnLogLine>(ServerVerifiedLine, engine::Log::SetSink(nullptr)));
  }
  ASSERT_NO_FATAL_FAILURE(BuyOnSheet("coins_500"));
  StepUntil([] { return false; }, 60000);
  FAIL() << "not killed at " << killPoint;
}

struct KillCase {
  const char* name;
  std::string_view killPoint;
  int coinsOnDiskAfterKill;
  std::size_t snapshotsOnDiskAfterKill;
};

void PrintTo(const KillCase& testCase, std::ostream* out) { *out << testCase.name; }

class PurchaseKilledInItsWindow : public PurchaseKillTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(PurchaseKilledInItsWindow, NextStartGrantsItExactlyOnce) {
  ASSERT_NO_FATAL_FAILURE(RunChildKilledAt(GetParam().killPoint));

  // What the kill left on the disk: the grant saved or not yet, the snapshot kept until then.
  ResetServices();
  SaveManager::Load();
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), GetParam().coinsOnDiskAfterKill);
  EXPECT_EQ(SaveManager::Data()->pendingPurchases.size(), GetParam().snapshotsOnDiskAfterKill);

  ASSERT_NO_FATAL_FAILURE(StartAgain());
  EXPECT_EQ(LinesStartingWith("[TrelvoSDK-local] delivering unfinished order "), 1) << "the order is delivered again";
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 500) << "one pack, granted once";
  EXPECT_EQ(SaveManager::Data()->grantedTransactions.size(), 1u);
  EXPECT_TRUE(SaveManager::Data()->pendingPurchases.empty());
  EXPECT_EQ(LinesStartingWith("[Purchase] finished localHandled=True state=consumed"), 1);
  EXPECT_TRUE(log().Lines(engine::LogLevel::Error).empty()) << log().Lines(engine::LogLevel::Error).front();

  // A consumed order is not delivered again.
  RestartProcess(false);
  log().Clear();
  StartGame();
  driver.Frames(30);
  EXPECT_EQ(LinesStartingWith("[TrelvoSDK-local] delivering unfinished order "), 0);
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 500);
  EXPECT_EQ(SaveManager::Data()->grantedTransactions.size(), 1u);
}

// A single-use code whose use the server recorded just before the process died: the game never
// heard of it, so the native side keeps it open and delivers it again after the next sign-in.
TEST_F(PurchaseKillTest, ARedemptionTheGameNeverHeardOfIsGrantedOnceAtTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(RunChildKilledAt(AfterUseRecorded));
  ResetServices();
  SaveManager::Load();
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 0);
  EXPECT_TRUE(SaveManager::Data()->pendingRedeems.empty()) << "no receipt reached the disk";

  RestartProcess(false);
  log().Clear();
  StartGame();
  ASSERT_TRUE(StepUntil([this] { return Logged("[TrelvoSDK-local] redemption "); })) << "never finished";
  EXPECT_EQ(LinesStartingWith("[TrelvoSDK-local] delivering unfinished redemption "), 1);
  EXPECT_EQ(LinesStartingWith("[Redeem] redelivered redemption granted=True"), 1);
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 200);
  EXPECT_TRUE(SaveManager::Data()->pendingRedeems.empty());
  EXPECT_EQ(SaveManager::Data()->grantedTransactions.size(), 1u);

  // Finished: not delivered again, and the code stays used.
  RestartProcess(false);
  log().Clear();
  StartGame();
  ASSERT_TRUE(GiftCodeService::Redeem("WELCOME"));
  ASSERT_TRUE(StepUntil([] { return !GiftCodeService::Busy(); }));
  EXPECT_EQ(LinesStartingWith("[TrelvoSDK-local] delivering unfinished redemption "), 0);
  EXPECT_EQ(Inventory::Get(ItemIds::Coin), 200);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "[Redeem] result ok=False code=SERVER_REJECTED"));
}

INSTANTIATE_TEST_SUITE_P(Windows, PurchaseKilledInItsWindow,
                         ::testing::Values(KillCase{"AfterTheServerVerifiedIt", AfterServerVerified, 0, 1},
                                           KillCase{"AfterTheGrantWasSaved", AfterGrantSaved, 500, 0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace quarvel::testing
