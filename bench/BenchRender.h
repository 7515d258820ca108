#pragma once
// The window's render system for benchmarks that draw for real: hidden, without vsync, through
// the offscreen driver unless a display is named.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "render/RenderSystem.h"

namespace bench {

// Null (and the run skipped with the reason) when no GL context can be made.
inline std::unique_ptr<engine::RenderSystem> CreateRender(benchmark::State& state) {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowSettings settings;
  settings.hidden = true;
  settings.vsync = false;
  std::string error;
  auto render = engine::RenderSystem::Create(settings, error);
  if (!render) state.SkipWithError(("no GL context: " + error).c_str());
  return render;
}

}  // namespace bench
