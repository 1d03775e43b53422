#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tools/check/Problem.hpp"
#include "app/tools/check/SoundList.hpp"
#include "content/BookRows.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook::check {

// Runs the book headless with the e-book's own registry and finds every sound it can request: the
// unit titles of the running menu, each navigator's narrated pages and page turns, and, on every page,
// the buttons of each panel and word reader wherever they stand (every frame of their parent on which
// they stand), pressed as a pupil would, so the logic itself names the files; then the effects of the
// exercises and sub-page navigators found on the pages.
class SoundWalk {
 public:
  SoundWalk(const Book& book, const ClipRegistry& registry, SoundList& sounds, Problems& problems);
  void run();
  // The classes found standing on some page of a navigator.
  const std::set<std::string>& stood() const { return stood_; }

 private:
  // A panel or word reader, found again by name in its parent after the parent changes frame.
  struct Speaker {
    std::weak_ptr<Node> parent;
    std::string name;
    std::string className;
  };

  void walkShell();
  void walkNavigator(const NavigatorRow& row);
  void visitPage(Clip& nav, const NavigatorRow& row, const std::vector<std::string>& setUpSounds);
  void visitComponent(Node& node, const std::string& where, const std::vector<std::string>& setUpSounds);
  void checkStanding(const Clip& nav, const NavigatorRow& row, Node& panel);
  void visitSpeaker(const Clip& nav, const Speaker& speaker, const std::string& page);
  void pressButtons(Node& speaker, const std::string& where);
  std::vector<std::string> pressAndListen(Node& button);

  void add(std::string path, std::string text, const SourcePos& pos, std::string who);
  void reportOnce(const SourcePos& pos, std::string what);
  // The placement a node was built from, in its parent's class; nullptr for nodes added by code.
  const Placement* placementOf(const Node& node) const;
  SourcePos posOf(const Node& node) const;

  const Book& book_;
  ScriptedSession session_;
  SoundList& sounds_;
  Problems& problems_;
  std::set<std::string> stood_;
  std::set<std::string> reported_;
};

}  // namespace ebook::check
