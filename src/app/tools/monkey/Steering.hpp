#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ebook {

class Node;
class Stage;
class TreeScan;

// Where a pupil who wants to see the whole book goes next: through the intro, to the unit least
// visited, page by page with next, back and the tabs, into the exercises, and home again after a while.
class Steering {
 public:
  enum class Gesture { Click, Press, Wait, DragTo };
  struct Aim {
    Gesture gesture = Gesture::Wait;
    Node* node = nullptr;
    Node* to = nullptr;  // DragTo only
    std::string why;
    double waitMs = 0;  // Wait only; 0: a random wait
  };

  Aim next(const Stage& stage, const TreeScan& scan, std::mt19937_64& rng);
  // Notes the pages the navigators show now.
  void notePage(const TreeScan& scan);
  // "<navigator class> 22/22, ..." for every navigator class seen: pages seen of its pages.
  std::string coverage() const;

 private:
  Aim inUnit(const TreeScan& scan, std::mt19937_64& rng);
  std::optional<Aim> inExercise(const TreeScan& scan, std::mt19937_64& rng);
  Aim inMenu(const TreeScan& scan, std::mt19937_64& rng);

  struct Seen {
    int pages = 0;
    std::set<int> seen;
  };
  std::map<std::string, Seen> pages_;
  std::vector<int> unitVisits_;  // per unit of the menu
  int turnsInUnit_ = 0;
};

}  // namespace ebook
