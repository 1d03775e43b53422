#include "platform/ClassFootprint.hpp"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "platform/ClipClass.hpp"

namespace ebook {

namespace {

// A heap block of `n` bytes as glibc's malloc lays it out: a word of its own, rounded to 16, 32 at least.
std::size_t block(std::size_t n) { return n == 0 ? 0 : std::max<std::size_t>(32, (n + 8 + 15) / 16 * 16); }

// Short strings live inside the string itself.
std::size_t heapOf(const std::string& s) { return s.capacity() > 15 ? block(s.capacity() + 1) : 0; }

template <class T>
std::size_t arrayOf(const std::vector<T>& v) {
  return block(v.capacity() * sizeof(T));
}

// A map's node: three links and a colour beside the value.
template <class K, class V>
std::size_t nodeOf() {
  return block(32 + sizeof(std::pair<const K, V>));
}

// A place's file name is shared by every place of its file.
std::size_t heapOf(const SourcePos&) { return 0; }

std::size_t heapOf(const TextSpec& t) { return heapOf(t.value) + heapOf(t.style.font); }

std::size_t heapOf(const Placement& p) {
  std::size_t n = heapOf(p.name) + heapOf(p.narration) + heapOf(p.pos) + arrayOf(p.keys);
  for (const Keyframe& k : p.keys) n += heapOf(k.pos);
  if (const auto* ref = std::get_if<ClipRef>(&p.content)) n += heapOf(ref->className);
  if (const auto* shape = std::get_if<ShapeSpec>(&p.content)) n += arrayOf(shape->points);
  if (const auto* text = std::get_if<TextSpec>(&p.content)) n += heapOf(*text);
  if (const auto* image = std::get_if<ImageSpec>(&p.content)) n += heapOf(image->source);
  return n;
}

std::size_t heapOf(const ParamValue& v) {
  std::size_t n = heapOf(v.text) + heapOf(v.pos) + arrayOf(v.items);
  for (const ParamItem& item : v.items) n += heapOf(item.text) + heapOf(item.pos);
  return n;
}

}  // namespace

std::size_t classFootprint(const ClipClass& cls) {
  std::size_t n = block(sizeof(ClipClass)) + heapOf(cls.name) + heapOf(cls.kind) + heapOf(cls.pos);
  n += arrayOf(cls.params) + arrayOf(cls.layers) + arrayOf(cls.theme);
  for (const KindParam& p : cls.params) n += heapOf(p.name) + heapOf(p.namePos) + heapOf(p.value);
  for (const Layer& layer : cls.layers) {
    n += heapOf(layer.name) + arrayOf(layer.items);
    for (const Placement& p : layer.items) n += heapOf(p);
  }
  for (const auto& [frame, label] : cls.labels) n += nodeOf<int, std::string>() + heapOf(label);
  for (const auto& [frame, text] : cls.narration) n += nodeOf<int, std::string>() + heapOf(text);
  for (const auto& [key, pos] : cls.keyPos) n += nodeOf<std::string, SourcePos>() + heapOf(key) + heapOf(pos);
  return n;
}

}  // namespace ebook
