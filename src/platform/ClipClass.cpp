/*
 * Searches a class's labels and parameters, and reads a library's classes from their sources when
 * a find first needs them. A find reads the class with its first frame, which puts each class read
 * into the map and then on a waiting list, and judges that list before it answers. A class goes
 * from Unread through Open and Waiting to Read, or ends Refused; letting go turns Read back to
 * Unread. The lock is recursive because judging a class may call back into the library on the same
 * thread.
 */
#include "platform/ClipClass.hpp"

#include <algorithm>

#include "platform/ClassFootprint.hpp"

namespace ebook {

std::optional<int> ClipClass::frameOfLabel(const std::string& label) const {
  // The map runs in frame order, so a label written on two frames gives the earlier one.
  for (const auto& [frame, name] : labels)
    if (name == label) return frame;
  return std::nullopt;
}

std::string ClipClass::labelInEffect(int frame) const {
  auto it = labels.upper_bound(frame);
  // With labels on frames 1 and 10, frame 9 stops at 10 and steps back to 1, while frame 10 stops
  // at the end and steps back to 10. At the beginning there is nothing to step back to.
  if (it == labels.begin()) return {};
  return std::prev(it)->second;
}

const KindParam* ClipClass::param(std::string_view name) const {
  for (const KindParam& p : params)
    if (p.name == name) return &p;
  return nullptr;
}

const ClipClass* ClipLibrary::find(const std::string& name) const { return found(name).get(); }

std::shared_ptr<const ClipClass> ClipLibrary::hold(const std::string& name) const { return found(name); }

std::shared_ptr<const ClipClass> ClipLibrary::found(const std::string& name) const {
  const auto known = [&]() -> std::shared_ptr<const ClipClass> {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
  };
  if (sources_.empty()) return known();
  const std::lock_guard guard(*lock_.mutex);
  const Place at = placeOf(name);
  // A class that is Open or Waiting is already in the map, so a find made while classes are being
  // judged gets it without a second read.
  if (at.found && stateOf(at) == State::Unread) {
    readWithFirstFrame(at);
    judgeWaiting();
  }
  // Counts from 1, so 0 marks a class that was read for another's first frame and not yet found by
  // its own name once Read; letGo drops those first.
  if (at.found && stateOf(at) == State::Read) sources_[at.source].lastFound[at.index] = ++finds_;
  return known();
}

std::size_t ClipLibrary::letGo(std::size_t keepBytes) const {
  const std::lock_guard guard(*lock_.mutex);
  struct Unheld {
    Place at;
    std::map<std::string, std::shared_ptr<const ClipClass>>::iterator cls;
  };
  std::vector<Unheld> unheld;
  for (std::size_t s = 0; s < sources_.size(); ++s)
    for (std::size_t i = 0; i < sources_[s].states.size(); ++i) {
      if (sources_[s].states[i] != State::Read) continue;
      const auto it = classes_.find(sources_[s].classes->name(i));
      // A count of 1 means the map holds the only share. A bare pointer from find() adds none, so
      // it does not keep its class here.
      if (it != classes_.end() && it->second.use_count() == 1) unheld.push_back({{s, i, true}, it});
    }
  const auto lastFound = [&](const Unheld& u) { return sources_[u.at.source].lastFound[u.at.index]; };
  std::sort(unheld.begin(), unheld.end(), [&](const Unheld& a, const Unheld& b) { return lastFound(a) > lastFound(b); });
  std::size_t kept = 0, gone = 0;
  bool room = true;  // once a class does not fit, none found before it is kept either
  for (const Unheld& u : unheld) {
    const std::size_t bytes = sources_[u.at.source].footprints[u.at.index];
    // With 100 bytes to keep and footprints of 60, 50 and 10, latest found first, the 60 stays,
    // the 50 would make 110, and the 10 goes too: 60 bytes are returned.
    room = room && kept + bytes <= keepBytes;
    if (room) {
      kept += bytes;
      continue;
    }
    gone += bytes;
    classes_.erase(u.cls);
    // Must go with the erase: a class still marked Read but gone from the map would never be read
    // again.
    stateOf(u.at) = State::Unread;
  }
  return gone;
}

bool ClipLibrary::contains(const std::string& name) const {
  if (sources_.empty()) return classes_.count(name) != 0;
  const std::lock_guard guard(*lock_.mutex);
  return taken(name);
}

// A refused class leaves its name free, so a class added later may take it.
bool ClipLibrary::taken(const std::string& name) const {
  if (classes_.count(name)) return true;
  const Place at = placeOf(name);
  return at.found && stateOf(at) != State::Refused;
}

ClipLibrary::Place ClipLibrary::placeOf(const std::string& name) const {
  for (std::size_t s = 0; s < sources_.size(); ++s)
    if (const auto i = sources_[s].classes->indexOf(name)) return {s, *i, true};
  return {};
}

bool ClipLibrary::add(ClipClass cls) { return add(std::make_shared<const ClipClass>(std::move(cls))); }

bool ClipLibrary::add(std::shared_ptr<const ClipClass> cls) {
  const std::lock_guard guard(*lock_.mutex);
  // One search of the classes when there are no sources, as for a book read from YAML.
  if (const Place at = placeOf(cls->name); at.found && stateOf(at) != State::Refused) return false;
  return classes_.try_emplace(cls->name, std::move(cls)).second;
}

bool ClipLibrary::merge(const ClipLibrary& other) {
  // Reads the other library under its own lock, released before this one is taken, so the two are
  // not held together.
  const auto& theirs = other.all();
  const std::lock_guard guard(*lock_.mutex);
  bool all = true;
  for (const auto& [name, cls] : theirs) {
    const bool free = !taken(name);
    // A taken name is skipped and the rest still go in, so false means a partial merge.
    if (free) classes_.emplace(name, cls);
    all = free && all;
  }
  return all;
}

bool ClipLibrary::addSource(std::shared_ptr<const ClassSource> source) {
  const std::lock_guard guard(*lock_.mutex);
  // Checks the names before anything is stored, so a clash leaves the library as it was.
  for (std::size_t i = 0; i < source->size(); ++i)
    if (taken(source->name(i))) return false;
  const std::size_t n = source->size();
  sources_.push_back({std::move(source), std::vector<State>(n, State::Unread), std::vector<std::uint64_t>(n),
                      std::vector<std::size_t>(n)});
  return true;
}

const std::map<std::string, std::shared_ptr<const ClipClass>>& ClipLibrary::all() const {
  if (sources_.empty()) return classes_;
  const std::lock_guard guard(*lock_.mutex);
  for (std::size_t s = 0; s < sources_.size(); ++s)
    for (std::size_t i = 0; i < sources_[s].states.size(); ++i)
      if (sources_[s].states[i] == State::Unread) readWithFirstFrame({s, i, true});
  judgeWaiting();
  return classes_;
}

bool ClipLibrary::readAll() {
  all();
  const std::lock_guard guard(*lock_.mutex);
  bool whole = true;
  for (const Source& source : sources_)
    for (const State state : source.states) whole = whole && state == State::Read;
  sources_.clear();
  // Ends the life of refused classes nothing else holds, so pointers found before they were
  // refused must no longer be in use.
  refused_.clear();
  return whole;
}

std::size_t ClipLibrary::readCount() const {
  const std::lock_guard guard(*lock_.mutex);
  return classes_.size();
}

std::size_t ClipLibrary::size() const {
  const std::lock_guard guard(*lock_.mutex);
  std::size_t n = classes_.size();
  // Open, Waiting and Read classes are counted in the map already, and refused ones are left out.
  for (const Source& source : sources_)
    for (const State state : source.states) n += state == State::Unread;
  return n;
}

// Depth first along the first frames, without recursion: a long chain of classes is no deeper a stack.
void ClipLibrary::readWithFirstFrame(Place start) const {
  struct Step {
    Place at;
    std::shared_ptr<const ClipClass> cls;
    std::vector<const std::string*> firstFrame;  // the classes its first frame makes
    std::size_t next = 0;
    bool loop = false;
  };
  std::vector<Step> path;
  const auto open = [&](Place at) {
    auto cls = readOne(at);
    if (!cls) return;
    Step step{at, cls, {}};
    for (const Layer& layer : cls->layers)
      for (const Placement& p : layer.items)
        if (const auto* ref = std::get_if<ClipRef>(&p.content); ref && p.first == 1) step.firstFrame.push_back(&ref->className);
    // Goes into the map before it is judged, so that classes judged with it can find it by name;
    // refuse() takes it out again.
    classes_.emplace(cls->name, cls);
    stateOf(at) = State::Open;
    path.push_back(std::move(step));
  };
  open(start);
  while (!path.empty()) {
    Step& top = path.back();
    if (top.next < top.firstFrame.size()) {
      const Place at = placeOf(*top.firstFrame[top.next++]);
      if (!at.found) continue;  // a class added whole, or none: the class's own check judged that
      // Open means still on the path, so this reference closes a loop. If A shows B and B shows A,
      // starting from A marks B, which is refused, while A goes on to be judged.
      if (stateOf(at) == State::Open)
        top.loop = true;
      else if (stateOf(at) == State::Unread)
        open(at);
      // Opening a class may move the path's storage, so `top` is not used after it but fetched
      // afresh.
      continue;
    }
    Step done = std::move(top);
    path.pop_back();
    if (done.loop) {
      refuse(done.at, done.cls);
      continue;
    }
    stateOf(done.at) = State::Waiting;
    waiting_.emplace_back(done.at, std::move(done.cls));
  }
}

std::shared_ptr<const ClipClass> ClipLibrary::readOne(Place at) const {
  const ClassSource& source = sourceOf(at);
  auto cls = source.read(at.index, *this);
  // The states are kept by listed name, so a class that calls itself something else is refused
  // before it reaches the map.
  if (!cls || cls->name != source.name(at.index)) {
    stateOf(at) = State::Refused;
    source.refused(source.name(at.index));
    return nullptr;
  }
  sources_[at.source].footprints[at.index] = classFootprint(*cls);
  return std::make_shared<const ClipClass>(std::move(*cls));
}

void ClipLibrary::refuse(Place at, const std::shared_ptr<const ClipClass>& cls) const {
  classes_.erase(cls->name);
  // Keeps the class alive, since a find made while it waited may have handed out a bare pointer to
  // it.
  refused_.push_back(cls);
  stateOf(at) = State::Refused;
  sourceOf(at).refused(cls->name);
}

// Judging a class may find others, which read their first frames and wait in turn: the outermost
// judge takes them all, so that a chain of classes naming each other never deepens the stack.
void ClipLibrary::judgeWaiting() const {
  if (judging_) return;
  ++judging_;
  while (!waiting_.empty()) {
    // Taken off the list before it is judged, because judging may add to the list and move its
    // storage.
    auto [at, cls] = std::move(waiting_.back());
    waiting_.pop_back();
    if (sourceOf(at).fits(*cls, *this))
      stateOf(at) = State::Read;
    else
      refuse(at, cls);
  }
  --judging_;
}

}  // namespace ebook
