/*
 * Plays through the book in a scripted session and turns the sounds in each clip's contract into
 * entries of the sound list. The shell comes first, then every page set, page by page. A
 * contract's sound belongs either to the clip itself or to a named child. On pages the first sort
 * is added during the traversal of the tree, while the second waits until it has ended, because
 * finding those children means changing the frames of their parents.
 */
#include "app/tools/check/SoundWalk.hpp"

#include <algorithm>

#include "app/tools/check/SpokenText.hpp"
#include "platform/Clip.hpp"

namespace ebook::check {
namespace {

// Visits parents before their children, and not `node` itself. The child list is copied, so the
// nodes stay alive and the loop stays valid if a visit changes the tree.
template <class Visit>
void eachDescendant(Node& node, Visit visit) {
  for (const auto& c : std::vector<std::shared_ptr<Node>>(node.children())) {
    visit(*c);
    eachDescendant(*c, visit);
  }
}

std::string pageOf(const Clip& nav) { return "page " + std::to_string(nav.currentFrame()) + " of " + nav.className(); }

bool sameChild(const Node& n, const std::string& name, const std::string& className) {
  return n.className() == className && n.name() == name;
}

bool speaksByPlace(const KindContract& k) {
  return std::any_of(k.sounds.begin(), k.sounds.end(), [](const KindSound& s) { return !s.child.empty(); });
}

const ChildNeed* childNeed(const KindContract& k, const std::string& name) {
  for (const ChildNeed& c : k.children)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace

SoundWalk::SoundWalk(const Book& book, const ClipRegistry& registry, const BookContracts& contracts, SoundList& sounds,
                     Problems& problems)
    : book_(book), contracts_(contracts), session_(book, registry), sounds_(sounds), problems_(problems) {}

void SoundWalk::run() {
  walkShell();
  for (const ClipClass* pages : contracts_.pageSets()) walkPages(*pages);
}

void SoundWalk::add(std::string path, std::string text, const SourcePos& pos, std::string who) {
  sounds_.add({std::move(path), std::move(text), pos, std::move(who)}, problems_);
}

// The problem's whole rendered form is the key, so the same finding met again on a later visit is
// dropped.
void SoundWalk::reportOnce(const SourcePos& pos, std::string what) {
  Problem p{pos, std::move(what)};
  if (reported_.insert(p.str()).second) problems_.push_back(std::move(p));
}

// Gives nullptr for a node that is no clip and for a clip whose class has no kind, so callers can
// pass any node. The cast is there only to call asClip on a const node.
const KindContract* SoundWalk::contractOf(const Node& node) const {
  const Clip* clip = const_cast<Node&>(node).asClip();
  return clip && !clip->clipClass().kind.empty() ? contracts_.of(node.className()) : nullptr;
}

// The placement the node was built from: matching by name would take an unnamed shape for an unnamed clip.
const Placement* SoundWalk::placementOf(const Node& node) const {
  const Clip* parent = node.parent() ? node.parent()->asClip() : nullptr;
  return parent ? parent->placementOf(&node) : nullptr;
}

// Falls back from the placement to the node's class, and to an empty position when the library
// does not know the class either.
SourcePos SoundWalk::posOf(const Node& node) const {
  if (const Placement* p = placementOf(node)) return p->pos;
  const ClipClass* cls = book_.library.find(node.className());
  return cls ? cls->pos : SourcePos{};
}

std::string SoundWalk::textOf(const KindSound& sound, const ClipClass& cls, const Node* child) {
  switch (sound.source) {
    case KindSound::Text::Effect: return effectText(sound.text);
    case KindSound::Text::Said: return oneLine(sound.text);
    case KindSound::Text::Narration: {
      // The class's own narration for the frame wins. Without one, a sound that names an effect
      // becomes "(effect: ...)", and one that names none stays empty.
      auto text = cls.narration.find(sound.frame);
      if (text != cls.narration.end()) return oneLine(text->second);
      return sound.text.empty() ? std::string() : effectText(sound.text);
    }
    case KindSound::Text::Child: {
      const Placement* placement = child ? placementOf(*child) : nullptr;
      return placement ? spokenText(book_.library, *placement) : std::string();
    }
  }
  return {};
}

// Child sounds are looked up among the children present now, so the caller must first show the
// frame on which they stand. A child that is absent is skipped without a report.
void SoundWalk::addSounds(Node& node, const KindContract& k, Which which, const SourcePos& ownPos, const std::string& who,
                          const std::string& where) {
  const Clip& clip = *node.asClip();
  const ClipClass& cls = clip.clipClass();
  for (const KindSound& sound : k.sounds) {
    if (sound.child.empty()) {
      if (which == Which::Children) continue;
      // A narration with no effect to fall back on is described by its frame and placed at the
      // class's `narration` key, or at the class if that key is not written. Other sounds of the
      // clip are named by their text and placed at `ownPos`.
      const bool narration = sound.source == KindSound::Text::Narration && sound.text.empty();
      const std::string what = narration ? "the narration of " + k.frameNoun + " " + std::to_string(sound.frame) + " of "
                                         : "the " + sound.text + " sound of ";
      auto key = cls.keyPos.find("narration");
      const SourcePos pos = !narration ? ownPos : key == cls.keyPos.end() ? cls.pos : key->second;
      add(sound.path(soundPlaceOf(node)), textOf(sound, cls, nullptr), pos, what + who + where);
      continue;
    }
    Node* child = which == Which::Own ? nullptr : node.child(sound.child);
    if (!child) continue;
    const std::string text = textOf(sound, cls, child);
    const ChildNeed* need = childNeed(k, sound.child);
    const std::string prefix = need && !need->innerRole.empty() ? need->innerRole + " " : "";
    // The empty text is reported, yet the request is still added below, so the path stays in the
    // list and its file is looked for.
    if (text.empty() && sound.source == KindSound::Text::Child)
      reportOnce(posOf(*child), child->name() + " of " + node.className() + " speaks nothing: give it a text or a narration");
    add(sound.path(soundPlaceOf(node)), text, posOf(*child), prefix + child->name() + " of " + node.className() + where);
  }
}

// The shell's clips on the root's two frames.
void SoundWalk::walkShell() {
  Clip& root = session_.start();
  // A clip that stands on both frames is visited twice. That is harmless, as the list keeps one
  // entry per path.
  for (int frame = 1; frame <= std::min(2, root.totalFrames()); ++frame) {
    root.showFrame(frame);
    const auto visit = [&](Node& n) {
      if (const KindContract* k = contractOf(n)) addSounds(n, *k, Which::Both, n.asClip()->clipClass().pos, n.className(), "");
    };
    visit(root);
    eachDescendant(root, visit);
  }
}

void SoundWalk::walkPages(const ClipClass& pages) {
  std::shared_ptr<Clip> nav = session_.stage().create(pages.name);
  if (!nav) return;
  session_.stage().top().addChild(nav);
  // The contract is used without a null check, so pageSets must give only classes that have one.
  // The navigator's own sounds are added once here, not again for each page.
  addSounds(*nav, *contracts_.of(pages.name), Which::Own, pages.pos, pages.name, "");
  for (int page = 1; page <= pages.frames; ++page) {
    if (page > 1) nav->showFrame(page);
    visitPage(*nav);
  }
  // Taken off again so that the next page set is walked without this one on the stage.
  session_.stage().top().removeChild(nav.get());
}

void SoundWalk::visitPage(Clip& nav) {
  const std::string where = pageOf(nav);
  // Speakers are only noted during the traversal, because visitSpeaker changes frames and so the
  // very tree being traversed. They are kept by parent, name and class, not as nodes, since a
  // frame change may replace the node.
  std::vector<Speaker> speakers;
  eachDescendant(nav, [&](Node& n) {
    const KindContract* k = contractOf(n);
    if (!k) return;
    stood_.insert(n.className());
    checkStanding(nav, n, *k);
    visitComponent(n, *k, where);
    if (speaksByPlace(*k)) speakers.push_back({n.parent()->weak_from_this(), n.name(), n.className()});
  });
  for (const Speaker& s : speakers) visitSpeaker(nav, s, where);
}

void SoundWalk::visitComponent(Node& n, const KindContract& k, const std::string& where) {
  addSounds(n, k, Which::Own, posOf(n), n.className(), " on " + where);
  // The classes a clip makes need not stand on the page, so their sounds are read from their
  // contracts, with paths formed from the place of `n`. Sounds tied to a child are left out, as
  // there is no instance to search.
  for (const ClassUse& use : k.uses) {
    const KindContract* used = contracts_.of(use.className);
    if (!used) continue;
    for (const KindSound& sound : used->sounds)
      if (sound.child.empty())
        add(sound.path(soundPlaceOf(n)), textOf(sound, *book_.library.find(use.className), nullptr), posOf(n),
            "the " + use.role + " of " + n.className() + " on " + where);
  }
}

// The expected nesting is navigator, content clip, then this clip. A clip one level too high has
// the navigator as its parent, and one too deep has another clip as its grandparent; each gets its
// own message. `n` must be a descendant of `nav`, which is why parent->parent() can be used in the
// second test.
void SoundWalk::checkStanding(const Clip& nav, Node& n, const KindContract& k) {
  const std::string role = k.role + " " + n.className();
  const Node* parent = n.parent();
  if (k.standing == Standing::InsidePageContent && parent == &nav)
    reportOnce(posOf(n), role + " stands directly on " + pageOf(nav) +
                             "; it needs a content clip as its parent (its grandparent gives the page number)");
  else if (k.standing == Standing::InsidePageContent && parent->parent() != &nav)
    reportOnce(posOf(n), role + " stands inside " + parent->className() + " inside " + parent->parent()->className() + " on " +
                             pageOf(nav) + "; its grandparent must be the navigator");
  if (k.folder.empty()) return;
  const ClipClass* own = contracts_.pageSetOf(k.folder);
  // A folder that belongs to no page set is reported as well as one that belongs to another
  // navigator.
  if (!own || own->name != nav.className())
    reportOnce(posOf(n), role + " plays files of " + k.folder + " but stands on " + pageOf(nav));
}

void SoundWalk::visitSpeaker(const Clip& nav, const Speaker& speaker, const std::string& page) {
  auto parentNode = speaker.parent.lock();
  Clip* parent = parentNode ? parentNode->asClip() : nullptr;
  if (!parent) return;
  std::vector<int> frames{parent->currentFrame()};
  // The navigator's own frames are the pages, visited one by one already.
  if (parent != &nav) {
    frames.clear();
    for (const Layer& layer : parent->clipClass().layers)
      for (const Placement& p : layer.items) {
        auto* ref = std::get_if<ClipRef>(&p.content);
        if (ref && ref->className == speaker.className && p.name == speaker.name)
          for (int f = p.first; f <= p.last; ++f) frames.push_back(f);
      }
    // Placements may overlap: frames 2 to 4 and 4 to 5 give 2, 3, 4, 4, 5, and each frame must be
    // shown once, so the second 4 goes.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  }
  // The frame is put back at the end, so that the speakers still to be visited find this parent as
  // the traversal left it.
  const int home = parent->currentFrame();
  for (int frame : frames) {
    parent->showFrame(frame);
    const std::string where = frames.size() > 1 ? page + ", frame " + std::to_string(frame) + " of " + parent->className() : page;
    // The speaker is searched for again after every frame change. The empty position passed on is
    // never used, because Which::Children skips the clip's own sounds.
    for (const auto& c : std::vector<std::shared_ptr<Node>>(parent->children()))
      if (sameChild(*c, speaker.name, speaker.className))
        addSounds(*c, *contractOf(*c), Which::Children, {}, c->className(), " on " + where);
  }
  parent->showFrame(home);
}

}  // namespace ebook::check
