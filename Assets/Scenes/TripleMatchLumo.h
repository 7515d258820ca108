#pragma once
// The gameplay scene: the bowl, the level's components and the level screen. Loading it plays
// the level of the hand-over (LevelToLoad), or the frontier level when none was chosen.
#include <string_view>

namespace quarvel {

inline constexpr std::string_view TripleMatchLumoScene = "TripleMatchLumo";

// The bowl's floor, inside its walls: longer than wide, to fill a portrait screen between the
// goals and the tray. Centred on the world origin, its top at height 0.
inline constexpr float BowlInnerHalfWidth = 1.95f;  // along x
inline constexpr float BowlInnerHalfLength = 3.0f;  // along z, away from the camera

// Registers the scene's builder under its name.
void RegisterTripleMatchLumo();
// Creates the scene's objects in the active scene; the registered builder.
void BuildTripleMatchLumo();

}  // namespace quarvel
