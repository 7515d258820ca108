// The console sink: what a quiet console leaves out and what it always shows.
#include <gtest/gtest.h>

#include <string>

#include "core/Log.h"

namespace {

using engine::LogLevel;

// A tag is one word of at least one character in brackets at the very start of the line, followed
// by a blank. The rows that must fail break one of these conditions each or have no tag at all.
TEST(Log, TaggedLinesBeginWithOneBracketedWord) {
  const struct {
    const char* text;
    bool tagged;
  } cases[] = {
      {"[Save] saved (level_win)", true},
      {"[TrelvoSDK] ready", true},
      {"[AutoPlay] Level01: win at frame 900", true},
      {"calmed down", false},
      {"emptying Cell3 (SceneObject)", false},
      {"densifying. first free cell: 2", false},
      {"[Save]no blank after the tag", false},
      {"[] empty tag", false},
      {"[two words] not a tag", false},
      {" [Save] indented", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::IsTaggedLine(c.text), c.tagged) << c.text;
}

std::string WrittenBy(engine::StderrLogSink& sink) {
  testing::internal::CaptureStderr();
  // These four lines cover the cases that matter: information without and with a tag, then a
  // warning and an error without one.
  sink.Write(LogLevel::Info, "calmed down");
  sink.Write(LogLevel::Info, "[Boot] signed in");
  sink.Write(LogLevel::Warning, "untagged warning");
  sink.Write(LogLevel::Error, "untagged error");
  return testing::internal::GetCapturedStderr();
}

TEST(Log, AQuietConsoleDropsUntaggedInfoLinesAndThoseOfRoutineAreas) {
  engine::StderrLogSink quiet(false);
  EXPECT_EQ(WrittenBy(quiet), "info: [Boot] signed in\nwarning: untagged warning\nerror: untagged error\n");
  // Listing Boot silences its information lines as well, so just the warning and the error remain.
  engine::StderrLogSink routine(false, {"Boot", "Cloud"});
  EXPECT_EQ(WrittenBy(routine), "warning: untagged warning\nerror: untagged error\n");
  testing::internal::CaptureStderr();
  routine.Write(LogLevel::Warning, "[Boot] cannot read the configuration");
  routine.Write(LogLevel::Info, "[Save] saved (level_win)");
  // The area is compared as a whole word, so Bootstrap is not silenced by Boot.
  routine.Write(LogLevel::Info, "[Bootstrap] not the Boot area");
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "warning: [Boot] cannot read the configuration\ninfo: [Save] saved (level_win)\ninfo: [Bootstrap] not the Boot "
      "area\n");
  // With the first argument true the list of routine areas has no effect, and the Boot line is
  // shown.
  engine::StderrLogSink verbose(true, {"Boot"});
  EXPECT_EQ(WrittenBy(verbose),
            "info: calmed down\ninfo: [Boot] signed in\nwarning: untagged warning\nerror: untagged error\n");
}

}  // namespace
