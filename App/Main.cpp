// The game: parses the command line and runs the main loop with the first scene.
#include <cstdio>

#include "DemoScene.h"
#include "Meta/GameApp.h"
#include "app/App.h"
#include "app/LaunchOptions.h"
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
  engine::AppIdentity identity;
  identity.productName = "Quarvel";
  identity.version = QUARVEL_VERSION;
  return engine::App::Run(*options, identity, [&] {
    quarvel::GameApp::Boot();  // frame rate, the save file, the coin-gain toast
    quarvel::RegisterDemoScene(options->seed.value_or(1));
    engine::Scenes::LoadAsync(quarvel::DemoSceneName);
  });
}
