#include "app/tools/monkey/SoundPathForms.hpp"

namespace ebook {

// Numbers are decimal without sign or leading zeros; a read or paragraph name joins at least the page
// and the index, so it has two digits or more.
SoundPathForms::SoundPathForms()
    : effect_("AllUn/effect/(pop|button|true|false)\\.mp3|sounds/effect/button\\.mp3|"
              "contents/mainScenes/units/unit2/sounds/sound/word9\\.mp3"),
      narration_("AllUn/un([1-4])/sounds/unit\\1\\.mp3|AllUn/un[1-4]/sounds/menu_a(0|[1-9][0-9]*)\\.mp3|"
                 "AllUn/un[1-4]/sounds/(read|par)[1-9][0-9]+\\.mp3|AllUn/un1/sounds/worde?(0|[1-9][0-9]*)\\.mp3") {}

bool SoundPathForms::known(const std::string& path) const {
  return std::regex_match(path, effect_) || std::regex_match(path, narration_);
}

bool SoundPathForms::narration(const std::string& path) const { return std::regex_match(path, narration_); }

}  // namespace ebook
