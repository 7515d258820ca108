// The command line: each flag, its value forms, and the errors a user sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LaunchOptions.h"

namespace {

using engine::LaunchOptions;
using engine::ParseLaunchOptions;

// Lets the tests pass a braced list, which the span parameter does not take directly. The vector
// lives until the call returns, and the views in it point at string literals, so nothing dangles.
std::optional<LaunchOptions> Parse(std::vector<std::string_view> args, std::string& error) {
  return ParseLaunchOptions(std::span<const std::string_view>(args), error);
}

// An empty command line is valid: it gives an options object with the switches off and the
// optional values unset, not an error.
TEST(LaunchOptions, NoArgumentsGiveTheDefaults) {
  std::string error;
  const auto options = Parse({}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_FALSE(options->headless);
  EXPECT_FALSE(options->frames);
  EXPECT_FALSE(options->screenshot);
  EXPECT_FALSE(options->dataDir);
  EXPECT_FALSE(options->verbose);
  EXPECT_FALSE(options->mute);
  EXPECT_FALSE(options->recordAudio);
}

// Values may follow a flag as the next argument or be joined to it with an equals sign, and one
// command line may mix both forms.
TEST(LaunchOptions, EveryFlagWithSeparateAndInlineValues) {
  std::string error;
  const auto options = Parse({"--data-dir", "/tmp/q", "--frames=120", "--screenshot", "shot.png", "--safe-area",
                              "0,34,0,47.5", "--window-size=400x1300"},
                             error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->dataDir, std::filesystem::path("/tmp/q"));
  EXPECT_EQ(options->frames, 120);
  EXPECT_EQ(options->screenshot, std::filesystem::path("shot.png"));
  // The insets keep the order of the command line, left, bottom, right, top, and may have a
  // fraction, while the window size is a pair of whole pixels.
  EXPECT_EQ(options->safeAreaInsets, (LaunchOptions::Insets{0, 34, 0, 47.5f}));
  EXPECT_EQ(options->windowSize, (LaunchOptions::Size{400, 1300}));

  // The headless flags need a command line of their own, because --screenshot and --window-size
  // from the first one are refused together with --headless. Here --frames takes the separate form
  // and --record-audio the inline one.
  const auto headless = Parse({"--headless", "--frames", "5", "--verbose", "--mute", "--record-audio=run.wav"}, error);
  ASSERT_TRUE(headless) << error;
  EXPECT_TRUE(headless->headless);
  EXPECT_TRUE(headless->mute);
  EXPECT_EQ(headless->recordAudio, std::filesystem::path("run.wav"));
  EXPECT_TRUE(headless->verbose);
  EXPECT_EQ(headless->frames, 5);
}

// A refusal is compared by its full text, so changing the wording of a message means changing this
// table too.
TEST(LaunchOptions, BadCommandLinesSayWhatIsWrong) {
  // A few rules show only across the rows. A flag that needs a value does not swallow a following
  // flag: "--frames --headless" is reported with the empty value ''. Numbers must be used up to
  // their last character, so "12x" fails. Size limits are inclusive, with 63 and 8193 just outside
  // 64 to 8192. The last kinds of row are combinations: their flags are well formed one by one but
  // do not fit together.
  const struct {
    const char* name;
    std::vector<std::string_view> args;
    const char* error;
  } cases[] = {
      {"unknown", {"--fullscreen"}, "unknown option '--fullscreen'"},
      {"a flag for a value", {"--data-dir", "--headless"}, "--data-dir needs a folder"},
      {"a flag for a number", {"--frames", "--headless"}, "--frames needs a whole number of frames from 1 up, not ''"},
      {"missingFrames", {"--frames"}, "--frames needs a whole number of frames from 1 up, not ''"},
      {"zeroFrames", {"--frames", "0"}, "--frames needs a whole number of frames from 1 up, not '0'"},
      {"wordFrames", {"--frames=ten"}, "--frames needs a whole number of frames from 1 up, not 'ten'"},
      {"trailingJunk", {"--frames", "12x"}, "--frames needs a whole number of frames from 1 up, not '12x'"},
      {"aGameFlagTheEngineDoesNotKnow", {"--seed", "1"}, "unknown option '--seed'"},
      {"emptyDataDir", {"--data-dir="}, "--data-dir needs a folder"},
      {"headlessValue", {"--headless=yes"}, "--headless takes no value"},
      {"verboseValue", {"--verbose=1"}, "--verbose takes no value"},
      {"muteValue", {"--mute=yes"}, "--mute takes no value"},
      {"recordingWithoutFile", {"--record-audio"}, "--record-audio needs a file name"},
      {"threeInsets",
       {"--safe-area", "1,2,3"},
       "--safe-area needs four pixel insets 'left,bottom,right,top' from 0 up, not '1,2,3'"},
      {"fiveInsets",
       {"--safe-area=1,2,3,4,5"},
       "--safe-area needs four pixel insets 'left,bottom,right,top' from 0 up, not '1,2,3,4,5'"},
      {"negativeInset",
       {"--safe-area", "0,-1,0,0"},
       "--safe-area needs four pixel insets 'left,bottom,right,top' from 0 up, not '0,-1,0,0'"},
      {"nanInset",
       {"--safe-area", "0,nan,0,0"},
       "--safe-area needs four pixel insets 'left,bottom,right,top' from 0 up, not '0,nan,0,0'"},
      {"screenshotHeadless",
       {"--headless", "--frames", "3", "--screenshot", "a.png"},
       "--screenshot needs a window and cannot be used with --headless"},
      {"sizeWithoutHeight",
       {"--window-size", "720"},
       "--window-size needs 'WIDTHxHEIGHT' in pixels from 64 to 8192, not '720'"},
      {"sizeTooSmall",
       {"--window-size", "63x1280"},
       "--window-size needs 'WIDTHxHEIGHT' in pixels from 64 to 8192, not '63x1280'"},
      {"sizeTooLarge",
       {"--window-size=720x8193"},
       "--window-size needs 'WIDTHxHEIGHT' in pixels from 64 to 8192, not '720x8193'"},
      {"sizeHeadless",
       {"--headless", "--window-size", "720x1280"},
       "--window-size needs a window and cannot be used with --headless"},
      {"screenshotWithoutFrames",
       {"--screenshot", "a.png"},
       "--screenshot needs --frames N to say which frame to save"},
  };
  for (const auto& c : cases) {
    // The text is new for each case, so a message left by the previous row cannot satisfy this
    // one.
    std::string error;
    // These checks do not stop the test, so one wrong row still lets the remaining rows run, and
    // the name tells which one failed.
    EXPECT_FALSE(Parse(c.args, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// A program can add flags of its own to the engine's. The handler gets the value and answers with
// an empty string to accept it or with the message the user should see.
TEST(LaunchOptions, ProgramFlagsAreParsedInTheSamePassAndListedInTheUsage) {
  std::vector<std::string> taken;
  // The handler writes into taken by reference, so the vector has to outlive the flag array.
  const engine::LaunchFlag flags[] = {{"--level", "N", "start on level N", [&taken](std::string_view value) {
                                         if (value == "0") return std::string("--level needs a level from 1 up");
                                         taken.emplace_back(value);
                                         return std::string();
                                       }}};
  // The engine's --headless stands between two uses of the program's flag, which shows that
  // neither kind has to come first.
  std::vector<std::string_view> args{"--level", "4", "--headless", "--level=7"};
  std::string error;
  const auto options = ParseLaunchOptions(std::span<const std::string_view>(args), error, flags);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->headless);
  // The handler runs once for each use, in command line order, and sees the bare value in both
  // forms.
  EXPECT_EQ(taken, (std::vector<std::string>{"4", "7"}));

  std::vector<std::string_view> refused{"--level", "0"};
  // The handler's message comes back unchanged as the parse error.
  EXPECT_FALSE(ParseLaunchOptions(std::span<const std::string_view>(refused), error, flags));
  EXPECT_EQ(error, "--level needs a level from 1 up");
  // The expected text includes the indent, the padding before the description and the line end, so
  // the column layout is checked too.
  EXPECT_NE(engine::LaunchUsage("game", flags).find("  --level N           start on level N\n"), std::string::npos);
}

// The count passed in includes the program name, as main receives it. Asking for help is not a
// failure: the flag is set beside the others and the usage text comes from a separate call.
TEST(LaunchOptions, ArgvFormSkipsTheProgramName) {
  const char* argv[] = {"quarvel", "--headless", "--help"};
  std::string error;
  const auto options = ParseLaunchOptions(3, argv, error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->headless);
  EXPECT_TRUE(options->help);
  EXPECT_NE(engine::LaunchUsage("quarvel").find("usage: quarvel [options]"), std::string::npos);
}

}  // namespace
