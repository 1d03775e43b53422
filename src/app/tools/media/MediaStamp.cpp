/*
 * Reads and writes the stamp kept beside a made MP3, and decides from it who made the file. Its
 * text is a line with the tag and the fingerprint, then the recipe; read() takes a text without
 * that line as recipe alone. ownershipOf() compares the stored fingerprint with a new one, or the
 * modification times when the stamp holds none.
 */
#include "app/tools/media/MediaStamp.hpp"

#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

namespace ebook::media_tool {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kMadeTag = "made ";

// An empty file gives an empty string; nullopt means that it could not be opened.
std::optional<std::string> readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::optional<MediaStamp> MediaStamp::read(const fs::path& stampFile) {
  std::error_code ec;
  if (!fs::is_regular_file(stampFile, ec)) return std::nullopt;
  auto text = readAll(stampFile);
  if (!text) return std::nullopt;
  MediaStamp stamp;
  if (text->starts_with(kMadeTag)) {
    const std::size_t end = text->find('\n');
    // A tagged line without its end was cut short, so the whole stamp is refused. In `made 5 ab`,
    // a newline, then `R`, `end` is 9, the fingerprint is the four characters `5 ab`, and the
    // recipe is `R`.
    if (end == std::string::npos) return std::nullopt;
    stamp.fingerprint = text->substr(kMadeTag.size(), end - kMadeTag.size());
    text->erase(0, end + 1);
  }
  stamp.recipe = std::move(*text);
  return stamp;
}

std::string MediaStamp::text() const { return std::string(kMadeTag) + fingerprint + "\n" + recipe; }

// The size is in decimal and the hash in hex, as std::hex is set between them. The empty result
// for an unreadable file cannot equal a stored fingerprint that is not empty, so ownershipOf()
// then answers NotMade.
std::string fingerprintOf(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return "";
  const auto bytes = readAll(file);
  if (!bytes) return "";
  std::ostringstream s;
  s << bytes->size() << ' ' << std::hex << std::hash<std::string_view>{}(*bytes);
  return s.str();
}

Ownership ownershipOf(const fs::path& file, const fs::path& stampFile, const std::optional<MediaStamp>& stamp) {
  std::error_code ec;
  // symlink_status does not follow links: a dangling link counts as present, and a link of any
  // sort is NotMade by the next test.
  if (!fs::exists(fs::symlink_status(file, ec))) return Ownership::Missing;
  if (!stamp || !fs::is_regular_file(fs::symlink_status(file, ec))) return Ownership::NotMade;
  if (!stamp->fingerprint.empty()) return fingerprintOf(file) == stamp->fingerprint ? Ownership::Made : Ownership::NotMade;
  // An older stamp was written just after its file was put in place: a file changed since is newer.
  const auto fileTime = fs::last_write_time(file, ec);
  if (ec) return Ownership::NotMade;
  const auto stampTime = fs::last_write_time(stampFile, ec);
  // Equal times count as Made, as both files may be written within one tick of the file system's
  // clock.
  return !ec && fileTime <= stampTime ? Ownership::Made : Ownership::NotMade;
}

}  // namespace ebook::media_tool
