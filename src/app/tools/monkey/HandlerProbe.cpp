#include "app/tools/monkey/HandlerProbe.hpp"

#include <utility>

#include "app/tools/monkey/TreeScan.hpp"
#include "platform/Clip.hpp"

namespace ebook {

void HandlerProbe::watch(const TreeScan& scan) {
  for (Clip* nav : scan.navigators()) {
    for (const char* name : {"next_mc", "back_mc"})
      if (Node* b = nav->child(name)) b->on(Event::Click, this, &HandlerProbe::pageTurned);
    for (const char* name : {"btn0", "btn1", "btn2"})
      if (Node* tab = nav->child(name)) tab->on(Event::Press, this, &HandlerProbe::pageTurned);
  }
  for (Clip* exercise : scan.exercises())
    if (Node* again = exercise->child("againBtn")) again->on(Event::Click, this, &HandlerProbe::triedAgain);
}

void HandlerProbe::remember(std::vector<std::weak_ptr<Node>>& list, const EventInfo& e) {
  // The control's parent is the clip whose handler ran.
  if (e.currentTarget && e.currentTarget->parent()) list.push_back(e.currentTarget->parent()->weak_from_this());
}

void HandlerProbe::pageTurned(const EventInfo& e) { remember(navigators_, e); }
void HandlerProbe::triedAgain(const EventInfo& e) { remember(tryAgains_, e); }

std::vector<std::weak_ptr<Node>> HandlerProbe::takeNavigators() { return std::exchange(navigators_, {}); }
std::vector<std::weak_ptr<Node>> HandlerProbe::takeTryAgains() { return std::exchange(tryAgains_, {}); }

}  // namespace ebook
