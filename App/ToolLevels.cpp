// quarvel-tool levels [RESOURCES_DIR]: every authored level asset loaded as the game loads it,
// one line per level, and what is wrong with it, checked against the game's own object library.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "LevelEngine/LevelContentCheck.h"
#include "Matchers/ObjectTemplates.h"
#include "ToolCommands.h"
#include "core/Log.h"
#include "resources/AssetPaths.h"

namespace quarvel::tool {

int RunLevels(CommandArgs args, std::ostream& out, std::ostream& err) {
  if (args.size() > 1) {
    return UsageError("levels", err);
  }
  if (args.size() == 1) {
    // Checked here: every asset of a folder that is not there would be a "missing" line of its own.
    std::error_code error;
    if (!std::filesystem::is_directory(std::string(args[0]), error)) {
      err << "error: " << args[0] << " is not a folder of resources\n";
      return ExitFailed;
    }
    engine::AssetPaths::SetResourcesFolder(std::string(args[0]));
  }
  std::vector<std::string> libraryProblems;
  std::vector<LevelCheck> checks;
  std::vector<std::string> warnings;
  {
    // The loaders' own warnings are reported once, below, as the tool's problems.
    engine::ScopedLogCapture capture;
    auto library = LoadMatchersLibrary("MatchersLibrary", &libraryProblems);
    checks = CheckAuthoredLevels(library.get());
    warnings = capture->Lines(engine::LogLevel::Warning);
  }
  int problems = 0;
  for (const std::string& problem : libraryProblems) {
    err << "MatchersLibrary: " << problem << '\n';
    ++problems;
  }
  for (const LevelCheck& check : checks) {
    if (check.loaded) {
      out << check.name << ": kinds " << check.kinds << ", objects " << check.objects << ", goals " << check.goals
          << ", magnets " << check.magnets << ", time " << check.time << " s\n";
    }
    for (const std::string& problem : check.problems) {
      err << check.name << ": " << problem << '\n';
      ++problems;
    }
  }
  for (const std::string& warning : warnings) {
    // Unreadable assets say why here (the JSON error); the problem lines above say which.
    if (warning.rfind("MatchersLibrary: ", 0) != 0) err << "warning: " << warning << '\n';
  }
  if (problems > 0) {
    err << problems << (problems == 1 ? " problem\n" : " problems\n");
    return ExitFailed;
  }
  out << checks.size() << " levels, no problems\n";
  return ExitOk;
}

}  // namespace quarvel::tool
