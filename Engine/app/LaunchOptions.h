#pragma once
// The engine's share of the program's command line; the program adds its own flags to it.
//
//   --data-dir DIR      persistent data folder instead of the default
//   --headless          no window and no graphics; everything else runs
//   --frames N          run exactly N frames, then quit; each frame advances 1/60 s of time, so a
//                       run (and its screenshot) is the same on any machine at any speed
//   --screenshot FILE   save frame N as a PNG (needs --frames, not --headless)
//   --mute              open no sound device: nothing is heard (a recording still gets the mix)
//   --record-audio FILE write what the mixer plays to FILE, a 16-bit PCM WAV at the mixer's rate,
//                       with or without a device, headless too; in step with game time
//   --frame-log FILE    write one line per frame to FILE: its number, its wall time and the part
//                       of it the main thread spent in file calls (milliseconds), to find the
//                       worst frames of a run and what made them slow
//   --safe-area L,B,R,T insets of the screen's safe rectangle in pixels (left, bottom, right,
//                       top), as a notched phone would report them; a desktop has none
//   --verbose           also show the routine info lines on the console (a level's per-object
//                       chatter, the areas the program calls routine); warnings, errors and the
//                       other tagged lines always show
//   --window-size WxH   open the window at this size in pixels (each 64 to 8192) instead of the
//                       largest portrait phone size that fits the display
//   --help              print the usage
//
// Each flag takes its value as the next argument or after '=' ("--frames=120"). The program's
// own flags (LaunchFlag) are parsed in the same pass and listed in the same usage text.
#include <charconv>
#include <filesystem>
#include <functional>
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
  struct Insets {
    float left = 0, bottom = 0, right = 0, top = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
  };
  std::optional<Insets> safeAreaInsets;
  bool verbose = false;
  bool mute = false;
  std::optional<std::filesystem::path> recordAudio;
  std::optional<std::filesystem::path> frameLog;
  struct Size {
    int width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };
  std::optional<Size> windowSize;
  bool help = false;
  // Every frame advances exactly 1/60 s even without --frames. Not a flag: the program sets it
  // for runs that must replay exactly and that no one watches (a headless bot).
  bool fixedStep = false;

  // Options of the running application (set by the app before the first scene loads).
  static const LaunchOptions& Current();
  static void SetCurrent(LaunchOptions options);
};

// A flag of the program's own, taking one value.
struct LaunchFlag {
  std::string_view name;      // "--seed"
  std::string_view argument;  // "N", for the usage text
  std::string_view summary;   // the usage text's line
  // Takes the value; returns why it is refused, or an empty string when it is taken.
  std::function<std::string(std::string_view value)> take;
};

// Parses arguments without the program name. None, with `error` naming the flag and what was
// wrong, for an unknown flag, a missing or malformed value, or flags that cannot go together.
std::optional<LaunchOptions> ParseLaunchOptions(std::span<const std::string_view> args, std::string& error,
                                                std::span<const LaunchFlag> programFlags = {});
std::optional<LaunchOptions> ParseLaunchOptions(int argc, const char* const* argv, std::string& error,
                                                std::span<const LaunchFlag> programFlags = {});

std::string LaunchUsage(std::string_view program, std::span<const LaunchFlag> programFlags = {});

// A whole number that is the entire text, as a flag's value; none for anything else.
template <class T>
std::optional<T> ParseLaunchNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace engine
