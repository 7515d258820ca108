// quarvel-tool: checks the game's data files with the game's own code and prints the game's own
// messages. Exit status 0 when the input is fine, 1 when it is not, 2 for a bad command line.
// Every command writes its result to standard output and its errors, warnings and problems to
// standard error, so a result can be piped on while the errors still reach the terminal.
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include "ToolCommands.h"
#include "app/StateSystems.h"
#include "core/FileIo.h"
#include "core/Runtime.h"

namespace quarvel::tool {
namespace {

struct Command {
  std::string_view name;
  std::string_view arguments;
  std::string_view summary;
  int (*run)(CommandArgs args, std::ostream& out, std::ostream& err);
};

#define QUARVEL_TOOL_ENTRY(name, arguments, summary, function) Command{name, arguments, summary, &function},
constexpr Command Commands[] = {QUARVEL_TOOL_COMMANDS(QUARVEL_TOOL_ENTRY)};
#undef QUARVEL_TOOL_ENTRY

const Command* FindCommand(std::string_view name) {
  for (const Command& command : Commands) {
    if (command.name == name) {
      return &command;
    }
  }
  return nullptr;
}

void PrintUsage(std::ostream& out) {
  out << "usage: quarvel-tool COMMAND ARGUMENTS...\n\ncommands:\n";
  for (const Command& command : Commands) {
    out << "  " << command.name << ' ' << command.arguments << "\n      " << command.summary << '\n';
  }
  out << "\nFILE - reads standard input. Exit status: 0 valid, 1 invalid input, 2 usage error.\n";
}

}  // namespace

bool ReadInput(std::string_view path, std::string& text, std::ostream& err) {
  if (path == "-") {
    std::ostringstream bytes;
    bytes << std::cin.rdbuf();
    if (std::cin.bad()) {
      err << "error: cannot read standard input\n";
      return false;
    }
    text = std::move(bytes).str();
  } else {
    try {
      text = engine::FileIo::ReadAll(std::string(path));
    } catch (const engine::FileError& e) {
      err << "error: cannot read " << path << ": " << e.code().message() << '\n';
      return false;
    }
  }
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.erase(0, 3);
  }
  return true;
}

int UsageError(std::string_view command, std::ostream& err) {
  const Command* found = FindCommand(command);
  err << "usage: quarvel-tool " << command << ' ' << (found != nullptr ? found->arguments : "") << '\n';
  return ExitUsage;
}

}  // namespace quarvel::tool

int main(int argc, char** argv) {
  using namespace quarvel::tool;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintUsage(std::cerr);
    return ExitUsage;
  }
  if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    PrintUsage(std::cout);
    return ExitOk;
  }
  const Command* command = FindCommand(args[0]);
  if (command == nullptr) {
    std::cerr << "quarvel-tool: unknown command '" << args[0] << "'\n\n";
    PrintUsage(std::cerr);
    return ExitUsage;
  }
  // The game's code runs on a runtime, as in the game, whose state systems hold what it loads.
  engine::Runtime runtime(std::make_unique<engine::ManualClock>());
  engine::InstallStateSystems(runtime);
  const int status = command->run(CommandArgs(args).subspan(1), std::cout, std::cerr);
  std::cout.flush();
  return status;
}
