#pragma once

#include <string>
#include <vector>

#include "platform/BookLoader.hpp"
#include "platform/ClipClass.hpp"

namespace ebook {

// Checks a loaded book in terms of the model, whichever way it was read: every value in its range,
// every reference resolved, every enum one of its names, every path inside the book, texts within
// their budget. The YAML reader refuses most of these with a line of its own first; for a compiled book
// read from the cache this is what stands between a forged or damaged file and the runtime.
class BookValidator {
 public:
  BookValidator(const Book& book, const LoadLimits& limits)
      : info_(book.info), library_(&book.library), infoPos_(book.infoPos), limits_(limits) {}
  BookValidator(const BookInfo& info, const ClipLibrary& library, const SourcePos& infoPos, const LoadLimits& limits)
      : info_(info), library_(&library), infoPos_(infoPos), limits_(limits) {}
  // Without the library, for classes judged while the other files are still being read: their
  // references are the loader's (checkReferences), and checkInfo and check() are not for this one.
  BookValidator(const BookInfo& info, const LoadLimits& limits) : info_(info), infoPos_(noPos_), limits_(limits) {}

  // Appends one `file:line:column: what is wrong` line per problem.
  void check(std::vector<std::string>& errors);
  // The book's own values, then one class on its own: its references are looked up by name only, so
  // that a class can be judged when it is first read. The book's total of texts is for check(); loops
  // of first frames are the loader's (FirstFrameCycles) and, for classes read on demand, the library's.
  void checkInfo(std::vector<std::string>& errors);
  void checkClassAlone(const ClipClass& cls, std::vector<std::string>& errors);
  // The bytes of the texts of the classes checked alone so far, and the book's total of them judged:
  // check() on the whole library is checkInfo, checkClassAlone of each class in name order, then this.
  std::size_t textBytes() const { return textBytes_; }
  void checkTextTotal(std::size_t bytes, std::vector<std::string>& errors);

 private:
  void checkInfo();
  void checkClass(const ClipClass& cls);
  void checkPlacement(const ClipClass& cls, const Placement& p);
  void checkKeyframe(const Placement& p, const Keyframe& k);
  void checkContent(const Placement& p);
  void checkShape(const Placement& p, const ShapeSpec& shape);
  void checkText(const Placement& p, const TextSpec& text);
  void problem(const SourcePos& at, const std::string& message);
  bool validColor(const Color& c) const;
  bool validColor(const std::optional<Color>& c) const;

  const BookInfo& info_;
  const ClipLibrary* library_ = nullptr;
  SourcePos noPos_;
  const SourcePos& infoPos_;
  const LoadLimits& limits_;
  std::vector<std::string>* errors_ = nullptr;
  std::size_t textBytes_ = 0;
};

}  // namespace ebook
