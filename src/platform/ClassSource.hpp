#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ebook {

class ClipLibrary;
struct ClipClass;

// Classes kept outside the library until they are first asked for (a book's compiled form): the
// library reads each one at its first use, with the classes of its first frame.
class ClassSource {
 public:
  virtual ~ClassSource() = default;

  virtual std::size_t size() const = 0;
  virtual const std::string& name(std::size_t i) const = 0;
  virtual std::optional<std::size_t> indexOf(const std::string& name) const = 0;
  // The class at `i`, when its bytes are intact and it holds on its own (its references checked by
  // name against `library`, which is not read from).
  virtual std::optional<ClipClass> read(std::size_t i, const ClipLibrary& library) const = 0;
  // What a class asks of the others (its kind's parameters), judged once it is in `library`.
  virtual bool fits(const ClipClass& cls, const ClipLibrary& library) const = 0;
  // A class listed but refused when it was read: the source's bytes were damaged or forged.
  virtual void refused(const std::string& name) const = 0;
};

}  // namespace ebook
