#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ClipClass.hpp"
#include "platform/ClipRegistry.hpp"
#include "platform/KindContract.hpp"

namespace ebook {

// The contract of every class of a loaded book that has a kind, as its kind declares it from the
// class's parameters; what the checker and the random pupil know of the book's behaviour.
class BookContracts {
 public:
  BookContracts(const ClipLibrary& library, const ClipRegistry& registry);

  // The contract of `className`, or null for a plain clip.
  const KindContract* of(const std::string& className) const;
  // The classes with a contract, in book order (file, then line).
  const std::vector<const ClipClass*>& classes() const { return classes_; }
  // The first class of `kind` in book order, or empty.
  std::string classOfKind(std::string_view kind) const;
  // The classes whose frames are the pages of a unit, in the order of their unit folders.
  std::vector<const ClipClass*> pageSets() const;
  // The page set that narrates the unit folder `folder`, or null.
  const ClipClass* pageSetOf(std::string_view folder) const;

 private:
  std::vector<const ClipClass*> classes_;
  std::map<std::string, KindContract> contracts_;
};

}  // namespace ebook
