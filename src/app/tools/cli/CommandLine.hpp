#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ebook::cli {

struct OptionSpec {
  std::string name;       // without the leading "--"
  std::string valueName;  // empty for an option that takes no value
  std::string help;
};

// What a tool takes: its synopsis line and options, from which the usage and --help are written.
struct ToolSpec {
  std::string program;
  std::string synopsis;  // after the program's name, e.g. "BOOK_DIR [--sounds]"
  std::string summary;   // one or more lines for --help
  std::vector<OptionSpec> options;
  std::vector<std::string> operands;  // their names, in order; all are needed

};

// The options and operands of one run, as given.
class Arguments {
 public:
  bool has(const std::string& option) const;
  std::optional<std::string> value(const std::string& option) const;
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  friend class CommandLine;
  std::vector<std::pair<std::string, std::string>> given_;
  std::vector<std::string> operands_;
};

// Every tool's command line: --help (usage on standard output, exit 0), --version, and for anything
// it does not take the reason and the usage on standard error, exit 2.
class CommandLine {
 public:
  explicit CommandLine(ToolSpec spec) : spec_(std::move(spec)) {}

  // The arguments to run with, or nothing when the tool must end now with exitCode().
  std::optional<Arguments> parse(int argc, char** argv);
  int exitCode() const { return exitCode_; }

  // For a value the tool itself refuses (a count that is not a number): prints why and the usage.
  int refuse(const std::string& why);
  std::string usage() const;
  std::string help() const;

 private:
  ToolSpec spec_;
  int exitCode_ = 0;
};

// The version every tool reports.
std::string versionLine(const std::string& program);

}  // namespace ebook::cli
