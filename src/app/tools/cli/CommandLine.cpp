#include "app/tools/cli/CommandLine.hpp"

#include <getopt.h>

#include <algorithm>
#include <iostream>

#ifndef EBOOK_VERSION
#error "EBOOK_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace ebook::cli {
namespace {

const OptionSpec kHelp{"help", "", "show this help and exit"};
const OptionSpec kVersion{"version", "", "show the version and exit"};
// getopt_long gives 1 for an operand and a character for a short option; long options count from here.
constexpr int kFirstLongCode = 256;

std::string optionText(const OptionSpec& o) { return "--" + o.name + (o.valueName.empty() ? "" : " " + o.valueName); }

}  // namespace

bool Arguments::has(const std::string& option) const {
  return std::any_of(given_.begin(), given_.end(), [&](const auto& g) { return g.first == option; });
}

std::optional<std::string> Arguments::value(const std::string& option) const {
  // The last one given wins, as with most tools.
  for (auto it = given_.rbegin(); it != given_.rend(); ++it)
    if (it->first == option) return it->second;
  return std::nullopt;
}

std::string versionLine(const std::string& program) { return program + " " + EBOOK_VERSION + "\n"; }

std::string CommandLine::usage() const { return "usage: " + spec_.program + " " + spec_.synopsis + "\n"; }

std::string CommandLine::help() const {
  std::vector<OptionSpec> all = spec_.options;
  all.push_back(kHelp);
  all.push_back(kVersion);
  std::size_t width = 0;
  for (const auto& o : all) width = std::max(width, optionText(o).size());
  std::string out = usage() + "\n" + spec_.summary + "\n\noptions:\n";
  for (const auto& o : all) {
    const std::string text = optionText(o);
    std::string help = o.help;
    for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
      help.insert(at + 1, std::string(width + 4, ' '));
    out += "  " + text + std::string(width - text.size() + 2, ' ') + help + "\n";
  }
  return out;
}

int CommandLine::refuse(const std::string& why) {
  std::cerr << spec_.program << ": " << why << "\n" << usage() << "(" << spec_.program << " --help tells more)\n";
  exitCode_ = 2;
  return exitCode_;
}

std::optional<Arguments> CommandLine::parse(int argc, char** argv) {
  std::vector<OptionSpec> all = spec_.options;
  all.push_back(kHelp);
  all.push_back(kVersion);
  std::vector<option> table;
  for (std::size_t i = 0; i < all.size(); ++i)
    table.push_back({all[i].name.c_str(), all[i].valueName.empty() ? no_argument : required_argument, nullptr, kFirstLongCode + int(i)});
  table.push_back({nullptr, 0, nullptr, 0});

  Arguments args;
  opterr = 0;
  optind = 0;  // 0 resets getopt's state, so a process may parse more than once (the tests)
  // A leading '-' keeps operands in place and hands them over as code 1, in order.
  for (int code; (code = getopt_long(argc, argv, "-", table.data(), nullptr)) != -1;) {
    if (code == 1) {
      args.operands_.emplace_back(optarg);
    } else if (code == '?') {
      // getopt names the option it wanted a value for in optopt, and leaves it 0 for an unknown one.
      const std::string given = argv[optind - 1] ? argv[optind - 1] : "";
      refuse(optopt != 0 ? "'" + given + "' needs a value" : "unknown option '" + given + "'");
      return std::nullopt;
    } else {
      const OptionSpec& o = all[std::size_t(code - kFirstLongCode)];
      args.given_.emplace_back(o.name, optarg ? optarg : "");
    }
  }
  if (args.has(kHelp.name)) {
    std::cout << help();
    exitCode_ = 0;
    return std::nullopt;
  }
  if (args.has(kVersion.name)) {
    std::cout << versionLine(spec_.program);
    exitCode_ = 0;
    return std::nullopt;
  }
  const std::size_t n = args.operands_.size();
  if (n != spec_.operands.size()) {
    refuse(n < spec_.operands.size() ? "missing " + spec_.operands[n] : "unexpected '" + args.operands_[spec_.operands.size()] + "'");
    return std::nullopt;
  }
  return args;
}

}  // namespace ebook::cli
