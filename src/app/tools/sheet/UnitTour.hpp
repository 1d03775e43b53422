#pragma once

#include <functional>
#include <string>

namespace ebook {
class ScriptedSession;
}

namespace ebook::preview {
class GatedSound;
}

namespace ebook::sheet {

// What a tour of a unit showed.
struct TourCount {
  unsigned pages = 0;
  unsigned innerPages = 0;
  unsigned exercises = 0;
};

// Called with a caption each time the stage shows a view to keep.
using Shoot = std::function<void(const std::string& caption)>;

// Shows every view of one unit a publisher reviews, in the order a pupil meets them: each page of the
// unit's navigator as it opens (reached by the intro's play button, the unit's button and next, as a
// pupil clicks), each further inner page of a navigator on a page, and each exercise on a page with
// its correct overlay over it. Returns "" or why the unit could not be reached.
std::string tourUnit(ScriptedSession& session, preview::GatedSound& sound, unsigned unit, const Shoot& shoot,
                     TourCount& count);

}  // namespace ebook::sheet
