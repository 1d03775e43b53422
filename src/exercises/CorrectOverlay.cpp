#include "exercises/CorrectOverlay.hpp"

#include <string>

#include "names/MediaPaths.hpp"
#include "platform/Stage.hpp"

namespace ebook {

void CorrectOverlay::enteredFrame(int frame) {
  // The authored class does not autoplay, so the overlay starts itself towards its sound frame.
  if (frame == 1) play();
  if (frame == 2) {
    stop();
    stage().sound().play(std::string(media::kTrue));
  }
}

}  // namespace ebook
