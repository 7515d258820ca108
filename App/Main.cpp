// The game: parses the command line and runs the main loop with the gameplay scene.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Meta/GameApp.h"
#include "Scenes/AutoPlayer.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/TripleMatchLumo.h"
#include "Util/RandomSource.h"
#include "app/App.h"
#include "app/LaunchOptions.h"
#include "core/Log.h"
#include "core/Scenes.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = engine::ParseLaunchOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "quarvel: %s\n%s", error.c_str(), engine::LaunchUsage("quarvel").c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(engine::LaunchUsage("quarvel").c_str(), stdout);
    return 0;
  }
  // The console keeps to warnings, errors and the services' tagged lines unless asked for more;
  // a level's objects log several untagged lines a second.
  engine::Log::SetSink(std::make_shared<engine::StderrLogSink>(options->verbose));
  engine::AppIdentity identity;
  identity.productName = "Quarvel";
  identity.version = QUARVEL_VERSION;
  return engine::App::Run(*options, identity, [&] {
    if (options->seed) {
      // The generators take 32-bit seeds; folding the high half in keeps every 64-bit seed
      // distinct from its low half alone.
      const std::uint64_t seed = *options->seed;
      quarvel::RandomSource::SetSeedOverride(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
    }
    quarvel::GameApp::Boot();  // frame rate, the save file, the coin-gain toast
    quarvel::RegisterTripleMatchLumo();
    quarvel::RegisterMainMenu();
    if (options->Autoplay()) {
      quarvel::AutoPlayer::Start(options->autoplayLevels, [](const std::string& line) {
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
      });
    }
    // Until a boot scene signs the player in first, the game opens on the menu; the bot starts
    // from there too.
    engine::Scenes::LoadAsync(std::string(quarvel::MainMenuScene));
  });
}
