// quarvel-tool save FILE|-: a save file read as the game reads it at start-up (parsed and
// migrated), printed back in the file format.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Meta/SaveManager.h"
#include "ToolCommands.h"
#include "core/Log.h"

namespace quarvel::tool {

int RunSave(CommandArgs args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    return UsageError("save", err);
  }
  std::string text;
  if (!ReadInput(args[0], text, err)) {
    return ExitFailed;
  }
  std::optional<SaveData> data;
  std::vector<std::string> warnings;
  {
    engine::ScopedLogCapture capture;
    data = SaveManager::FromJson(text);
    warnings = capture->Lines(engine::LogLevel::Warning);
  }
  for (const std::string& warning : warnings) {
    err << "warning: " << warning << '\n';
  }
  if (!data) {
    // Empty text is no record either, and the game says nothing about it: the tool must.
    if (warnings.empty()) {
      err << "error: " << args[0] << " holds no save record\n";
    }
    return ExitFailed;
  }
  out << SaveManager::ToJson(*data) << '\n';
  return ExitOk;
}

}  // namespace quarvel::tool
