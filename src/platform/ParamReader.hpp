#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ClipClass.hpp"

namespace ebook {

// Typed reads of the parameters of one class, in the order of the kind's schema. Read at load time
// with a library and an error list, every slip becomes one `file:line:column` error at the parameter
// (or at 'kind' for a missing one); read again when a clip is made, the checked values come back.
// A read that fails returns the fallback, so the schema always runs to its end.
class ParamReader {
 public:
  struct Problem {
    SourcePos pos;
    std::string message;
  };

  // Reading a class that was checked when the book was loaded.
  explicit ParamReader(const ClipClass& cls) : cls_(cls) {}
  // The load-time check: class references are looked up in `library`, problems go to `problems`.
  ParamReader(const ClipClass& cls, const ClipLibrary& library, std::vector<Problem>& problems)
      : cls_(cls), library_(&library), problems_(&problems), problemsBefore_(problems.size()) {}

  const ClipClass& clipClass() const { return cls_; }
  // While checking, the class of the book named `name`; null otherwise or when there is none.
  const ClipClass* classNamed(const std::string& name) const { return library_ ? library_->find(name) : nullptr; }

  // Required unless said otherwise; an optional parameter that is absent gives its fallback.
  int integer(std::string_view name, int least);
  int optionalInteger(std::string_view name, int least, int fallback);
  double number(std::string_view name, double above);
  std::string text(std::string_view name);
  bool optionalFlag(std::string_view name, bool fallback);
  std::vector<std::string> texts(std::string_view name);
  std::vector<int> optionalIntegers(std::string_view name, int least);
  // A class of the book of the kind `kind` ("" for a plain clip or any kind, when `anyKind`).
  enum class AnyKind { No, Yes };
  std::string classRef(std::string_view name, std::string_view kind, AnyKind any = AnyKind::No);
  std::vector<std::string> classRefs(std::string_view name, std::string_view kind);
  template <typename E>
  E choice(std::string_view name, std::initializer_list<std::pair<std::string_view, std::type_identity_t<E>>> words, E fallback);

  // A value that reads well but does not fit the others (a count, a page past the end). Once a parameter
  // of the class is wrong, fits are not judged: they would be judged against a fallback.
  void misfit(std::string_view name, const std::string& message);
  void misfitItem(std::string_view name, std::size_t item, const std::string& message);
  // Unknown parameters: every name the schema did not ask for.
  void finish();
  bool checking() const { return problems_ != nullptr; }

 private:
  const KindParam* find(std::string_view name, bool required);
  const ParamValue* scalar(std::string_view name, bool required);
  const ParamValue* list(std::string_view name);
  bool wordChoice(std::string_view name, std::span<const std::string_view> words, std::size_t& which);
  std::optional<int> wholeNumber(const ParamItem& v, std::string_view name, int least);
  void classRefCheck(const ParamItem& v, std::string_view name, std::string_view kind, AnyKind any);
  void problem(const SourcePos& at, std::string message);
  bool anyWrong() const { return problems_ && problems_->size() > problemsBefore_; }

  const ClipClass& cls_;
  const ClipLibrary* library_ = nullptr;
  std::vector<Problem>* problems_ = nullptr;
  std::size_t problemsBefore_ = 0;
  std::vector<std::string_view> asked_;
};

template <typename E>
E ParamReader::choice(std::string_view name, std::initializer_list<std::pair<std::string_view, std::type_identity_t<E>>> words, E fallback) {
  std::vector<std::string_view> names;
  for (const auto& w : words) names.push_back(w.first);
  std::size_t which = 0;
  if (!wordChoice(name, names, which)) return fallback;
  return std::data(words)[which].second;
}

}  // namespace ebook
