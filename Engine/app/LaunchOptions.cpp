/*
 * Turns the command line into a LaunchOptions value, or into no value and an error text for the
 * user. The argc/argv overload only builds a list of views and passes it on; the span overload
 * walks that list once, then checks the combinations of flags. Parsing does not touch the
 * process-wide options, which change only when SetCurrent stores a result. The usage text lists
 * the built-in flags together with the ones the program supplies.
 */
#include "app/LaunchOptions.h"

#include <fmt/format.h>

namespace engine {
namespace {

// The command line the process started with, parsed before any runtime exists.
LaunchOptions& CurrentOptions() {
  // Built on first use, so Current called before any SetCurrent returns default options.
  static LaunchOptions options;
  return options;
}

// "L,B,R,T": four finite pixel counts from 0 up.
std::optional<LaunchOptions::Insets> ParseInsets(std::string_view text) {
  float values[4];
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The first three numbers end at a comma and the fourth takes the rest of the text. With
    // "0,34,0,47" the commas are found at 1, 4 and 6, and the last piece is "47". Fewer than three
    // commas means no result.
    const std::size_t comma = i < 3 ? text.find(',', start) : text.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const auto v = ParseLaunchNumber<float>(text.substr(start, comma - start));
    // Written as !(v >= 0) rather than v < 0 so that NaN, which fails every comparison, is refused
    // too; the upper bound stops infinity.
    if (!v || !(*v >= 0) || *v > 100000) return std::nullopt;
    values[i] = *v;
    start = comma + 1;
  }
  return LaunchOptions::Insets{values[0], values[1], values[2], values[3]};
}

// "720x1280": two whole numbers of pixels within what a window can sensibly be.
std::optional<LaunchOptions::Size> ParseSize(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = ParseLaunchNumber<int>(text.substr(0, x));
  const auto height = ParseLaunchNumber<int>(text.substr(x + 1));
  // Both ends are included: 64 and 8192 pass, 63 and 8193 do not. A side that did not parse fails
  // here as well, so both can be dereferenced below.
  const auto fits = [](std::optional<int> n) { return n && *n >= 64 && *n <= 8192; };
  if (!fits(width) || !fits(height)) return std::nullopt;
  return LaunchOptions::Size{*width, *height};
}

// The result points into the caller's span, or is null when no name matches. If two entries share
// a name, the first one wins.
const LaunchFlag* FindFlag(std::span<const LaunchFlag> flags, std::string_view name) {
  for (const LaunchFlag& flag : flags)
    if (flag.name == name) return &flag;
  return nullptr;
}

}  // namespace

const LaunchOptions& LaunchOptions::Current() { return CurrentOptions(); }
// Overwrites the one shared object, so references handed out earlier by Current see the new
// values.
void LaunchOptions::SetCurrent(LaunchOptions options) { CurrentOptions() = std::move(options); }

