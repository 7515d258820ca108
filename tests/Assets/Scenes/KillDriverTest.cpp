// A randomized kill driver over the game on the local native side: each run is a fresh process
// (a fork of this one) that starts the game on an episode's data folder, checks what the last
// runs left, then buys packs on the payment sheet, redeems gift codes, wins levels, buys magnets,
// logs out and back in, and quits; the driver SIGKILLs it at a random moment. After every
// restart, once the game has settled (orders and redemptions delivered again, the cloud synced),
// the run checks that nothing a player earned or paid for was lost or granted twice:
//  - every order on the server is consumed, its key granted once, and no snapshot of it is left;
//  - no redemption is open on the server and no receipt is left in the save;
//  - coins and magnets are exactly what was granted: 500 a pack, 100 a code, 30 a win, less 50
//    for each magnet;
//  - progress never goes back: the best beaten level is at least the one of every save the game
//    acknowledged (a journal the runs append to after each save);
//  - the cloud copy holds what the local save holds.
// Snapshots of purchases that never reached the server stay, as a real payment side may still
// complete them.
//
// Two drives: without log-outs, and with them among the actions. QUARVEL_KILL_DRIVER_KILLS sets
// the number of kills of each (200, and 100 with log-outs, by default), QUARVEL_KILL_DRIVER_SEED
// the seed of the draws (printed), QUARVEL_KILL_DRIVER_EPISODE one episode to drive again and
// again: a violation names its episode and keeps the episode's log (what each run did and
// logged, and when the driver killed it) in the working folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "LevelEngine/LevelProgress.h"
#include "LocalNativeGameFixture.h"
#include "Meta/Inventory.h"
#include "Meta/ItemIds.h"
#include "Meta/SaveManager.h"
#include "NativeSdk/WorkerThread.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Sdk/GiftCodeService.h"
#include "Sdk/SdkAccount.h"
#include "Sdk/SdkBootstrap.h"
#include "Store/PurchaseService.h"
#include "core/Log.h"

namespace quarvel::testing {
namespace {

using nlohmann::json;

constexpr const char* DriverConfig = R"({
  "account": {"userId": "player-1", "displayName": "Pat"},
  "signIn": {"delayMs": 5, "outcome": "ready"},
  "payments": {"enabled": true, "outcome": "sheet", "delayMs": 5},
  "catalog": {"revision": 1, "delayMs": 5,
              "iap": [{"productId": "coins_500", "priceUsd": "0.99", "rewards": {"1": 500}}]},
  "giftCodes": [{"code": "DAILY", "reward": {"1": 100}, "usesPerAccount": 100000}],
  "redeem": {"delayMs": 5},
  "cloud": {"deferredUploadMs": 150}
})";

constexpr int PackCoins = 500;
constexpr int CodeCoins = 100;
constexpr int WinCoins = 30;
constexpr int MagnetPrice = 50;

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void AppendLine(const std::filesystem::path& path, const std::string& line) {
  // One write(2) of the whole line: it reaches the kernel at once, so a SIGKILL right after loses
  // nothing of it, and lines of several threads never mix.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
}

// A run's log lines, appended to the episode's log with the time since the run began.
class EpisodeLogSink final : public engine::LogSink {
 public:
  explicit EpisodeLogSink(std::filesystem::path path) : path_(std::move(path)) {}
  void Write(engine::LogLevel level, std::string_view text) override {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    const char* mark = level == engine::LogLevel::Info      ? ""
                       : level == engine::LogLevel::Warning ? "warning: "
                                                            : "error: ";
    AppendLine(path_, "  +" + std::to_string(ms.count()) + "ms " + mark + std::string(text));
  }

