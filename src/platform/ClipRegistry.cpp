/*
 * Keeps the registered kinds by name, makes the clips of classes that name one, and checks classes
 * against them. Checking a class runs its kind's schema, which collects problems with their
 * positions; these are sorted and turned into text only at the end. Kinds must be registered
 * before classes are checked, since a name not found is reported as unknown.
 */
#include "platform/ClipRegistry.hpp"

#include <algorithm>
#include <tuple>

#include "platform/WorkThreads.hpp"

namespace ebook {

// The name is copied before `kind` is moved from. Adding a name again replaces the earlier kind.
void ClipRegistry::add(Kind kind) {
  std::string name = kind.name;
  kinds_.insert_or_assign(std::move(name), std::move(kind));
}

const ClipRegistry::Kind* ClipRegistry::find(const std::string& kindName) const {
  auto it = kinds_.find(kindName);
  return it == kinds_.end() ? nullptr : &it->second;
}

std::shared_ptr<Clip> ClipRegistry::create(Stage& stage, const ClipClass& cls) const {
  const Kind* kind = kindOf(cls);
  return kind ? kind->make(stage, cls) : nullptr;
}

// Nothing also comes back for an unknown kind, or for one registered without a contract.
std::optional<KindContract> ClipRegistry::contractOf(const ClipClass& cls) const {
  const Kind* kind = kindOf(cls);
  if (!kind || !kind->contract) return std::nullopt;
  return kind->contract(cls);
}

void ClipRegistry::checkKind(const ClipClass& cls, const ClipLibrary& library,
                             std::vector<ParamReader::Problem>& problems) const {
  if (cls.kind.empty()) return;
  if (const Kind* kind = find(cls.kind)) {
    ParamReader params(cls, library, problems);
    kind->schema(params);
    params.finish();
    return;
  }
  std::string known;
  for (const auto& [kindName, k] : kinds_) known += (known.empty() ? "" : ", ") + kindName;
  const auto at = cls.keyPos.find("kind");
  problems.push_back({at == cls.keyPos.end() ? cls.pos : at->second,
                      "unknown kind '" + cls.kind + "'" + (known.empty() ? "" : " (" + known + ")")});
}

namespace {

void moveInFileOrder(std::vector<ParamReader::Problem>& problems, std::vector<std::string>& errors) {
  // The sort is stable, so problems at the same place keep the order they were found in.
  std::stable_sort(problems.begin(), problems.end(), [](const auto& a, const auto& b) {
    return std::tie(a.pos.file, a.pos.line, a.pos.column) < std::tie(b.pos.file, b.pos.line, b.pos.column);
  });
  for (const auto& p : problems) errors.push_back(p.pos.str() + ": " + p.message);
}

}  // namespace

// The classes are judged on several threads, a run of them each; the problems are put in file order
// after, so the lines are what one thread would give.
void ClipRegistry::check(const ClipLibrary& library, std::vector<std::string>& errors) const {
  std::vector<const ClipClass*> classes;
  for (const auto& [name, cls] : library.all()) classes.push_back(cls.get());
  constexpr std::size_t kClassesATask = 64;
  // The division rounds up: 130 classes give 193 / 64 = 3 tasks, of 64, 64 and 2 classes, and no
  // classes give no task.
  std::vector<std::vector<ParamReader::Problem>> found((classes.size() + kClassesATask - 1) / kClassesATask);
  // Each task writes only to its own list, so the lists need no lock. One kind's schema may run on
  // several threads at once, so it must not change shared state unguarded.
  runOnThreads(found.size(), workThreadCount(), [&](std::size_t task) {
    const std::size_t end = std::min(classes.size(), (task + 1) * kClassesATask);
    for (std::size_t i = task * kClassesATask; i < end; ++i) checkKind(*classes[i], library, found[task]);
  });
  std::vector<ParamReader::Problem> problems;
  for (auto& some : found) problems.insert(problems.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
  moveInFileOrder(problems, errors);
}

void ClipRegistry::checkClass(const ClipClass& cls, const ClipLibrary& library, std::vector<std::string>& errors) const {
  std::vector<ParamReader::Problem> problems;
  checkKind(cls, library, problems);
  moveInFileOrder(problems, errors);
}

}  // namespace ebook
