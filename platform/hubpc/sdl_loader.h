// SDL2 for the window front end, loaded when the window starts: a headless
// run never maps it or the many libraries it brings. The window's code calls
// SDL as usual; the names below go through the loaded functions. A new SDL
// call in the window needs its name in HUBPC_SDL_FUNCTIONS and a define.
#pragma once
#include <SDL2/SDL.h>

#include <string>

#define HUBPC_SDL_FUNCTIONS(X)                                                                              \
  X(SDL_Init) X(SDL_Quit) X(SDL_GetError) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_SetWindowTitle)   \
  X(SDL_CreateRenderer) X(SDL_DestroyRenderer) X(SDL_CreateTexture) X(SDL_DestroyTexture)                   \
  X(SDL_UpdateTexture) X(SDL_RenderSetLogicalSize) X(SDL_RenderClear) X(SDL_RenderCopy)                     \
  X(SDL_RenderPresent) X(SDL_SetRelativeMouseMode) X(SDL_StartTextInput) X(SDL_PollEvent) X(SDL_Delay)      \
  X(SDL_GetTicks)

namespace hub::pc::runner {

struct SdlFunctions {
#define HUBPC_SDL_POINTER(name) decltype(&::name) name = nullptr;
  HUBPC_SDL_FUNCTIONS(HUBPC_SDL_POINTER)
#undef HUBPC_SDL_POINTER
};

// Loads the library and its functions (once); false with a message when it cannot.
bool LoadSdl(std::string* error);
// The loaded functions; only after LoadSdl succeeded.
const SdlFunctions& Sdl();

}  // namespace hub::pc::runner

// The loader itself sees SDL's own names.
#ifndef HUBPC_SDL_LOADER
#define SDL_Init ::hub::pc::runner::Sdl().SDL_Init
#define SDL_Quit ::hub::pc::runner::Sdl().SDL_Quit
#define SDL_GetError ::hub::pc::runner::Sdl().SDL_GetError
#define SDL_CreateWindow ::hub::pc::runner::Sdl().SDL_CreateWindow
#define SDL_DestroyWindow ::hub::pc::runner::Sdl().SDL_DestroyWindow
#define SDL_SetWindowTitle ::hub::pc::runner::Sdl().SDL_SetWindowTitle
#define SDL_CreateRenderer ::hub::pc::runner::Sdl().SDL_CreateRenderer
#define SDL_DestroyRenderer ::hub::pc::runner::Sdl().SDL_DestroyRenderer
#define SDL_CreateTexture ::hub::pc::runner::Sdl().SDL_CreateTexture
#define SDL_DestroyTexture ::hub::pc::runner::Sdl().SDL_DestroyTexture
#define SDL_UpdateTexture ::hub::pc::runner::Sdl().SDL_UpdateTexture
#define SDL_RenderSetLogicalSize ::hub::pc::runner::Sdl().SDL_RenderSetLogicalSize
#define SDL_RenderClear ::hub::pc::runner::Sdl().SDL_RenderClear
#define SDL_RenderCopy ::hub::pc::runner::Sdl().SDL_RenderCopy
#define SDL_RenderPresent ::hub::pc::runner::Sdl().SDL_RenderPresent
#define SDL_SetRelativeMouseMode ::hub::pc::runner::Sdl().SDL_SetRelativeMouseMode
#define SDL_StartTextInput ::hub::pc::runner::Sdl().SDL_StartTextInput
#define SDL_PollEvent ::hub::pc::runner::Sdl().SDL_PollEvent
#define SDL_Delay ::hub::pc::runner::Sdl().SDL_Delay
#define SDL_GetTicks ::hub::pc::runner::Sdl().SDL_GetTicks
#endif
