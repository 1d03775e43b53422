/*
 * Gathers sound requests into one entry per path and reports those that cannot share a file. The
 * map's key is the path as requested, and the entry keeps its first requester for later messages.
 * Call markPresence after the last add: it looks only at entries already held.
 */
#include "app/tools/check/SoundList.hpp"

#include <filesystem>

#include "platform/SoundSystem.hpp"

namespace ebook::check {
namespace {
constexpr std::string_view kEffectOpen = "(effect: ";
}

std::string effectText(const std::string& effect) { return std::string(kEffectOpen) + effect + ")"; }

// For "(effect: pop)" the opening takes 9 of 13 characters and the bracket 1, which leaves the 3
// of "pop".
std::string effectName(const std::string& text) {
  if (!text.starts_with(kEffectOpen) || !text.ends_with(")")) return {};
  return text.substr(kEffectOpen.size(), text.size() - kEffectOpen.size() - 1);
}

void SoundList::add(SoundUse use, Problems& problems) {
  if (!isSafeMediaPath(use.path)) {
    problems.push_back({use.pos, use.who + " asks for '" + use.path + "', which leaves the book folder"});
    return;
  }
  auto [it, fresh] = entries_.try_emplace(use.path, SoundEntry{use, false});
  if (fresh) return;
  SoundUse& first = it->second.first;
  // A first request without text takes the text of a later one but keeps its own position and
  // requester. A later request without text conflicts with nothing.
  if (first.text.empty()) {
    first.text = use.text;
  } else if (!use.text.empty() && use.text != first.text) {
    problems.push_back({use.pos, use.who + " plays " + use.path + " (\"" + use.text + "\"), the file of " + first.who +
                                     " at " + first.pos.str() + ", which says \"" + first.text + "\""});
  }
}

void SoundList::markPresence(const std::string& bookDir, Problems& problems) {
  for (auto& [path, entry] : entries_) {
    // With an error code, a path that cannot be examined counts as missing instead of throwing and
    // ending the check.
    std::error_code ec;
    entry.present = std::filesystem::is_regular_file(std::filesystem::path(bookDir) / path, ec);
    if (!entry.present) problems.push_back({entry.first.pos, path + " is missing beside the book (" + entry.first.who + ")"});
  }
}

}  // namespace ebook::check