// Stops at the first bad argument with error filled in; on success error is left as it was. A flag
// given twice keeps its later value.
std::optional<LaunchOptions> ParseLaunchOptions(std::span<const std::string_view> args, std::string& error,
                                                std::span<const LaunchFlag> programFlags) {
  LaunchOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view flag = args[i];
    std::optional<std::string_view> inlineValue;
    // Splits at the first '=' only, so "--data-dir=a=b" gives the flag "--data-dir" and the value
    // "a=b". Arguments without the leading "--" are left whole.
    if (const std::size_t eq = flag.find('='); flag.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    // Taking the value from the next argument moves i past it, so the loop does not read it again
    // as a flag. Each branch must therefore call this at most once.
    auto value = [&]() -> std::optional<std::string_view> {
      if (inlineValue) return inlineValue;
      // A flag is never a value: "--data-dir --headless" is a missing folder, not one named
      // "--headless" (such a name can still be given as --data-dir=--headless).
      if (i + 1 < args.size() && !args[i + 1].starts_with("--")) return args[++i];
      return std::nullopt;
    };
    // Refuses an inline value on a plain switch: "--mute=1" is an error, not a way to turn it on.
    auto noValue = [&] {
      if (!inlineValue) return true;
      error = fmt::format("{} takes no value", flag);
      return false;
    };

    if (flag == "--headless") {
      if (!noValue()) return std::nullopt;
      options.headless = true;
    } else if (flag == "--mute") {
      if (!noValue()) return std::nullopt;
      options.mute = true;
    } else if (flag == "--verbose") {
      if (!noValue()) return std::nullopt;
      options.verbose = true;
    } else if (flag == "--help" || flag == "-h") {
      if (!noValue()) return std::nullopt;
      // Only recorded; parsing goes on, so a bad argument after --help still fails.
      options.help = true;
    } else if (flag == "--data-dir") {
      const auto v = value();
      // The empty check catches "--data-dir=", where a value is present but has no text.
      if (!v || v->empty()) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
      options.dataDir = std::filesystem::path(*v);
    } else if (flag == "--frames") {
      const auto v = value();
      const auto n = v ? ParseLaunchNumber<long>(*v) : std::nullopt;
      // The limit has to be at least 1; 0, negative numbers and a missing value all end in the
      // same message.
      if (!n || *n < 1) {
        error = fmt::format("--frames needs a whole number of frames from 1 up, not '{}'", v.value_or(""));
        return std::nullopt;
      }
      options.frames = *n;
    } else if (flag == "--screenshot") {
      const auto v = value();
      if (!v || v->empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
      options.screenshot = std::filesystem::path(*v);
    } else if (flag == "--record-audio") {
      const auto v = value();
      if (!v || v->empty()) {
        error = "--record-audio needs a file name";
        return std::nullopt;
      }
      options.recordAudio = std::filesystem::path(*v);
    } else if (flag == "--frame-log") {
      const auto v = value();
      if (!v || v->empty()) {
        error = "--frame-log needs a file name";
        return std::nullopt;
      }
      options.frameLog = std::filesystem::path(*v);
    } else if (flag == "--safe-area") {
      const auto v = value();
      const auto insets = v ? ParseInsets(*v) : std::nullopt;
      if (!insets) {
        error = fmt::format("--safe-area needs four pixel insets 'left,bottom,right,top' from 0 up, not '{}'",
                            v.value_or(""));
        return std::nullopt;
      }
      options.safeAreaInsets = *insets;
    } else if (flag == "--window-size") {
      const auto v = value();
      const auto size = v ? ParseSize(*v) : std::nullopt;
      if (!size) {
        error = fmt::format("--window-size needs 'WIDTHxHEIGHT' in pixels from 64 to 8192, not '{}'", v.value_or(""));
        return std::nullopt;
      }
      // Looked up after the built-in names, so a program flag with the same name as one of those
      // is never reached.
      options.windowSize = *size;
    } else if (const LaunchFlag* own = FindFlag(programFlags, flag)) {
      const auto v = value();
      // The callback receives an empty string when no value was given, and accepts by returning an
      // empty string. Any other text it returns becomes the error.
      if (std::string refused = own->take(v.value_or("")); !refused.empty()) {
        error = std::move(refused);
        return std::nullopt;
      }
    } else {
      // Shows the argument as typed, including any "=value" part that was cut from flag.
      error = fmt::format("unknown option '{}'", args[i]);
      return std::nullopt;
    }
  }
  // Combinations are checked after the loop, so the order of the flags on the command line does
  // not matter.
  if (options.screenshot && options.headless) {
    error = "--screenshot needs a window and cannot be used with --headless";
    return std::nullopt;
  }
  if (options.windowSize && options.headless) {
    error = "--window-size needs a window and cannot be used with --headless";
    return std::nullopt;
  }
  if (options.screenshot && !options.frames) {
    error = "--screenshot needs --frames N to say which frame to save";
    return std::nullopt;
  }
  return options;
}

std::optional<LaunchOptions> ParseLaunchOptions(int argc, const char* const* argv, std::string& error,
                                                std::span<const LaunchFlag> programFlags) {
  std::vector<std::string_view> args;
  // Starts at 1 to skip the program name. The views point into argv and copy nothing.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseLaunchOptions(std::span<const std::string_view>(args), error, programFlags);
}

std::string LaunchUsage(std::string_view program, std::span<const LaunchFlag> programFlags) {
  std::string usage = fmt::format(
      "usage: {} [options]\n"
      "  --data-dir DIR      keep the save file and settings in DIR\n"
      "  --headless          run without a window or graphics\n"
      "  --frames N          run N frames of 1/60 s each, then quit\n"
      "  --screenshot FILE   save frame N as a PNG (with --frames)\n"
      "  --mute              start without sound (no sound device is opened)\n"
      "  --record-audio FILE write what the mixer plays to FILE (WAV), also headless\n"
      "  --frame-log FILE    write each frame's time and its main-thread disk time to FILE\n",
      program);
  // Name and argument are padded to 19 characters, which with the two leading spaces and one
  // separator starts the summary at the same column as the built-in lines. "--seed N" has 8
  // characters and gets 11 spaces of padding; a longer entry is not cut but pushes its summary to
  // the right.
  for (const LaunchFlag& flag : programFlags)
    usage += fmt::format("  {:<19} {}\n", fmt::format("{} {}", flag.name, flag.argument), flag.summary);
  usage +=
      "  --safe-area L,B,R,T inset the safe rectangle by these pixels, like a notched phone\n"
      "  --verbose           also show every info line, not only warnings, errors and notable ones\n"
      "  --window-size WxH   open the window at this size in pixels\n"
      "  --help              show this text\n";
  return usage;
}

}  // namespace engine
