/*
 * Gathers the contracts a registry declares for the classes of a library and answers lookups on
 * them. The constructor fills a map by class name and a list of the same classes sorted by file
 * and line; searches walk that list, so the first match is the first in book order. The list holds
 * bare pointers, so the classes must outlive this object.
 */
#include "content/BookContracts.hpp"

#include <algorithm>
#include <tuple>

namespace ebook {

BookContracts::BookContracts(const ClipLibrary& library, const ClipRegistry& registry) {
  for (const auto& [name, cls] : library.all())
    if (auto contract = registry.contractOf(*cls)) {
      contracts_.emplace(name, std::move(*contract));
      classes_.push_back(cls.get());
    }
  std::sort(classes_.begin(), classes_.end(), [](const ClipClass* a, const ClipClass* b) {
    return std::tie(a->pos.file, a->pos.line) < std::tie(b->pos.file, b->pos.line);
  });
}

const KindContract* BookContracts::of(const std::string& className) const {
  auto it = contracts_.find(className);
  return it == contracts_.end() ? nullptr : &it->second;
}

std::string BookContracts::classOfKind(std::string_view kind) const {
  for (const ClipClass* cls : classes_)
    if (cls->kind == kind) return cls->name;
  return {};
}

std::vector<const ClipClass*> BookContracts::pageSets() const {
  std::vector<const ClipClass*> out;
  // The result of of() is used unchecked, which rests on the library's key for a class being that
  // class's own name.
  for (const ClipClass* cls : classes_)
    if (of(cls->name)->standing == Standing::Pages) out.push_back(cls);
  std::stable_sort(out.begin(), out.end(), [&](const ClipClass* a, const ClipClass* b) {
    const std::string &x = of(a->name)->folder, &y = of(b->name)->folder;
    return std::make_tuple(x.size(), x) < std::make_tuple(y.size(), y);  // un2 before un10
  });
  return out;
}

const ClipClass* BookContracts::pageSetOf(std::string_view folder) const {
  for (const ClipClass* cls : pageSets())
    if (of(cls->name)->folder == folder) return cls;
  return nullptr;
}

}  // namespace ebook
