#include "BookSplit.hpp"

#include <set>
#include <string>
#include <vector>

#include "platform/Clip.hpp"
#include "platform/ScriptedSession.hpp"

namespace ebook {

namespace {

struct Started {
  std::string tree;  // every node: class, name, kind, shown, frame
  std::vector<std::string> sounds;
  std::set<std::string> asked;  // every class the start asked for, kept in the tree or not
};

void describe(const Node& n, int depth, std::string& out) {
  out.append(std::size_t(depth), ' ');
  out += n.className() + " " + n.name() + " " + std::to_string(int(n.kind())) + (n.visible() ? " shown" : " hidden");
  if (n.kind() == NodeKind::Clip) out += " " + std::to_string(static_cast<const Clip&>(n).currentFrame());
  out += "\n";
  for (const auto& child : n.children()) describe(*child, depth + 1, out);
}

Started startOf(const Book& book, const ClipRegistry& kinds) {
  ScriptedSession session(book, kinds);
  Started out;
  session.stage().watchClasses([&out](const std::string& name) { out.asked.insert(name); });
  session.start();
  describe(session.stage().top(), 0, out.tree);
  out.sounds = session.takeSounds();
  return out;
}

Book withClasses(const Book& book, const std::set<std::string>& names, bool inNames) {
  Book part;
  part.dir = book.dir;
  part.info = book.info;
  part.infoPos = book.infoPos;
  for (const auto& [name, cls] : book.library.all())
    if (names.contains(name) == inNames) part.library.add(*cls);
  return part;
}

}  // namespace

BookSplit BookSplit::of(const Book& book, const ClipRegistry& kinds) {
  const Started whole = startOf(book, kinds);
  BookSplit split{withClasses(book, whole.asked, true), withClasses(book, whole.asked, false)};
  // The book's logic is deterministic; this only guards against a start that would differ anyway.
  const Started alone = startOf(split.first, kinds);
  if (alone.asked != whole.asked || alone.tree != whole.tree || alone.sounds != whole.sounds)
    split = {book, withClasses(book, {}, false)};
  return split;
}

}  // namespace ebook
