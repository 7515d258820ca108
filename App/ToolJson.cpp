// quarvel-tool json FILE|-: the text as the game's JSON reader sees it.
#include <ostream>

#include "Json/MiniJson.h"
#include "ToolCommands.h"

namespace quarvel::tool {

int RunJson(CommandArgs args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    return UsageError("json", err);
  }
  std::string text;
  if (!ReadInput(args[0], text, err)) {
    return ExitFailed;
  }
  try {
    out << MiniJson::Serialize(MiniJson::Parse(text)) << '\n';
  } catch (const FormatError& error) {
    err << "error: " << error.what() << '\n';
    return ExitFailed;
  }
  return ExitOk;
}

}  // namespace quarvel::tool
