// Preloaded into the e-book by desktop.sh: the file SDL's disk audio driver writes (named by
// SDL_DISKAUDIOFILE) is made unbuffered, so each period's samples reach it when the driver writes
// them, not when stdio's buffer fills.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Open = FILE* (*)(const char*, const char*);

FILE* unbuffered(FILE* f, const char* path) {
  const char* sound = std::getenv("SDL_DISKAUDIOFILE");
  if (f && sound && std::strcmp(path, sound) == 0) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode) {
  const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
  return unbuffered(real(path, mode), path);
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
  const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen64"));
  return unbuffered(real(path, mode), path);
}
