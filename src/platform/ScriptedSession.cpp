/*
 * Drives a stage from text commands or direct calls and reports its state as text. runScript()
 * feeds lines to runLine(), which splits a command into words, finds nodes by path and turns the
 * action into pointer, key, text or clock calls on the stage. Nodes are addressed by
 * slash-separated names, which find() reads and pathOf() writes under the same naming rule. Bad
 * input raises ScriptError, which ends a script with exit code 2. Time passes only when a caller
 * advances the stage.
 */
#include "platform/ScriptedSession.hpp"

#include <istream>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/Clip.hpp"
#include "platform/Format.hpp"
#include "platform/TextField.hpp"
#include "platform/KeyRouting.hpp"

namespace ebook {
namespace {

// Both find() and pathOf() must name nodes through this, or the paths that one writes would not be
// found by the other.
std::string segmentName(const Node& n) { return n.name().empty() ? n.className() : n.name(); }

// What follows `type ` on its line, spaces included: a pupil's stray spaces are part of what is tested.
std::string typedText(const std::string& raw) {
  const std::size_t command = raw.find("type");
  // Skips the four letters and one separating space, so "type  hi " gives " hi ". A bare "type" is
  // shorter than that and gives empty text.
  std::string text = command + 5 <= raw.size() ? raw.substr(command + 5) : "";
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

double number(const std::string& word) {
  try {
    std::size_t used = 0;
    double v = std::stod(word, &used);
    // The whole word must be used up: "12px" parses as 12 with two characters used out of four,
    // and is refused like a word that stod rejects.
    if (used == word.size()) return v;
  } catch (const std::exception&) {
  }
  throw ScriptError("not a number: " + word);
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    // A line break is written as a backslash and an n, so it does not split the output line.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Looks at direct children only and gives null for none as well as for two or more, since a choice
// between several would be ambiguous.
const TextField* soleText(const Node& n) {
  const TextField* found = nullptr;
  for (auto& c : n.children()) {
    if (c->kind() != NodeKind::Text) continue;
    if (found) return nullptr;
    found = static_cast<const TextField*>(c.get());
  }
  return found;
}

}  // namespace

// sound_ is declared before stage_, so the recorder is built before the stage that receives it and
// destroyed after it. The clock reads 0 while there is no stage.
ScriptedSession::ScriptedSession(const Book& book, const ClipRegistry& registry)
    : sound_([this] { return stage_ ? stage_->now() : 0.0; }, book.dir),
      stage_(std::make_unique<Stage>(book, registry, sound_)) {}

ScriptedSession::ScriptedSession(const Book& book, const ClipRegistry& registry, SoundSystem& sound)
    : sound_([this] { return stage_ ? stage_->now() : 0.0; }, book.dir),
      stage_(std::make_unique<Stage>(book, registry, sound)) {}

// Returns null for an empty path, a path that does not start with "root", or a segment without a
// match. A bad number in brackets throws ScriptError instead.
Node* ScriptedSession::find(const std::string& path) const {
  std::stringstream in(path);
  std::string segment;
  Node* node = nullptr;
  bool first = true;
  while (std::getline(in, segment, '/')) {
    if (first) {
      if (segment != "root") return nullptr;
      node = stage_->root();
      first = false;
      continue;
    }
    if (!node) return nullptr;
    std::size_t want = 1;
    if (auto open = segment.find('['); open != std::string::npos && segment.back() == ']') {
      // The lower bound of 1 makes [0] and negative numbers mean the first match, and keeps a
      // negative value out of the unsigned conversion.
      want = std::size_t(std::max(1.0, number(segment.substr(open + 1, segment.size() - open - 2))));
      segment = segment.substr(0, open);
    }
    Node* next = nullptr;
    for (auto& c : node->children())
      if (segmentName(*c) == segment && --want == 0) {
        next = c.get();
        break;
      }
    node = next;
  }
  return node;
}

Node& ScriptedSession::get(const std::string& path) const {
  Node* n = find(path);
  if (!n) throw ScriptError("no such node: " + path);
  return *n;
}

// Climbs from the node and reverses the parts at the end. The node must be the root or top node,
// or be attached below one of them. A node outside the root gets a path without the leading
// "root", which find() does not accept; the top node itself gives an empty string.
std::string ScriptedSession::pathOf(const Node& node) const {
  std::vector<std::string> parts;
  for (const Node* n = &node; n && n != &stage_->top(); n = n->parent()) {
    if (n == stage_->root()) {
      parts.push_back("root");
      break;
    }
    const Node* parent = n->parent();
    std::string seg = segmentName(*n);
    std::size_t index = 0, same = 0;
    for (auto& c : parent->children()) {
      if (segmentName(*c) != seg) continue;
      ++same;
      if (c.get() == n) index = same;
    }
    // The first of several equal names gets no number, as find() takes a plain name to mean the
    // first.
    parts.push_back(index > 1 ? seg + "[" + std::to_string(index) + "]" : seg);
  }
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
  return out;
}

std::vector<std::string> ScriptedSession::findClass(const std::string& className) const {
  std::vector<std::string> out;
  std::vector<const Node*> stack{stage_->root()};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (!n) continue;
    if (n->className() == className) out.push_back(pathOf(*n));
    // Children are pushed in reverse so that they are popped in their own order: a parent comes
    // before its children, and earlier siblings with all their descendants before later ones.
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

// Pointer actions pass on this point and not the node, so what reacts is whatever the stage finds
// there, for instance another node lying on top.
Point ScriptedSession::centreOf(const Node& node) const { return node.bounds(nullptr).centre(); }

void ScriptedSession::clickAt(Point p) {
  // The move comes first so that the stage handles the pointer's arrival before the press, as with
  // a real mouse.
  stage_->pointerMove(p);
  stage_->pointerDown(p);
  stage_->pointerUp(p);
}

void ScriptedSession::press(const Node& node) {
  const Point p = centreOf(node);
  stage_->pointerMove(p);
  stage_->pointerDown(p);
}

void ScriptedSession::drag(const Node& from, const Node& to) {
  // Both centres are taken before the press, so the drag still ends at the target's old place if a
  // handler moves it meanwhile.
  const Point a = centreOf(from), b = centreOf(to);
  stage_->pointerMove(a);
  stage_->pointerDown(a);
  // Ten even steps give move handlers positions in between: from x 100 to 200 they see 110, 120
  // and so on up to 200.
  for (int i = 1; i <= 10; ++i) stage_->pointerMove({a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10});
  stage_->pointerUp(b);
}

std::string ScriptedSession::state(const std::string& path) const {
  Node& n = get(path);
  std::ostringstream out;
  // Nodes that are not clips report frame 1/1 and the label "-", which also stands for a clip
  // whose current label is empty.
  int frame = 1, total = 1;
  std::string label = "-";
  if (Clip* c = n.asClip()) {
    frame = c->currentFrame();
    total = c->totalFrames();
    if (auto l = c->currentLabel(); !l.empty()) label = l;
  }
  out << path << " frame=" << frame << "/" << total << " label=" << label << " visible=" << n.visible()
      << " alpha=" << formatNumber(n.alpha()) << " brightness=" << formatNumber(n.colorAdjust().brightness)
      << " mouse=" << n.takesPointer() << " whole=" << n.pointerAsWhole() << " hand=" << n.handCursor()
      << " x=" << formatNumber(n.x()) << " y=" << formatNumber(n.y()) << " sx=" << formatNumber(n.scaleX())
      << " sy=" << formatNumber(n.scaleY());
  // A clip with exactly one text child shows that child's text, so a script can read a captioned
  // button by the button's path. Other nodes get no text entry at all.
  if (const TextField* t = n.asText()) out << " text=" << quoted(t->text());
  else if (const TextField* sole = n.asClip() ? soleText(n) : nullptr) out << " text=" << quoted(sole->text());
  return out.str();
}

std::vector<std::string> ScriptedSession::takeSounds() {
  std::vector<std::string> out;
  // Taking empties the recording, so playedPaths() on the same recorder starts over too.
  for (const SoundCall& c : sound_.take()) out.push_back(c.str());
  return out;
}

// Blank lines and lines starting with # do nothing. Arguments are checked before a command acts,
// so a wrong count leaves the stage untouched.
bool ScriptedSession::runLine(const std::string& raw, std::ostream& out) {
  const std::string line = trim(raw);
  if (line.empty() || line.front() == '#') return true;
  const auto space = line.find(' ');
  const std::string cmd = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : trim(line.substr(space + 1));
  std::istringstream words(rest);
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w);
  auto want = [&](std::size_t n) {
    if (args.size() != n) throw ScriptError(cmd + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
  };

  if (cmd == "advance") {
    want(1);
    const double ms = number(args[0]);
    if (ms < 0) throw ScriptError("advance takes a time of 0 or more ms");
    stage_->advance(ms);
  } else if (cmd == "click") {
    want(1);
    click(get(args[0]));
  } else if (cmd == "press") {
    want(1);
    press(get(args[0]));
  } else if (cmd == "move") {
    want(1);
    move(get(args[0]));
  } else if (cmd == "release") {
    want(0);
    release();
  } else if (cmd == "clickat" || cmd == "moveto") {
    want(2);
    const Point p{number(args[0]), number(args[1])};
    cmd == "clickat" ? clickAt(p) : moveTo(p);
  } else if (cmd == "drag") {
    if (args.size() != 3 || args[1] != "to") throw ScriptError("drag takes PATH to PATH");
    drag(get(args[0]), get(args[2]));
  } else if (cmd == "type") {
    // Uses the raw line, because the trimmed one has lost the spaces at its end.
    stage_->textInput(typedText(raw));
  } else if (cmd == "key") {
    want(1);
    auto it = keyNames().find(args[0]);
    if (it == keyNames().end()) throw ScriptError("unknown key: " + args[0]);
    // The window's space key also types a space, which a focused field takes.
    if (pressKey(*stage_, it->second) == KeyUse::Field && it->second == Key::Space) stage_->textInput(" ");
  } else if (cmd == "state") {
    want(1);
    out << state(args[0]) << "\n";
  } else if (cmd == "has") {
    want(1);
    // Goes through find() and not get(), so an absent node is an answer here and not a script
    // error.
    out << args[0] << (find(args[0]) ? " yes" : " no") << "\n";
  } else if (cmd == "find") {
    want(1);
    auto paths = findClass(args[0]);
    if (paths.empty()) out << args[0] << " none\n";
    for (auto& p : paths) out << p << "\n";
  } else if (cmd == "sounds") {
    want(0);
    for (auto& s : takeSounds()) out << s << "\n";
  } else if (cmd == "log") {
    want(0);
    for (auto& l : stage_->log().take()) out << l << "\n";
  } else if (cmd == "shot") {
    want(1);
    if (!shooter_) throw ScriptError("shot needs the renderer, which this build does not have");
    if (!shooter_(*stage_, args[0])) throw ScriptError("could not write " + args[0]);
  } else {
    throw ScriptError("unknown command: " + cmd);
  }
  // Tested after the command, so its own output comes before the quit line.
  if (stage_->desktop().quit) {
    out << formatNumber(stage_->now()) << " quit\n";
    return false;
  }
  return true;
}

int ScriptedSession::runScript(std::istream& in, std::ostream& out, std::ostream& err) {
  std::string line;
  // Blank and comment lines are counted too, so the number in an error matches the script as an
  // editor shows it.
  for (int n = 1; std::getline(in, line); ++n) {
    try {
      if (!runLine(line, out)) return 0;
    } catch (const ScriptError& e) {
      // Flushed first so that the output of earlier lines appears before the error when both
      // streams go to one place.
      out.flush();
      err << "line " << n << ": " << e.what() << "\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace ebook
