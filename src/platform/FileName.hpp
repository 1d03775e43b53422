#pragma once

#include <compare>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace ebook {

// The name of a book's file, held once and shared by every place in that file that refers to it: a
// book's classes hold a place for each item, key and parameter, hundreds of thousands of them.
class FileName {
 public:
  FileName() = default;
  explicit FileName(std::string name) : name_(std::make_shared<const std::string>(std::move(name))) {}

  const std::string& str() const { return name_ ? *name_ : none(); }
  bool empty() const { return str().empty(); }

  friend bool operator==(const FileName& a, const FileName& b) { return a.name_ == b.name_ || a.str() == b.str(); }
  friend bool operator==(const FileName& a, std::string_view b) { return a.str() == b; }
  friend std::strong_ordering operator<=>(const FileName& a, const FileName& b) { return a.str().compare(b.str()) <=> 0; }
  friend std::ostream& operator<<(std::ostream& out, const FileName& name);

 private:
  static const std::string& none();

  std::shared_ptr<const std::string> name_;
};

}  // namespace ebook
