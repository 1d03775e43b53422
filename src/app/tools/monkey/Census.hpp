#pragma once

#include <cstddef>
#include <string>

namespace ebook {

class HandlerProbe;
class Stage;

// What a session holds at one moment: the counts that must stay flat over a long run.
struct Census {
  std::size_t nodes = 0;
  std::size_t listeners = 0;
  std::size_t timers = 0;
  std::size_t channels = 0;

  static Census of(const Stage& stage);
  std::string str() const;
  friend bool operator==(const Census&, const Census&) = default;
};

}  // namespace ebook
