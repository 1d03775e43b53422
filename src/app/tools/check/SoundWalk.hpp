#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tools/check/Problem.hpp"
#include "app/tools/check/SoundList.hpp"
#include "content/BookContracts.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook::check {

// Builds the book headless and lists every sound its contracts say it can request, with what each
// speaks: the shell's sounds, each page set's narrated pages and page turns, and on every page the
// sounds of each clip with a kind wherever it stands (every frame of its parent on which it stands),
// with the sounds of the classes it makes.
class SoundWalk {
 public:
  SoundWalk(const Book& book, const ClipRegistry& registry, const BookContracts& contracts, SoundList& sounds,
            Problems& problems);
  void run();
  // The classes found standing on some page of a page set.
  const std::set<std::string>& stood() const { return stood_; }

 private:
  // A clip whose sounds are named by where it stands, found again by name in its parent after the
  // parent changes frame.
  struct Speaker {
    std::weak_ptr<Node> parent;
    std::string name;
    std::string className;
  };

  void walkShell();
  void walkPages(const ClipClass& pages);
  void visitPage(Clip& nav);
  void visitComponent(Node& node, const KindContract& contract, const std::string& where);
  void checkStanding(const Clip& nav, Node& node, const KindContract& contract);
  void visitSpeaker(const Clip& nav, const Speaker& speaker, const std::string& page);
  // The sounds `contract` plays for the clip `node`: those of the clip itself (at `ownPos`), those
  // of its children, or both. `where` ends every requester's description.
  enum class Which { Own, Children, Both };
  void addSounds(Node& node, const KindContract& contract, Which which, const SourcePos& ownPos, const std::string& who,
                 const std::string& where);
  std::string textOf(const KindSound& sound, const ClipClass& cls, const Node* child);

  void add(std::string path, std::string text, const SourcePos& pos, std::string who);
  void reportOnce(const SourcePos& pos, std::string what);
  // The placement a node was built from, in its parent's class; nullptr for nodes added by code.
  const Placement* placementOf(const Node& node) const;
  SourcePos posOf(const Node& node) const;
  const KindContract* contractOf(const Node& node) const;

  const Book& book_;
  const BookContracts& contracts_;
  ScriptedSession session_;
  SoundList& sounds_;
  Problems& problems_;
  std::set<std::string> stood_;
  std::set<std::string> reported_;
};

}  // namespace ebook::check
