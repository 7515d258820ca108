#pragma once
// The game's command line.
//
//   --data-dir DIR      persistent data folder instead of the default
//   --headless          no window and no graphics; everything else runs
//   --frames N          run exactly N frames, then quit; each frame advances 1/60 s of time, so a
//                       run (and its screenshot) is the same on any machine at any speed
//   --screenshot FILE   save frame N as a PNG (needs --frames, not --headless)
//   --seed N            seed of the game's random choices (unsigned 64-bit)
//   --autoplay LEVELS   levels for the bot to play, e.g. "1-5,8": numbers and ranges from 1 up
//   --safe-area L,B,R,T insets of the screen's safe rectangle in pixels (left, bottom, right,
//                       top), as a notched phone would report them; a desktop has none
//   --verbose           also show the untagged info lines on the console (a level's per-object
//                       chatter); warnings, errors and tagged lines ("[Save] ...") always show
//   --window-size WxH   open the window at this size in pixels (each 64 to 8192) instead of the
//                       largest portrait phone size that fits the display
//   --help              print the usage
//
// Each flag takes its value as the next argument or after '=' ("--frames=120").
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LaunchOptions {
  std::optional<std::filesystem::path> dataDir;
  bool headless = false;
  std::optional<long> frames;
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::uint64_t> seed;
  std::vector<int> autoplayLevels;  // in the order given, repeats kept
  struct Insets {
    float left = 0, bottom = 0, right = 0, top = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
  };
  std::optional<Insets> safeAreaInsets;
  bool verbose = false;
  struct Size {
    int width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };
  std::optional<Size> windowSize;
  bool help = false;

  bool Autoplay() const { return !autoplayLevels.empty(); }

  // Options of the running application (set by the app before the first scene loads).
  static const LaunchOptions& Current();
  static void SetCurrent(LaunchOptions options);
};

// Parses arguments without the program name. None, with `error` naming the flag and what was
// wrong, for an unknown flag, a missing or malformed value, or flags that cannot go together.
std::optional<LaunchOptions> ParseLaunchOptions(std::span<const std::string_view> args, std::string& error);
std::optional<LaunchOptions> ParseLaunchOptions(int argc, const char* const* argv, std::string& error);

// "1-5,8" → {1, 2, 3, 4, 5, 8}. None for an empty list, a number below 1, a range that runs
// backwards or a list longer than MaxAutoplayLevels.
std::optional<std::vector<int>> ParseLevelList(std::string_view text);
inline constexpr std::size_t MaxAutoplayLevels = 10000;

std::string LaunchUsage(std::string_view program);

}  // namespace engine
