#pragma once
// Runs one of the built executables through the shell and keeps what it wrote, for the tests that
// check a program from the outside.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quarvel::testing {

struct ProcessRun {
  int status = -1;  // the exit status, or -1 when the program did not exit on its own (a signal)
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs `executable args`; standard output and error go to out.txt and err.txt in dir, and stdinText,
// when given, is written to stdin.txt there and fed in. args go to the shell as they stand: callers
// keep them free of quoting needs or quote them themselves.
inline ProcessRun RunProcess(const std::string& executable, const std::string& args, const std::filesystem::path& dir,
                             const std::string* stdinText = nullptr) {
  std::string command = "'" + executable + "' " + args;
  if (stdinText != nullptr) {
    const std::filesystem::path in = dir / "stdin.txt";
    std::ofstream(in, std::ios::binary) << *stdinText;
    command += " < '" + in.string() + "'";
  }
  command += " > '" + (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
  const int raw = std::system(command.c_str());
  return ProcessRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(dir / "out.txt"), ReadAll(dir / "err.txt")};
}

}  // namespace quarvel::testing