 private:
  std::filesystem::path path_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class KillDriverTest : public LocalNativeGameFixture {
 protected:
  // Outside the data folder, which each episode starts afresh.
  std::filesystem::path Report() const { return reports.Path() / "driver-report.txt"; }
  std::filesystem::path Journal() const { return folder.Path() / "driver-journal.txt"; }
  // What the episode's runs did and logged, and what the driver did to them.
  std::filesystem::path EpisodeLog() const { return reports.Path() / "episode.log"; }

  void Violation(const std::string& what) {
    AppendLine(Report(), "violation " + what);
    engine::Log::Error("[Driver] violation " + what);
  }

  // One process on the episode's folder; never returns.
  [[noreturn]] void ChildRun(std::uint64_t seed, bool checkOnly) {
    std::mt19937_64 random(seed);
    engine::Log::SetSink(std::make_shared<EpisodeLogSink>(EpisodeLog()));
    StartServices();
    engine::Log::Info("[Driver] loaded: " + SaveManager::ToJson());
    SaveManager::Saved().Add(engine::Event<const std::string&>::Handler::Lambda([this](const std::string& reason) {
      AppendLine(Journal(), "best " + std::to_string(SaveManager::Data()->bestBeatenLevel));
      engine::Log::Info("[Driver] saved (" + reason + "): " + SaveManager::ToJson());
    }));
    engine::Scenes::LoadAsync(std::string(SdkBootstrap::BootScene));
    if (!StepUntil([] { return SdkAccount::IsReady() && engine::Scenes::Active().name == "MainMenu"; })) {
      Violation("the game never reached the menu");
      Quit();
    }
    const std::optional<std::string> unsettled = Settle();
    if (unsettled) {
      Violation("not settled: " + *unsettled);
    } else {
      CheckInvariants();
    }
    if (checkOnly) Quit();
    const int actions = std::uniform_int_distribution<int>(1, 6)(random);
    for (int i = 0; i < actions; ++i) Act(random);
    Quit();
  }

  // The run's end by a normal quit, as the game's exit does it.
  [[noreturn]] void Quit() {
    runtime().DeliverQuit();
    TrelvoSDK::TrelvoSdkEngine::ResetForColdStart();
    nativesdk::WorkerThread::WaitForAll(std::chrono::seconds(12));
    std::fflush(nullptr);
    ::_exit(0);
  }

  void Act(std::mt19937_64& random) {
    int action = std::uniform_int_distribution<int>(0, 5)(random);
    if (action == 4 && !logOuts) action = 5;
    static constexpr const char* Names[] = {"buy a pack",   "redeem a code",  "win a level",
                                            "buy a magnet", "log out and in", "let time pass"};
    engine::Log::Info(std::string("[Driver] action: ") + Names[action]);
    switch (action) {
      case 0: {  // a coin pack, paid on the sheet
        const StoreCatalog::Product* pack = StoreCatalogService::Current().Find("coins_500");
        if (pack == nullptr || !PurchaseService::CanPurchase()) return;
        PurchaseService::Buy(*pack);
        nativesdk::PaymentSheet* sheet = nullptr;
        if (!StepUntil([&] {
              const auto sheets = runtime().FindComponents<nativesdk::PaymentSheet>();
              sheet = sheets.empty() ? nullptr : sheets.front();
              return sheet != nullptr || !PurchaseService::Busy();
            }) ||
            sheet == nullptr) {
          return;
        }
        Tap(sheet->BuyButton().Owner());
        StepUntil([] { return !PurchaseService::Busy(); });
        return;
      }
      case 1:  // a gift code
        if (GiftCodeService::Redeem("DAILY")) StepUntil([] { return !GiftCodeService::Busy(); });
        return;
      case 2:  // the next level won, granted as the level's controller grants it
        LevelProgress::GrantWin(SaveManager::Data()->bestBeatenLevel + 1);
        driver.Frame();
        return;
      case 3:  // a magnet from the shop (a deferred cloud save)
        Inventory::TryExchange(ItemIds::Coin, MagnetPrice, ItemIds::Magnet, 1, "shop_magnet");
        driver.Frame();
        return;
      case 4:  // log out, and the same account signs in again
        if (SdkBootstrap::CanLogOut()) LogOutAndSignInAgain();
        return;
      default:  // time passes (deferred uploads land)
        driver.Frames(std::uniform_int_distribution<int>(1, 30)(random));
        return;
    }
  }

  struct ServerView {
    std::vector<json> orders;
    int codeUses = 0;
    std::size_t openRedemptions = 0;
  };

  static ServerView ReadServer() {
    ServerView view;
    const json state = json::parse(ReadFile(Server().Folder() / "server.json"), nullptr, false);
    if (!state.is_object()) return view;
    for (const json& order : state.value("orders", json::array())) view.orders.push_back(order);
    view.codeUses = state.value("giftUses", json::object()).value("DAILY", json::object()).value("player-1", 0);
    view.openRedemptions = state.value("openRedemptions", json::array()).size();
    return view;
  }

  // Waits until what the last runs left is delivered and synced; the reason when it never is.
  std::optional<std::string> Settle() {
    std::string waitingFor;
    // A few seconds of frames: a settled start takes a fraction of that, even on a busy machine.
    const bool settled = StepUntil(
        [&] {
          const ServerView server = ReadServer();
          const SaveData& local = *SaveManager::Data();
          const auto cloud = CloudRecord();
          const bool ordersDone = std::all_of(server.orders.begin(), server.orders.end(),
                                              [](const json& o) { return o.value("state", "") == "consumed"; });
          if (!ordersDone)
            waitingFor = "an order is not consumed";
          else if (server.openRedemptions > 0)
            waitingFor = "a redemption is still open";
          else if (!local.pendingRedeems.empty())
            waitingFor = "a receipt is still pending";
          else if (PurchaseService::Busy() || GiftCodeService::Busy())
            waitingFor = "a purchase or redemption is open";
          else if (!cloud || cloud->coins != local.coins || cloud->magnets != local.magnets ||
                   cloud->bestBeatenLevel != local.bestBeatenLevel)
            waitingFor = "the cloud copy differs from the local save";
          else
            return true;
          return false;
        },
        5000);
    if (settled) return std::nullopt;
    return waitingFor;
  }

  void CheckInvariants() {
    const SaveData& local = *SaveManager::Data();
    const ServerView server = ReadServer();
    const std::set<std::string> granted(local.grantedTransactions.begin(), local.grantedTransactions.end());
    if (granted.size() != local.grantedTransactions.size()) Violation("a transaction key is granted twice");
    for (const json& order : server.orders) {
      const std::string key = order.value("transactionKey", "");
      if (!granted.contains(key)) Violation("order " + key + " consumed without its grant");
      const std::string client = order.value("clientPurchaseId", "");
      for (const PendingPurchase& pending : local.pendingPurchases) {
        if (pending.clientPurchaseId == client) Violation("the snapshot of consumed order " + key + " is left");
      }
    }
    const std::size_t grants = server.orders.size() + static_cast<std::size_t>(server.codeUses);
    if (local.grantedTransactions.size() != grants) {
      Violation("granted keys " + std::to_string(local.grantedTransactions.size()) + " for " + std::to_string(grants) +
                " orders and code uses");
    }
    const long long expected = PackCoins * static_cast<long long>(server.orders.size()) +
                               CodeCoins * static_cast<long long>(server.codeUses) +
                               WinCoins * static_cast<long long>(local.bestBeatenLevel + 1) -
                               MagnetPrice * static_cast<long long>(local.magnets);
    if (local.coins != expected) {
      Violation("coins " + std::to_string(local.coins) + " where " + std::to_string(expected) + " were granted");
    }
    int acknowledged = -1;
    std::istringstream journal(ReadFile(Journal()));
    for (std::string word; journal >> word;) {
      if (word == "best") {
        int best = -1;
        journal >> best;
        acknowledged = std::max(acknowledged, best);
      }
    }
    if (local.bestBeatenLevel < acknowledged) {
      Violation("progress went back from level " + std::to_string(acknowledged) + " to " +
                std::to_string(local.bestBeatenLevel));
    }
    AppendLine(Report(), "checked");
  }

  struct Figures {
    int kills = 0;
    int quits = 0;
    int episodes = 0;
    int checked = 0;
    std::vector<std::string> violations;
  };

  // Forks one run and kills it after killAfter, unless it quits first. True when it was killed.
  bool RunOnce(std::uint64_t seed, bool checkOnly, std::chrono::microseconds killAfter) {
    AppendLine(EpisodeLog(),
               "run seed=" + std::to_string(seed) +
                   (checkOnly ? " (check only)" : " kill after " + std::to_string(killAfter.count()) + "us"));
    const pid_t child = ::fork();
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      return false;
    }
    if (child == 0) ChildRun(seed, checkOnly);
    const auto deadline = std::chrono::steady_clock::now() + killAfter;
    const auto hardLimit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0) {
      const auto now = std::chrono::steady_clock::now();
      if ((!checkOnly && now >= deadline) || now >= hardLimit) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        AppendLine(EpisodeLog(), "killed");
        if (now >= hardLimit) ADD_FAILURE() << "a run hung for two minutes";
        return true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    AppendLine(EpisodeLog(), "quit");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ADD_FAILURE() << "a run ended by itself with status " << status;
    }
    return false;
  }

  bool Violated() const { return ReadFile(Report()).find("violation ") != std::string::npos; }

  // One episode on a fresh data folder: 2-8 kills, then a run that only checks. All its draws
  // come from its seed, so an episode can be driven again on its own.
  int RunEpisode(std::uint64_t seed, double meanRunMicros, int killsLeft, Figures& figures) {
    ResetEpisodeFolder();
    std::filesystem::remove(EpisodeLog());
    AppendLine(EpisodeLog(), "episode seed=" + std::to_string(seed));
    ++figures.episodes;
    std::mt19937_64 random(seed);
    const int killsThisEpisode = std::uniform_int_distribution<int>(2, 8)(random);
    int kills = 0;
    while (kills < killsThisEpisode && kills < killsLeft && !HasFailure()) {
      const std::chrono::microseconds killAfter(
          std::uniform_int_distribution<long long>(0, static_cast<long long>(meanRunMicros))(random));
      if (RunOnce(random(), false, killAfter)) {
        ++kills;
      } else {
        ++figures.quits;
      }
    }
    RunOnce(random(), true, std::chrono::microseconds(0));  // the episode ends checked
    figures.kills += kills;
    return kills;
  }

  // The episode's log, kept where the test ran, for the failure to point at.
  std::string KeepEpisodeLog(std::uint64_t seed) const {
    const std::filesystem::path kept =
        std::filesystem::absolute("kill-driver-episode-" + std::to_string(seed) + ".log");
    std::error_code error;
    std::filesystem::copy_file(EpisodeLog(), kept, std::filesystem::copy_options::overwrite_existing, error);
    return error ? EpisodeLog().string() + " (not kept: " + error.message() + ")" : kept.string();
  }

  void ResetEpisodeFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      if (entry.path().filename() != "StreamingAssets") std::filesystem::remove_all(entry.path());
    }
  }

  // Kills that many runs (or the number the environment asks for), episode after episode.
  void Drive(int defaultKills);

  TempFolder reports;
  bool logOuts = false;  // log-outs among the actions
};

