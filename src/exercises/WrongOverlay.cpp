#include "exercises/WrongOverlay.hpp"

#include <string>

#include "names/MediaPaths.hpp"
#include "platform/Stage.hpp"

namespace ebook {

void WrongOverlay::enteredFrame(int frame) {
  if (frame == 1) stop();
  if (frame == 2) {
    stop();
    stage().sound().play(std::string(media::kFalse));
  }
}

}  // namespace ebook
