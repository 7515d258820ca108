#pragma once
// The gameplay scene: the bowl, the level's components and the level screen. Loading it plays
// the level of the hand-over (LevelToLoad), or the frontier level when none was chosen.
#include <string_view>

namespace quarvel {

inline constexpr std::string_view TripleMatchLumoScene = "TripleMatchLumo";

// Registers the scene's builder under its name.
void RegisterTripleMatchLumo();
// Creates the scene's objects in the active scene; the registered builder.
void BuildTripleMatchLumo();

}  // namespace quarvel
