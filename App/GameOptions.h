#pragma once
// The game's own part of the command line and its identity, added to the engine's
// (engine/app/LaunchOptions.h):
//
//   --seed N            seed of the game's random choices (unsigned 64-bit)
//   --autoplay LEVELS   levels for the bot to play, e.g. "1-5,8": numbers and ranges from 1 up
//   --bot-skill SKILL   how the bot plays: "expert" (the default) or "casual" (as a person would)
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/LaunchOptions.h"

namespace quarvel {

struct GameOptions {
  enum class BotSkill { Expert, Casual };

  std::optional<std::uint64_t> seed;
  std::vector<int> autoplayLevels;  // in the order given, repeats kept
  BotSkill botSkill = BotSkill::Expert;

  bool Autoplay() const { return !autoplayLevels.empty(); }
};

// The game's flags, writing what they take into `into`, which must outlive them.
std::vector<engine::LaunchFlag> GameFlags(GameOptions& into);

// "1-5,8" → {1, 2, 3, 4, 5, 8}. None for an empty list, a number below 1, a range that runs
// backwards or a list longer than MaxAutoplayLevels.
std::optional<std::vector<int>> ParseLevelList(std::string_view text);
inline constexpr std::size_t MaxAutoplayLevels = 10000;

// The name, version and data folder the engine shows and uses for the game.
engine::AppIdentity GameIdentity();

}  // namespace quarvel
