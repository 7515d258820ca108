#pragma once
// The engine's systems that only keep state, given to a runtime in one call: everything a
// runtime needs beyond its frame's systems (input, physics, tweens, rendering, audio), which
// their owners add on their own.
//
// The app's frame host calls it, and so does anything else that runs the game's code on a
// runtime of its own (the tools, the test fixtures, the benches), so each of them sees the
// engine as the game does, with state that ends with its runtime.
#include "core/Runtime.h"

namespace engine {

// Gives the runtime the application's settings, the default screen and asset folders, empty resource and mesh caches,
// the scene's default lighting, a preference store and the event of every button's click.
void InstallStateSystems(Runtime& runtime);

}  // namespace engine
