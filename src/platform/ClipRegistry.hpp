#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ClipClass.hpp"
#include "platform/KindContract.hpp"
#include "platform/ParamReader.hpp"

namespace ebook {

class Clip;
class Stage;

// The kinds of behaviour a book's classes may name with `kind:`; a class without one is a plain clip.
// Each kind has its factory and the schema of its parameters, read the same way when the book is
// checked and when a clip is made.
class ClipRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Clip>(Stage&, const ClipClass&)>;
  using Schema = std::function<void(ParamReader&)>;
  using Contract = std::function<KindContract(const ClipClass&)>;
  struct Kind {
    std::string name;
    Factory make;
    Schema schema;      // reads every parameter, so that a check finds each slip
    Contract contract;  // what the behaviour expects of a class of a checked book
  };

  void add(Kind kind);
  const Kind* find(const std::string& kindName) const;
  const Kind* kindOf(const ClipClass& cls) const { return cls.kind.empty() ? nullptr : find(cls.kind); }
  const std::map<std::string, Kind>& all() const { return kinds_; }
  // The contract of a class of a checked book, or nothing for a plain clip.
  std::optional<KindContract> contractOf(const ClipClass& cls) const;
  // The clip of a class with a kind, or null for a plain clip.
  std::shared_ptr<Clip> create(Stage& stage, const ClipClass& cls) const;
  // Every class's kind and parameters, as `file:line:column: what is wrong` lines in file order.
  void check(const ClipLibrary& library, std::vector<std::string>& errors) const;
  // The same for one class of `library`.
  void checkClass(const ClipClass& cls, const ClipLibrary& library, std::vector<std::string>& errors) const;

 private:
  void checkKind(const ClipClass& cls, const ClipLibrary& library, std::vector<ParamReader::Problem>& problems) const;

  std::map<std::string, Kind> kinds_;
};

}  // namespace ebook
