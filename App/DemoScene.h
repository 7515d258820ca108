#pragma once
// A scene built in code that exercises the engine end to end until the game's own scenes exist:
// a bowl of static colliders, primitive objects falling into it, a camera looking down, and a
// canvas with a panel and a title.
#include <cstdint>
#include <string>

namespace quarvel {

inline constexpr const char* DemoSceneName = "Demo";
inline constexpr int DemoObjectCount = 60;

// Registers the scene under DemoSceneName; `seed` picks the shapes, colours and drop places.
void RegisterDemoScene(std::uint64_t seed, int objectCount = DemoObjectCount);

}  // namespace quarvel
