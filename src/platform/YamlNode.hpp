#pragma once

#include <cstdint>

namespace ebook {

// One node of a parsed YAML file. Nodes live in their YamlDocument's flat arrays, so a node is a few
// words and building a tree costs no allocation per node.
struct YamlNode {
  enum class Kind : std::uint8_t { Scalar, Sequence, Mapping };
  Kind kind = Kind::Scalar;
  bool plain = false;  // an untagged plain scalar: the only kind that reads as a number, boolean or null
  bool tagged = false;  // written with a tag such as !!int
  int line = 0;        // 1-based
  int column = 0;      // 1-based
  std::uint32_t begin = 0;  // Scalar: offset of its text; containers: first entry in the child list
  std::uint32_t count = 0;  // Scalar: text length; Sequence: items; Mapping: keys and values, alternating
};

}  // namespace ebook
