/*
 * Finds the words a placement speaks: a written narration comes first, and otherwise the texts in
 * its art are gathered depth first, in layer order. Both ways end in oneLine, so line breaks in
 * the content do not make equal texts differ.
 */
#include "app/tools/check/SpokenText.hpp"

#include <cctype>

namespace ebook::check {
namespace {

constexpr int kMaxDepth = 8;  // nested button art is shallow; the loader already refuses cycles

void collectTexts(const ClipLibrary& library, const Placement& p, int depth, std::string& out) {
  if (auto* text = std::get_if<TextSpec>(&p.content)) {
    if (!text->input && !text->value.empty()) out += (out.empty() ? "" : " ") + text->value;
    return;
  }
  auto* ref = std::get_if<ClipRef>(&p.content);
  const ClipClass* cls = ref ? library.find(ref->className) : nullptr;
  // The outer placement has depth 0, so clips are opened at depths 0 to 7 and anything nested
  // deeper adds no text.
  if (!cls || depth >= kMaxDepth) return;
  for (const Layer& layer : cls->layers)
    for (const Placement& child : layer.items)
      if (child.spans(1)) collectTexts(library, child, depth + 1, out);
}

}  // namespace

std::string oneLine(const std::string& text) {
  std::string out;
  bool space = false;
  for (unsigned char c : text) {
    if (std::isspace(c)) {
      // A space is only noted here and written before the next visible character, so " a \n b "
      // becomes "a b" with nothing at either end.
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += char(c);
  }
  return out;
}

std::string spokenText(const ClipLibrary& library, const Placement& placement) {
  if (!placement.narration.empty()) return oneLine(placement.narration);
  std::string out;
  collectTexts(library, placement, 0, out);
  return oneLine(out);
}

}  // namespace ebook::check
