#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/BookCodec.hpp"
#include "platform/ClassSource.hpp"
#include "platform/ClipRegistry.hpp"
#include "platform/LoadLimits.hpp"
#include "platform/SafeFile.hpp"

namespace ebook {

// The classes of a book's compiled form, each read from its own bytes when the library first needs it:
// from the open file (so that an unread class costs no memory), or from bytes held in memory.
class CompiledClasses : public ClassSource {
 public:
  // Whole: each class checked as the loader checks it, its kind's parameters against `kinds` included;
  // Structure: only that its bytes read back.
  enum class Checks { Structure, Whole };
  enum class Hashes { Checked, Unchecked };
  struct Judge {
    Checks checks = Checks::Whole;
    Hashes hashes = Hashes::Checked;
    const ClipRegistry* kinds = nullptr;
  };

  // The classes' bytes start `base` bytes into `bytes`.
  CompiledClasses(BookCodec::Head head, std::string bytes, std::uint64_t base, Judge judge);
  // The classes' bytes start `base` bytes into the open file.
  CompiledClasses(BookCodec::Head head, SafeFile file, std::uint64_t base, Judge judge);

  // Where the first refusal is told once the form is taken; refusals are counted either way.
  void reportRefusalTo(std::function<void(const std::string& className)> report) { report_ = std::move(report); }
  std::size_t refusals() const { return refusals_; }

  std::size_t size() const override { return head_.classes.size(); }
  const std::string& name(std::size_t i) const override { return head_.classes[i].name; }
  std::optional<std::size_t> indexOf(const std::string& name) const override;
  std::optional<ClipClass> read(std::size_t i, const ClipLibrary& library) const override;
  bool fits(const ClipClass& cls, const ClipLibrary& library) const override;
  void refused(const std::string& name) const override;

 private:
  std::optional<std::string_view> bytesOf(const BookCodec::Entry& entry, std::string& buffer) const;

  BookCodec::Head head_;
  std::string memory_;
  SafeFile file_;
  std::uint64_t base_ = 0;
  Judge judge_;
  LoadLimits limits_;
  std::function<void(const std::string&)> report_;
  mutable std::atomic<std::size_t> refusals_{0};
};

}  // namespace ebook
