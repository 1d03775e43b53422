#include "platform/ClipRegistry.hpp"

#include <algorithm>
#include <tuple>

namespace ebook {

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
  std::stable_sort(problems.begin(), problems.end(), [](const auto& a, const auto& b) {
    return std::tie(a.pos.file, a.pos.line, a.pos.column) < std::tie(b.pos.file, b.pos.line, b.pos.column);
  });
  for (const auto& p : problems) errors.push_back(p.pos.str() + ": " + p.message);
}

}  // namespace

void ClipRegistry::check(const ClipLibrary& library, std::vector<std::string>& errors) const {
  std::vector<ParamReader::Problem> problems;
  for (const auto& [name, cls] : library.all()) checkKind(*cls, library, problems);
  moveInFileOrder(problems, errors);
}

void ClipRegistry::checkClass(const ClipClass& cls, const ClipLibrary& library, std::vector<std::string>& errors) const {
  std::vector<ParamReader::Problem> problems;
  checkKind(cls, library, problems);
  moveInFileOrder(problems, errors);
}

}  // namespace ebook