void KillDriverTest::Drive(int defaultKills) {
  std::ofstream(folder.Path() / "StreamingAssets/config/trelvosdk_direct_config.json") << DriverConfig;
  const int wantedKills = EnvInt("QUARVEL_KILL_DRIVER_KILLS", defaultKills);
  const auto seed = static_cast<std::uint64_t>(
      EnvInt("QUARVEL_KILL_DRIVER_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff)));
  // Drives one episode again and again (its draws, not the moments the scheduler gives them).
  const char* episodeText = std::getenv("QUARVEL_KILL_DRIVER_EPISODE");
  const std::optional<std::uint64_t> replayed =
      episodeText != nullptr && *episodeText != '\0' ? std::optional(std::stoull(episodeText)) : std::nullopt;
  std::mt19937_64 random(seed);
  // Forking needs a process with no other thread: this one has started none.
  ASSERT_EQ(nativesdk::WorkerThread::Running(), 0);

  Figures figures;
  // Kill moments spread over a whole run, boot and settling included: up to the mean length of a
  // few runs left to quit by themselves (an episode of their own, checked like the others).
  ResetEpisodeFolder();
  ++figures.episodes;
  const auto calibrationStart = std::chrono::steady_clock::now();
  constexpr int CalibrationRuns = 5;
  for (int i = 0; i < CalibrationRuns; ++i) RunOnce(random(), false, std::chrono::minutes(2));
  figures.quits += CalibrationRuns;
  const double meanRunMicros =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - calibrationStart).count() /
      CalibrationRuns;
  // The first violation ends the drive: the runs after it would only repeat it.
  std::optional<std::uint64_t> violatingEpisode;
  while (figures.kills < wantedKills && !HasFailure() && !violatingEpisode) {
    const std::uint64_t episode = replayed.value_or(random());
    RunEpisode(episode, meanRunMicros, wantedKills - figures.kills, figures);
    if (Violated()) violatingEpisode = episode;
  }

  std::istringstream report(ReadFile(Report()));
  for (std::string line; std::getline(report, line);) {
    if (line == "checked") ++figures.checked;
    if (line.starts_with("violation ")) figures.violations.push_back(line.substr(10));
  }
  std::cout << "kill driver: seed=" << seed << " kills=" << figures.kills << " quits=" << figures.quits
            << " episodes=" << figures.episodes << " checked restarts=" << figures.checked
            << " violations=" << figures.violations.size() << std::endl;
  EXPECT_GE(figures.checked, figures.episodes) << "every episode ends with a check";
  for (const std::string& violation : figures.violations) {
    if (!violatingEpisode) {
      ADD_FAILURE() << violation << " (seed " << seed << ", in the calibration runs)";
      continue;
    }
    ADD_FAILURE() << violation << "\n  seed " << seed << ", episode " << *violatingEpisode
                  << " (QUARVEL_KILL_DRIVER_EPISODE drives it again), its log: " << KeepEpisodeLog(*violatingEpisode);
  }
}

TEST_F(KillDriverTest, NothingEarnedOrPaidForIsLostOrGrantedTwiceAcrossRandomKills) { Drive(200); }

TEST_F(KillDriverTest, NothingEarnedOrPaidForIsLostOrGrantedTwiceAcrossRandomKillsAndLogOuts) {
  logOuts = true;
  Drive(100);
}

}  // namespace
}  // namespace quarvel::testing
