/*
 * Turns the nodes of one parsed document into numbers, strings, booleans, colours and slotted
 * mapping entries. A read checks the node's kind and style, converts its text and, on a mismatch,
 * records a problem at the node's line and column and returns false. Plain numbers go through
 * parseNumber, which tries shortDecimal before from_chars, and slipHint uses the same parser to
 * recognise a number that was quoted. Problems gather in the order they are found until
 * moveErrorsTo sorts and formats them, so it has to run after the reads whose errors it should
 * report.
 */
#include "platform/YamlReader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ebook {
namespace {

// A number of at most 15 digits with a point between them or none, as from_chars reads it: the digits
// are exact in a double, and so is the power of ten they are divided by, so the one division rounds
// as from_chars does. Most of a book's numbers are of this form; the rest are from_chars's.
std::optional<double> shortDecimal(std::string_view t) {
  // Fifteen digits stay below 10^15 and so below 2^53, up to which a double holds every integer;
  // sixteen could pass it, and the division would then round a value already rounded.
  constexpr std::size_t kExactDigits = 15;
  static constexpr double kPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = !t.empty() && t[0] == '-';
  std::uint64_t digits = 0;
  std::size_t count = 0;
  std::optional<std::size_t> point;  // digits before it
  for (std::size_t i = negative ? 1 : 0; i < t.size(); ++i) {
    if (t[i] == '.' && !point) {
      point = count;
      continue;
    }
    // A second point fails the digit test here, as does an exponent. Leading zeros count towards
    // the fifteen.
    if (t[i] < '0' || t[i] > '9' || ++count > kExactDigits) return std::nullopt;
    digits = digits * 10 + std::uint64_t(t[i] - '0');
  }
  // A point needs digits on both sides here, so .5 goes back to parseNumber for from_chars to
  // read.
  if (count == 0 || (point && (*point == 0 || *point == count))) return std::nullopt;
  // For -2.50, digits is 250, count 3 and point 1, so 250 is divided by 10^2 and the sign is put
  // on 2.5.
  const double value = double(digits) / kPowersOfTen[point ? count - *point : 0];
  return negative ? -value : value;
}

// YAML's plain numbers as authors write them: 12, -3, +4, 2.5, .5, 1e3. Not inf, nan, hex or octal.
std::optional<double> parseNumber(std::string_view t) {
  // from_chars takes a leading minus but no leading plus.
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (const auto value = shortDecimal(t)) return value;
  // from_chars would read inf and nan as numbers, so the text must go on with a digit or a point
  // after its sign.
  const std::size_t digit = !t.empty() && t[0] == '-' ? 1 : 0;
  if (t.size() <= digit || !(std::isdigit(static_cast<unsigned char>(t[digit])) || t[digit] == '.')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole text has to be used up: 0x10 stops after the 0 and 12px after the 12, and both are
  // refused. 1e999 fails as out of range.
  if (ec != std::errc{} || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string joined(std::span<const std::string_view> names) {
  std::string out;
  for (std::string_view n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

}  // namespace

void YamlReader::error(const YamlNode& at, const std::string& message) {
  // The limit keeps the problems found first, which need not be those that stand first in the
  // file.
  if (problems_.size() >= keep_) {
    ++unkept_;
    return;
  }
  problems_.push_back({at.line, at.column, message});
}

void YamlReader::moveErrorsTo(std::vector<std::string>& out) {
  // A stable sort leaves several problems at one place in the order they were found.
  std::stable_sort(problems_.begin(), problems_.end(), [](const Problem& a, const Problem& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
  });
  for (const Problem& p : problems_) out.push_back(SourcePos::at(file_.str(), p.line, p.column) + ": " + p.message);
  // Emptying the list makes room under keep_ again; the unkept_ count is left as it is.
  problems_.clear();
}

void YamlReader::typeError(const YamlNode& n, std::string_view key, std::string_view expected) {
  error(n, "'" + std::string(key) + "' must be " + std::string(expected) + slipHint(n));
}

// A number or a word written quoted or with a tag reads as a string: say what to write instead.
std::string YamlReader::slipHint(const YamlNode& n) const {
  if (n.kind != YamlNode::Kind::Scalar || n.plain) return {};
  const std::string text(doc_.text(n));
  // Only text that would have been accepted unquoted earns a hint: a quoted 12 gives "write 12",
  // while a quoted word such as "big" gives none.
  if (!parseNumber(text) && text != "true" && text != "false") return {};
  if (n.tagged) return ": write " + text + ", without a tag or quotes";
  return ": \"" + text + "\" is quoted: write " + text;
}

// keys and values need a slot for each name and must come in null, because a slot already set
// counts as a repeated key. No name may be empty, since its first character is read unchecked. Bad
// entries are reported and skipped, so a true result says only that the node was a mapping.
bool YamlReader::fields(const YamlNode& map, std::string_view what, std::span<const std::string_view> names,
                        std::span<const YamlNode*> keys, std::span<const YamlNode*> values) {
  if (!isMapping(map, what)) return false;
  // Children alternate, key at i and value at i + 1.
  for (std::uint32_t i = 0; i + 1 < map.count; i += 2) {
    const YamlNode& key = doc_.child(map, i);
    if (key.kind != YamlNode::Kind::Scalar) {
      error(key, "keys must be plain names");
      continue;
    }
    const std::string_view name = doc_.text(key);
    // The first letters tell most names apart before their lengths and bytes are compared.
    const char first = name.empty() ? '\0' : name.front();
    std::size_t slot = 0;
    while (slot < names.size() && (names[slot][0] != first || names[slot] != name)) ++slot;
    if (slot == names.size()) {
      error(key, "unknown key '" + std::string(name) + "' in " + std::string(what) + " (" + joined(names) + ")");
    } else if (keys[slot]) {
      // The first entry keeps the slot; the repeated one is only reported.
      error(key, "'" + std::string(name) + "' is given twice (first at line " + std::to_string(keys[slot]->line) + ")");
    } else {
      keys[slot] = &key;
      values[slot] = &doc_.child(map, i + 1);
    }
  }
  return true;
}

bool YamlReader::isMapping(const YamlNode& n, std::string_view key) {
  if (n.kind == YamlNode::Kind::Mapping) return true;
  typeError(n, key, "a mapping");
  return false;
}

bool YamlReader::isSequence(const YamlNode& n, std::string_view key) {
  if (n.kind == YamlNode::Kind::Sequence) return true;
  typeError(n, key, "a list");
  return false;
}

bool YamlReader::number(const YamlNode& n, std::string_view key, double& out) {
  const auto value = n.plain ? parseNumber(doc_.text(n)) : std::nullopt;
  if (!value) {
    typeError(n, key, "a number");
    return false;
  }
  out = *value;
  return true;
}

bool YamlReader::integer(const YamlNode& n, std::string_view key, int& out) {
  const auto value = n.plain ? parseNumber(doc_.text(n)) : std::nullopt;
  // The test is on the value, not the spelling: 3.0 and 1e3 pass, 2.5 does not. The 2e9 bound
  // keeps the cast below within a 32-bit int, whose largest value is 2147483647.
  if (!value || *value != std::floor(*value) || std::fabs(*value) > 2e9) {
    typeError(n, key, "a whole number");
    return false;
  }
  out = static_cast<int>(*value);
  return true;
}

bool YamlReader::boolean(const YamlNode& n, std::string_view key, bool& out) {
  // Quoted or tagged text becomes an empty view, which matches neither word.
  const std::string_view t = n.plain ? doc_.text(n) : std::string_view{};
  if (t != "true" && t != "false") {
    typeError(n, key, "true or false");
    return false;
  }
  out = t == "true";
  return true;
}

bool YamlReader::string(const YamlNode& n, std::string_view key, std::string& out) {
  // Style is not checked, so a plain 12 reads as the string "12".
  if (n.kind != YamlNode::Kind::Scalar || doc_.isNull(n)) {
    typeError(n, key, "a string");
    return false;
  }
  out = doc_.text(n);
  return true;
}

bool YamlReader::color(const YamlNode& n, std::string_view key, std::optional<Color>& out) {
  // Null is caught before string() would report it, to give the more helpful message.
  if (doc_.isNull(n)) {
    // The usual cause: an unquoted "#..." that YAML read as a comment.
    error(n, "'" + std::string(key) + "' has no colour (quote it: \"#rrggbb\")");
    return false;
  }
  std::string text;
  if (!string(n, key, text)) return false;
  if (text.starts_with('@')) return themeColor(n, text.substr(1), out);
  out = Color::parse(text);
  if (!out) error(n, "bad colour '" + text + "' for '" + std::string(key) + "' (use \"#rgb\", \"#rrggbb\" or \"#rrggbbaa\")");
  return out.has_value();
}

bool YamlReader::themeColor(const YamlNode& n, const std::string& name, std::optional<Color>& out) {
  // Slots count from 1, with 0 for an unknown name, hence the slot - 1 when the colour is fetched.
  const int slot = themeSlot(*theme_, name);
  if (slot == 0) {
    std::string known;
    for (const ThemeColor& c : *theme_) known += (known.empty() ? "" : ", ") + c.name;
    error(n, "unknown theme colour '" + name + "' (" +
                 (known.empty() ? std::string("book.yaml has no 'theme'") : "book.yaml's theme has " + known) + ")");
    return false;
  }
  out = (*theme_)[slot - 1].color;
  // The colour keeps its slot number, so it can still be told which theme entry it came from.
  out->slot = slot;
  return true;
}

bool YamlReader::pair(const YamlNode& n, std::string_view key, double& first, double& second,
                      std::string_view shape) {
  // The shape is settled first, so that children 0 and 1 are looked up only in a list that has
  // both.
  const bool shaped = n.kind == YamlNode::Kind::Sequence && n.count == 2;
  const auto a = shaped && doc_.child(n, 0).plain ? parseNumber(doc_.text(doc_.child(n, 0))) : std::nullopt;
  const auto b = shaped && doc_.child(n, 1).plain ? parseNumber(doc_.text(doc_.child(n, 1))) : std::nullopt;
  if (!a || !b) {
    typeError(n, key, shape);
    return false;
  }
  first = *a;
  second = *b;
  return true;
}

bool YamlReader::numberAtLeast(const YamlNode& n, std::string_view key, double least, std::string_view what,
                               double& out) {
  double value = 0;
  if (!number(n, key, value)) return false;
  // A value equal to least passes. A key 'size' with the wording "not be negative" reports "'size'
  // must not be negative", and out stays untouched.
  if (value < least) {
    error(n, "'" + std::string(key) + "' must " + std::string(what));
    return false;
  }
  out = value;
  return true;
}

}  // namespace ebook
