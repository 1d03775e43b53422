/*
 * Turns the parameters of one class into typed values, and reports slips when a problem list was
 * given. Public reads go through find(), which records the name asked for, then through a shape
 * check (one value or a list) and a conversion. Failed reads return a usable fallback so the
 * schema can carry on. The recorded names let finish() spot unknown parameters, so it has to run
 * after all reads.
 */
#include "platform/ParamReader.hpp"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ebook {
namespace {

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// Works on both ParamValue and ParamItem. The text null counts as no value only while the scalar
// is plain; otherwise it is ordinary text.
template <typename Scalar>
bool isNull(const Scalar& v) { return v.plain && (v.text.empty() || v.text == "~" || v.text == "null"); }

// The whole text has to be a number: '12px' gives nothing, '1e3' gives 1000.
template <typename Scalar>
std::optional<double> numberOf(const Scalar& v) {
  if (!v.plain || v.text.empty()) return std::nullopt;
  std::string_view t = v.text;
  if (t.front() == '+') t.remove_prefix(1);
  if (!(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '-' || t.front() == '.')) return std::nullopt;
  double value = 0;
#ifdef __EMSCRIPTEN__
  // The web build's C++ library has no from_chars for doubles; the page runs in the "C" locale.
  const std::string text(t);
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // An overflowing number comes back from strtod as infinity, so the finite test refuses it;
  // from_chars in the other branch reports it through ec.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
#else
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc{} || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
#endif
  return value;
}

// Lets a single value share wholeNumber() and classRefCheck() with list entries.
ParamItem itemOf(const ParamValue& v) { return {v.text, v.plain, v.pos}; }

std::string joined(std::span<const std::string_view> names) {
  std::string out;
  for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

}  // namespace

// Without a problem list the message is dropped, and the caller still gets its fallback.
void ParamReader::problem(const SourcePos& at, std::string message) {
  if (problems_) problems_->push_back({at, std::move(message)});
}

const KindParam* ParamReader::find(std::string_view name, bool required) {
  // Recorded even when the parameter is absent, because finish() lists these as the known names.
  // The views are kept, not copied, so the names passed in must outlive the reader; string
  // literals do.
  asked_.push_back(name);
  const KindParam* p = cls_.param(name);
  if (!p && required) {
    // A missing parameter has no position of its own, so the error points at the 'params' key,
    // else at 'kind', else at the class.
    const auto at = cls_.keyPos.find(cls_.keyPos.count("params") ? "params" : "kind");
    problem(at == cls_.keyPos.end() ? cls_.pos : at->second,
            "kind '" + cls_.kind + "' needs the parameter " + quoted(name));
  }
  return p;
}

const ParamValue* ParamReader::scalar(std::string_view name, bool required) {
  const KindParam* p = find(name, required);
  if (!p) return nullptr;
  // Applies to optional parameters too: one that is written but left empty is an error, not the
  // same as an absent one.
  if (p->value.list || isNull(p->value)) {
    problem(p->value.pos, "parameter " + quoted(name) + (p->value.list ? " must be one value, not a list" : " has no value"));
    return nullptr;
  }
  return &p->value;
}

const ParamValue* ParamReader::list(std::string_view name) {
  const KindParam* p = find(name, false);
  if (!p) return nullptr;
  if (!p->value.list) {
    problem(p->value.pos, "parameter " + quoted(name) + " must be a list ([a, b, ...])");
    return nullptr;
  }
  return &p->value;
}

std::optional<int> ParamReader::wholeNumber(const ParamItem& v, std::string_view name, int least) {
  const auto n = numberOf(v);
  // The limit of 1e9 is tested before the cast at the end, which keeps the value within a 32-bit
  // int. 3.0 passes as 3; 2.5 is refused.
  if (!n || *n != std::floor(*n) || std::abs(*n) > 1e9) {
    problem(v.pos, "parameter " + quoted(name) + " must be a whole number, not '" + v.text + "'");
    return std::nullopt;
  }
  if (*n < least) {
    problem(v.pos, "parameter " + quoted(name) + " must be at least " + std::to_string(least));
    return std::nullopt;
  }
  return static_cast<int>(*n);
}

int ParamReader::integer(std::string_view name, int least) {
  const ParamValue* v = scalar(name, true);
  return v ? wholeNumber(itemOf(*v), name, least).value_or(least) : least;
}

int ParamReader::optionalInteger(std::string_view name, int least, int fallback) {
  const ParamValue* v = scalar(name, false);
  return v ? wholeNumber(itemOf(*v), name, least).value_or(fallback) : fallback;
}

double ParamReader::number(std::string_view name, double above) {
  const ParamValue* v = scalar(name, true);
  // The fallback itself meets the condition: for above = 0 it is 1, so later arithmetic such as a
  // division gets a valid value.
  if (!v) return above + 1;
  const auto n = numberOf(*v);
  if (!n) {
    problem(v->pos, "parameter " + quoted(name) + " must be a number, not '" + v->text + "'");
    return above + 1;
  }
  if (*n <= above) {
    problem(v->pos, "parameter " + quoted(name) + " must be more than " + std::to_string(static_cast<int>(above)));
    return above + 1;
  }
  return *n;
}

std::string ParamReader::text(std::string_view name) {
  const ParamValue* v = scalar(name, true);
  return v ? v->text : std::string();
}

bool ParamReader::optionalFlag(std::string_view name, bool fallback) {
  const ParamValue* v = scalar(name, false);
  if (!v) return fallback;
  // A quoted 'true' is not plain and is refused, as is 'True'.
  if (v->plain && (v->text == "true" || v->text == "false")) return v->text == "true";
  problem(v->pos, "parameter " + quoted(name) + " must be true or false, not '" + v->text + "'");
  return fallback;
}

std::vector<std::string> ParamReader::texts(std::string_view name) {
  const KindParam* p = find(name, true);
  if (!p) return {};
  if (!p->value.list) {
    problem(p->value.pos, "parameter " + quoted(name) + " must be a list of texts ([a, b, ...])");
    return {};
  }
  std::vector<std::string> out;
  for (const ParamItem& item : p->value.items) {
    // An empty entry is reported but still added, so positions in the result match those in the
    // list, as misfitItem() expects.
    if (isNull(item)) problem(item.pos, "an entry of " + quoted(name) + " has no value");
    out.push_back(item.text);
  }
  return out;
}

// Bad entries are left out, so later ones move forward. While checking, each leaves a problem
// behind, after which misfitItem() keeps quiet and cannot point at the wrong entry.
std::vector<int> ParamReader::optionalIntegers(std::string_view name, int least) {
  const ParamValue* v = list(name);
  std::vector<int> out;
  if (!v) return out;
  for (const ParamItem& item : v->items)
    if (const auto n = wholeNumber(item, name, least)) out.push_back(*n);
  return out;
}

void ParamReader::classRefCheck(const ParamItem& v, std::string_view name, std::string_view kind, AnyKind any) {
  // Without a library the class was checked at load time, and the name is taken as it stands.
  if (!library_) return;
  const ClipClass* target = library_->find(v.text);
  if (!target) {
    problem(v.pos, "parameter " + quoted(name) + " names class '" + v.text + "', which is not defined");
    return;
  }
  if (any == AnyKind::Yes || target->kind == kind) return;
  const std::string has = target->kind.empty() ? "is a plain clip" : "is of kind '" + target->kind + "'";
  problem(v.pos, "parameter " + quoted(name) + " names class '" + v.text + "', which " + has + "; it must be of kind '" +
                     std::string(kind) + "'");
}

std::string ParamReader::classRef(std::string_view name, std::string_view kind, AnyKind any) {
  const ParamValue* v = scalar(name, true);
  if (!v) return {};
  classRefCheck(itemOf(*v), name, kind, any);
  return v->text;
}

std::vector<std::string> ParamReader::classRefs(std::string_view name, std::string_view kind) {
  std::vector<std::string> names = texts(name);
  // texts() has already recorded the name and reported a wrong shape or empty entries. Looking the
  // parameter up directly avoids listing it twice in finish(), and empty entries are skipped here
  // to avoid a second error.
  if (const KindParam* p = cls_.param(name); p && p->value.list)
    for (const ParamItem& item : p->value.items)
      if (!isNull(item)) classRefCheck(item, name, kind, AnyKind::No);
  return names;
}

bool ParamReader::wordChoice(std::string_view name, std::span<const std::string_view> words, std::size_t& which) {
  const ParamValue* v = scalar(name, true);
  if (!v) return false;
  const auto it = std::find(words.begin(), words.end(), v->text);
  if (it == words.end()) {
    problem(v->pos, "parameter " + quoted(name) + " must be one of " + joined(words) + ", not '" + v->text + "'");
    return false;
  }
  // Set on success alone; choice() uses it to index its word pairs, which are in the same order as
  // `words`.
  which = static_cast<std::size_t>(it - words.begin());
  return true;
}

void ParamReader::misfit(std::string_view name, const std::string& message) {
  // Counts from the size the problem list had at construction, so errors of other classes do not
  // matter. If it held 3 then, the first misfit makes it 4 and silences later ones for this class.
  if (anyWrong()) return;
  const KindParam* p = cls_.param(name);
  problem(p ? p->value.pos : cls_.pos, message);
}

void ParamReader::misfitItem(std::string_view name, std::size_t item, const std::string& message) {
  if (anyWrong()) return;
  const KindParam* p = cls_.param(name);
  // An index past the list, or a parameter that is not a list, falls back to the position of the
  // whole parameter.
  if (p && p->value.list && item < p->value.items.size())
    problem(p->value.items[item].pos, message);
  else
    misfit(name, message);
}

void ParamReader::finish() {
  // A parameter counts as unknown if no read asked for it, so a schema that skips an optional read
  // on some path makes that parameter an error there.
  for (const KindParam& p : cls_.params)
    if (std::find(asked_.begin(), asked_.end(), p.name) == asked_.end())
      problem(p.namePos, "unknown parameter " + quoted(p.name) + " of kind '" + cls_.kind + "'" +
                             (asked_.empty() ? " (it takes no parameters)" : " (" + joined(asked_) + ")"));
}

}  // namespace ebook
