// The game: parses the command line and runs the main loop from the boot scene.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/GameOptions.h"
#include "NativeSdk/LocalSdkBridge.h"
#include "NativeSdk/WorkerThread.h"
#include "Runtime/TrelvoSdkEngine.h"
#include "Scenes/AutoPlayer.h"
#include "Scenes/Boot.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/TripleMatchLumo.h"
#include "Sdk/SdkBootstrap.h"
#include "Startup/GameApp.h"
#include "Util/RandomSource.h"
#include "app/App.h"
#include "app/LaunchOptions.h"
#include "core/DiskSync.h"
#include "core/FolderLock.h"
#include "core/Log.h"
#include "core/Scenes.h"
#include "resources/PersistentFolder.h"

namespace {

// One game per data folder: a second one would race the first on the save file's temporary
// file and could leave no main file at all. False (reported) when another game holds the folder.
// A folder that cannot take the lock file (read-only, a file in its place, a folder the system
// keeps) could keep no save either: the game says so and does not start.
bool LockDataFolder(const engine::LaunchOptions& options, std::unique_ptr<engine::FolderLock>& lock) {
  const std::filesystem::path folder = options.dataDir.value_or(engine::PersistentFolder::DefaultPath());
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::string error;
  switch (engine::FolderLock::TryAcquire(folder, lock, error)) {
    case engine::FolderLock::Outcome::Locked:
      return true;
    case engine::FolderLock::Outcome::HeldElsewhere:
      std::fprintf(stderr, "quarvel: the data folder %s is in use by another running game; close that one first\n",
                   folder.string().c_str());
      return false;
    case engine::FolderLock::Outcome::Failed:
      std::fprintf(stderr, "quarvel: the data folder %s cannot be used: %s\n", folder.string().c_str(), error.c_str());
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  quarvel::GameOptions game;
  const auto gameFlags = quarvel::GameFlags(game);
  std::string error;
  auto options = engine::ParseLaunchOptions(argc, argv, error, gameFlags);
  if (!options) {
    std::fprintf(stderr, "quarvel: %s\n%s", error.c_str(), engine::LaunchUsage("quarvel", gameFlags).c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(engine::LaunchUsage("quarvel", gameFlags).c_str(), stdout);
    return 0;
  }
  // The console keeps to warnings, errors and the services' tagged lines unless asked for more;
  // a level's objects log several untagged lines a second, and the platform SDK and the game's
  // services on it report every step of a sign-in, a cloud save or a purchase.
  engine::Log::SetSink(std::make_shared<engine::StderrLogSink>(
      options->verbose,
      std::vector<std::string>{"TrelvoSDK-local", "TrelvoSDK", "Boot", "Cloud", "Purchase", "Redeem"}));
  std::unique_ptr<engine::FolderLock> folderLock;
  const engine::AppIdentity identity = quarvel::GameIdentity();
  engine::PersistentFolder::SetDefaultName(identity.dataFolderName);
  if (!LockDataFolder(*options, folderLock)) return 1;
  // A bot with no one watching needs no real time either: it replays exactly and as fast as the
  // machine allows, like a scripted run.
  options->fixedStep = options->headless && game.Autoplay();
  // Saves and cache writes flush to the disk on a thread of their own, never in a frame.
  engine::DiskSync::Start();
  const int status = engine::App::Run(*options, identity, [&] {
    // On a desktop the SDK's native side is the local stand-in, reached by its Java class name.
    nativesdk::LocalSdkBridge::Register();
    // The generators take 32-bit seeds; folding the high half in keeps every 64-bit seed
    // distinct from its low half alone.
    std::optional<std::uint32_t> seed;
    if (game.seed) seed = static_cast<std::uint32_t>(*game.seed ^ (*game.seed >> 32));
    quarvel::RandomSource::SetSeedOverride(seed);
    quarvel::GameApp::CheckContent();  // a clear error naming what is missing rather than a crash
    quarvel::GameApp::Boot();          // frame rate, the save file, the coin-gain toast
    quarvel::RegisterBoot();
    quarvel::RegisterTripleMatchLumo();
    quarvel::RegisterMainMenu();
    if (game.Autoplay()) {
      const auto skill = game.botSkill == quarvel::GameOptions::BotSkill::Casual ? quarvel::AutoPlayer::Skill::Casual
                                                                                 : quarvel::AutoPlayer::Skill::Expert;
      quarvel::AutoPlayer::Start(
          game.autoplayLevels,
          [](const std::string& line) {
            std::fputs((line + "\n").c_str(), stdout);
            std::fflush(stdout);
          },
          skill, seed);
    }
    // The boot scene signs the player in and then opens the menu; the bot starts from there.
    engine::Scenes::LoadAsync(std::string(quarvel::SdkBootstrap::BootScene));
  });
  // The native side's workers must be gone before the process's statics are: dropping the bridge
  // stops them, and one still inside a snapshot hand-over gives up within the hand-over limit.
  TrelvoSDK::TrelvoSdkEngine::ResetForColdStart();
  nativesdk::WorkerThread::WaitForAll(std::chrono::seconds(12));
  // The process ends with every save on the disk.
  engine::DiskSync::Stop();
  return status;
}
