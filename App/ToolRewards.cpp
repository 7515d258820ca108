// quarvel-tool rewards strict|server FILE|-: a reward object read as the store catalog (strict)
// or the purchase and gift-code replies of the server (lenient) read it.
#include <ostream>
#include <vector>

#include "Json/MiniJson.h"
#include "Meta/RewardParser.h"
#include "ToolCommands.h"

namespace quarvel::tool {

int RunRewards(CommandArgs args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2 || (args[0] != "strict" && args[0] != "server")) {
    return UsageError("rewards", err);
  }
  std::string text;
  if (!ReadInput(args[1], text, err)) {
    return ExitFailed;
  }
  if (args[0] == "server") {
    // The skipped entries are reported by the engine log, which writes to standard error.
    out << DescribeRewards(RewardParser::ParseServer(text)) << '\n';
    return ExitOk;
  }
  std::vector<Reward> rewards;
  std::string error;
  try {
    if (!RewardParser::ParseStrict(MiniJson::Parse(text), rewards, error)) {
      err << "error: " << error << '\n';
      return ExitFailed;
    }
  } catch (const FormatError& formatError) {
    err << "error: " << formatError.what() << '\n';
    return ExitFailed;
  }
  out << DescribeRewards(rewards) << '\n';
  return ExitOk;
}

}  // namespace quarvel::tool
