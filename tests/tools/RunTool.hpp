/*
 * Runs a program to its end and returns its exit code and what it wrote, for tests that check a
 * tool from outside. Output goes to two files in a scratch folder, which are read back once the
 * program has ended. A second run with the same folder overwrites them.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace ebook::test {

// The exit code stays -1 if the program could not be started or was ended by a signal.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program as a user would (no shell between), with its output and errors caught in files.
inline ToolRun runTool(const std::vector<std::string>& argv, const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  const std::string outFile = (scratch / "stdout").string(), errFile = (scratch / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  ToolRun run;
  // Does no PATH search, so argv[0] must be a path to the program.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  auto slurp = [](const std::string& f) {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  run.out = slurp(outFile);
  run.err = slurp(errFile);
  return run;
}

inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  // A final newline adds no empty line: "a\nb\n" gives two lines.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace ebook::test
