#pragma once
// The commands of quarvel-tool. Each command lives in a file of its own (App/Tool*.cpp, picked
// up by App/CMakeLists.txt) and has one line in QUARVEL_TOOL_COMMANDS below, which both declares
// its function and puts it in the table that main() dispatches on.
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace quarvel::tool {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;  // the input was read and found wanting
inline constexpr int ExitUsage = 2;   // the command line itself is wrong

// The arguments after the command name.
using CommandArgs = std::span<const std::string_view>;

// X(name, arguments, summary, function)
#define QUARVEL_TOOL_COMMANDS(X)                                                                                    \
  X("json", "FILE|-", "read JSON with the game's reader and print it back compact", RunJson)                        \
  X("rewards", "strict|server FILE|-", "read a reward object in the catalog (strict) or server (lenient) form",     \
    RunRewards)                                                                                                     \
  X("catalog", "FILE|- --revision required|forbidden",                                                              \
    "read a store catalog as the game does: ok, its revision and one line per product", RunCatalog)                 \
  X("save", "FILE|-", "read a save file as the game loads it and print it in the file format", RunSave)             \
  X("levels", "[RESOURCES_DIR]", "check every authored level asset against the object library, one line per level", \
    RunLevels)

#define QUARVEL_TOOL_DECLARE(name, arguments, summary, function) \
  int function(CommandArgs args, std::ostream& out, std::ostream& err);
QUARVEL_TOOL_COMMANDS(QUARVEL_TOOL_DECLARE)
#undef QUARVEL_TOOL_DECLARE

// Reads the file at path, or standard input for "-", as bytes. A leading UTF-8 byte order mark
// is dropped, as editors like to write one and the game's readers treat it as text. On failure
// writes "error: cannot read PATH" to err and returns false.
bool ReadInput(std::string_view path, std::string& text, std::ostream& err);

// Writes "usage: quarvel-tool NAME ARGUMENTS" for the named command to err; returns ExitUsage.
int UsageError(std::string_view command, std::ostream& err);

}  // namespace quarvel::tool
