#define HUBPC_SDL_LOADER
#include "platform/hubpc/sdl_loader.h"

#include <dlfcn.h>

namespace hub::pc::runner {
namespace {

SdlFunctions gSdl;
bool gLoaded = false;

}  // namespace

bool LoadSdl(std::string* error) {
  if (gLoaded) return true;
  void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    *error = std::string("cannot load SDL2: ") + dlerror();
    return false;
  }
  SdlFunctions f;
#define HUBPC_SDL_LOAD(name)                                                  \
  f.name = reinterpret_cast<decltype(f.name)>(dlsym(lib, #name));             \
  if (!f.name) {                                                              \
    *error = "cannot load SDL2: no " #name;                                   \
    dlclose(lib);                                                             \
    return false;                                                             \
  }
  HUBPC_SDL_FUNCTIONS(HUBPC_SDL_LOAD)
#undef HUBPC_SDL_LOAD
  gSdl = f;
  gLoaded = true;
  return true;
}

const SdlFunctions& Sdl() { return gSdl; }

}  // namespace hub::pc::runner
