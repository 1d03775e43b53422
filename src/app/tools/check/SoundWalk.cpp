#include "app/tools/check/SoundWalk.hpp"

#include <algorithm>

#include "app/tools/check/BoundKinds.hpp"
#include "app/tools/check/ReadAloudRules.hpp"
#include "app/tools/check/SpokenText.hpp"
#include "names/MediaPaths.hpp"
#include "names/NumberedName.hpp"
#include "platform/Clip.hpp"
#include "platform/TextField.hpp"
#include "readaloud/ReadAloudPanel.hpp"
#include "shell/UnitMenu.hpp"

namespace ebook::check {
namespace {

const std::string kPopText = effectText("pop");
const std::string kTurnText = effectText("page turn");

// The buttons a pupil can press in a panel or word reader: read0.., par0.. (those the logic did not
// wire play nothing when pressed, as in the running book).
bool isSpeakingButton(const std::string& name) {
  for (std::string_view stem : {media::kReadStem, media::kParagraphStem})
    if (name.size() > stem.size() && name.starts_with(stem) &&
        std::all_of(name.begin() + long(stem.size()), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return true;
  return false;
}

template <class Visit>
void eachDescendant(Node& node, Visit visit) {
  for (const auto& c : std::vector<std::shared_ptr<Node>>(node.children())) {
    visit(*c);
    eachDescendant(*c, visit);
  }
}

template <class T>
T* findDescendant(Node& node) {
  T* found = nullptr;
  eachDescendant(node, [&](Node& n) {
    if (!found) found = dynamic_cast<T*>(&n);
  });
  return found;
}

std::string pageOf(const Clip& nav) { return "page " + std::to_string(nav.currentFrame()) + " of " + nav.className(); }

bool sameChild(const Node& n, const std::string& name, const std::string& className) {
  return n.className() == className && n.name() == name;
}

}  // namespace

SoundWalk::SoundWalk(const Book& book, const ClipRegistry& registry, SoundList& sounds, Problems& problems)
    : book_(book), session_(book, registry), sounds_(sounds), problems_(problems) {}

void SoundWalk::run() {
  walkShell();
  for (const NavigatorRow& row : navigatorRows(book_.library)) walkNavigator(row);
}

void SoundWalk::add(std::string path, std::string text, const SourcePos& pos, std::string who) {
  sounds_.add({std::move(path), std::move(text), pos, std::move(who)}, problems_);
}

void SoundWalk::reportOnce(const SourcePos& pos, std::string what) {
  Problem p{pos, std::move(what)};
  if (reported_.insert(p.str()).second) problems_.push_back(std::move(p));
}

const Placement* SoundWalk::placementOf(const Node& node) const {
  const Clip* parent = node.parent() ? node.parent()->asClip() : nullptr;
  if (!parent || !parent->isTimelineChild(&node)) return nullptr;
  for (const Layer& layer : parent->clipClass().layers)
    for (const Placement& p : layer.items) {
      if (!p.spans(parent->currentFrame()) || p.name != node.name()) continue;
      auto* ref = std::get_if<ClipRef>(&p.content);
      if (!ref || ref->className == node.className()) return &p;
    }
  return nullptr;
}

SourcePos SoundWalk::posOf(const Node& node) const {
  if (const Placement* p = placementOf(node)) return p->pos;
  const ClipClass* cls = book_.library.find(node.className());
  return cls ? cls->pos : SourcePos{};
}

void SoundWalk::walkShell() {
  Clip& root = session_.start();
  if (kindOf(root) == Kind::Shell) add(std::string(media::kPop), kPopText, root.clipClass().pos, "the shell's buttons");
  root.showFrame(2);
  UnitMenu* menu = findDescendant<UnitMenu>(root);
  if (!menu) return;
  for (unsigned k = 0; k < navigatorRows(book_.library).size(); ++k) {
    Node* button = menu->child(numbered("btn", k));
    if (!button) continue;
    Node* title = button->child("txt1");
    const std::string text = title && title->asText() ? title->asText()->text() : std::string();
    add(media::unitTitle(k + 1), oneLine(text), posOf(*button), "unit button " + button->name() + " of " + menu->className());
  }
}

void SoundWalk::walkNavigator(const NavigatorRow& row) {
  session_.sound().take();
  std::shared_ptr<Clip> nav = session_.stage().create(row.className);
  if (!nav) return;
  session_.stage().top().addChild(nav);
  const ClipClass& cls = nav->clipClass();
  auto narrationKey = cls.keyPos.find("narration");
  const SourcePos narrationPos = narrationKey == cls.keyPos.end() ? cls.pos : narrationKey->second;
  for (int page = 1; page <= cls.frames; ++page) {
    if (!row.params.narrated(page)) continue;
    auto text = cls.narration.find(page);
    add(media::pageNarration(row.params.unit, unsigned(page)), text == cls.narration.end() ? "" : oneLine(text->second),
        narrationPos, "the narration of page " + std::to_string(page) + " of " + cls.name);
  }
  add(std::string(media::kPageTurn), kTurnText, cls.pos, "the page turns of " + cls.name);
  for (int page = 1; page <= cls.frames; ++page) {
    if (page > 1) {
      session_.sound().take();
      nav->showFrame(page);
    }
    visitPage(*nav, row, session_.sound().playedPaths());
  }
  session_.stage().top().removeChild(nav.get());
}

void SoundWalk::visitPage(Clip& nav, const NavigatorRow& row, const std::vector<std::string>& setUpSounds) {
  const std::string where = pageOf(nav);
  std::vector<Speaker> speakers;
  eachDescendant(nav, [&](Node& n) {
    const Kind kind = kindOf(n);
    if (kind == Kind::Panel || kind == Kind::WordReader) {
      if (kind == Kind::Panel) checkStanding(nav, row, n);
      speakers.push_back({n.parent()->weak_from_this(), n.name(), n.className()});
      stood_.insert(n.className());
    }
    visitComponent(n, where, setUpSounds);
  });
  for (const Speaker& s : speakers) visitSpeaker(nav, s, where);
}

void SoundWalk::visitComponent(Node& n, const std::string& where, const std::vector<std::string>& setUpSounds) {
  const Kind kind = kindOf(n);
  const std::string who = n.className() + " on " + where;
  switch (kind) {
    case Kind::SubPages:
      add(std::string(media::kInnerPageTurn), kTurnText, posOf(n), "the inner page turns of " + who);
      break;
    case Kind::Select:
      if (std::find(setUpSounds.begin(), setUpSounds.end(), media::kSelectSetUp) != setUpSounds.end()) {
        const auto& narration = n.asClip()->clipClass().narration;
        auto text = narration.find(1);
        add(std::string(media::kSelectSetUp), text == narration.end() ? effectText("select set-up") : oneLine(text->second),
            posOf(n), "the set-up of " + who);
      }
      [[fallthrough]];
    case Kind::DragDrop:
    case Kind::FillIn:
    case Kind::Choice:
      add(std::string(media::kTrue), effectText("true"), posOf(n), "the correct overlay of " + who);
      add(std::string(media::kFalse), effectText("false"), posOf(n), "the wrong overlay of " + who);
      break;
    default:
      return;
  }
  stood_.insert(n.className());
}

void SoundWalk::checkStanding(const Clip& nav, const NavigatorRow& row, Node& panel) {
  const auto* readAloud = dynamic_cast<const ReadAloudPanel*>(&panel);
  const Node* parent = panel.parent();
  const std::string role = "panel " + panel.className();
  if (parent == &nav)
    reportOnce(posOf(panel), role + " stands directly on " + pageOf(nav) +
                                 "; it needs a content clip as its parent (its grandparent gives the page number)");
  else if (parent->parent() != &nav)
    reportOnce(posOf(panel), role + " stands inside " + parent->className() + " inside " + parent->parent()->className() +
                                 " on " + pageOf(nav) + "; its grandparent must be the navigator");
  const auto own = navigatorOfFolder(book_.library, readAloud->params().unitFolder);
  if (!own || own->className != row.className)
    reportOnce(posOf(panel), role + " plays files of " + readAloud->params().unitFolder + " but stands on " + pageOf(nav));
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
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  }
  const int home = parent->currentFrame();
  for (int frame : frames) {
    parent->showFrame(frame);
    for (const auto& c : std::vector<std::shared_ptr<Node>>(parent->children()))
      if (sameChild(*c, speaker.name, speaker.className))
        pressButtons(*c, frames.size() > 1 ? page + ", frame " + std::to_string(frame) + " of " + parent->className() : page);
  }
  parent->showFrame(home);
}

std::vector<std::string> SoundWalk::pressAndListen(Node& button) {
  session_.sound().take();
  Stage::Operation op(session_.stage());
  EventInfo info;
  info.target = &button;
  button.dispatch(Event::Press, info);
  button.dispatch(Event::Click, info);
  return session_.sound().playedPaths();
}

void SoundWalk::pressButtons(Node& speaker, const std::string& where) {
  for (const auto& button : std::vector<std::shared_ptr<Node>>(speaker.children())) {
    if (!isSpeakingButton(button->name())) continue;
    const std::vector<std::string> paths = pressAndListen(*button);
    if (paths.empty()) continue;
    const Placement* placement = placementOf(*button);
    const std::string text = placement ? spokenText(book_.library, *placement) : std::string();
    const SourcePos pos = posOf(*button);
    const std::string who = button->name() + " of " + speaker.className() + " on " + where;
    if (text.empty()) reportOnce(pos, button->name() + " of " + speaker.className() + " speaks nothing: give it a text or a narration");
    for (const std::string& path : paths) add(path, text, pos, who);
  }
}

}  // namespace ebook::check
