// Stage points for driving the real e-book from outside: runs a replay script from standard input
// against the sample book and answers `point NAME PATH` lines with `NAME X Y`, the stage point where
// the scripted pointer would act on PATH at that moment. A PATH of `class:NAME/REST` starts at the
// first node of class NAME. `busiest NAME` answers `NAME UNIT PAGE`, the page with the most nodes.
#include <iostream>
#include <sstream>
#include <string>

#include "SampleScreens.hpp"
#include "content/Registry.hpp"
#include "desktop/Screenshot.hpp"
#include "platform/BookLoader.hpp"
#include "platform/ScriptedSession.hpp"

int main() {
  const ebook::ClipRegistry registry = ebook::makeRegistry();
  const auto book = ebook::loadBookOrReport(std::string(EBOOK_SOURCE_DIR) + "/book", registry, std::cerr);
  if (!book) return 2;
  ebook::ScriptedSession session(*book, registry);
  ebook::installTextMeasurer(session.stage());
  session.start();
  std::string line;
  for (int n = 1; std::getline(std::cin, line); ++n) {
    std::istringstream words(line);
    std::string command, name, path;
    words >> command >> name >> path;
    if (command == "busiest") {
      std::cout << name << ' ' << bench::busiest().unit << ' ' << bench::busiest().page << '\n';
      continue;
    }
    if (command != "point") {
      try {
        if (!session.runLine(line, std::cout)) return 0;
      } catch (const ebook::ScriptError& e) {
        std::cerr << "line " << n << ": " << e.what() << '\n';
        return 2;
      }
      continue;
    }
    if (path.rfind("class:", 0) == 0) {
      const std::size_t slash = path.find('/');
      const auto found = session.findClass(path.substr(6, slash - 6));
      if (!found.empty()) path = found.front() + (slash == std::string::npos ? "" : path.substr(slash));
    }
    const ebook::Node* node = session.find(path);
    if (!node) {
      std::cerr << "line " << n << ": no node " << path << '\n';
      return 2;
    }
    const ebook::Point p = session.centreOf(*node);
    std::cout << name << ' ' << p.x << ' ' << p.y << '\n';
  }
  return 0;
}
