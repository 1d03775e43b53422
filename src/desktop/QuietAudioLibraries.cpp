#include "desktop/QuietAudioLibraries.hpp"

#include <SDL.h>
#include <dlfcn.h>

namespace ebook {

namespace {
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

QuietAudioLibraries::QuietAudioLibraries() : alsa_(::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
  // SDL's own audio messages too: the disk driver, for one, announces itself as critical.
  SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
  if (!alsa_) return;
  if (auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa_, "snd_lib_error_set_handler"))) set(&ignoreAlsaError);
}

QuietAudioLibraries::~QuietAudioLibraries() {
  if (alsa_) ::dlclose(alsa_);
}

}  // namespace ebook
