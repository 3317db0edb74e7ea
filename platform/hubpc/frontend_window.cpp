#include <map>
#include <string>

#include "platform/hubpc/frontend.h"
#include "platform/hubpc/sdl_loader.h"
#include "platform/hubpc/snapshot.h"
#include "platform/input/input_queue.h"
#include "platform/video/machine_video.h"

namespace hub::pc::runner {
namespace {

// Host keys by the names the PC keyboard knows.
const std::map<SDL_Keycode, const char*>& NamedKeys() {
  static const std::map<SDL_Keycode, const char*> keys = {
      {SDLK_RETURN, "Enter"},   {SDLK_ESCAPE, "Esc"},     {SDLK_BACKSPACE, "Backspace"}, {SDLK_TAB, "Tab"},
      {SDLK_SPACE, "Space"},    {SDLK_F1, "F1"},          {SDLK_F2, "F2"},               {SDLK_F3, "F3"},
      {SDLK_F4, "F4"},          {SDLK_F5, "F5"},          {SDLK_F6, "F6"},               {SDLK_F7, "F7"},
      {SDLK_F8, "F8"},          {SDLK_F9, "F9"},          {SDLK_F10, "F10"},             {SDLK_F11, "F11"},
      {SDLK_F12, "F12"},        {SDLK_INSERT, "Ins"},     {SDLK_DELETE, "Del"},          {SDLK_HOME, "Home"},
      {SDLK_END, "End"},        {SDLK_PAGEUP, "PgUp"},    {SDLK_PAGEDOWN, "PgDn"},       {SDLK_UP, "Up"},
      {SDLK_DOWN, "Down"},      {SDLK_LEFT, "Left"},      {SDLK_RIGHT, "Right"},         {SDLK_KP_ENTER, "KeypadEnter"},
      {SDLK_KP_0, "Keypad0"},   {SDLK_KP_1, "Keypad1"},   {SDLK_KP_2, "Keypad2"},        {SDLK_KP_3, "Keypad3"},
      {SDLK_KP_4, "Keypad4"},   {SDLK_KP_5, "Keypad5"},   {SDLK_KP_6, "Keypad6"},        {SDLK_KP_7, "Keypad7"},
      {SDLK_KP_8, "Keypad8"},   {SDLK_KP_9, "Keypad9"},   {SDLK_KP_PERIOD, "Keypad."},   {SDLK_KP_MULTIPLY, "Keypad*"},
      {SDLK_KP_DIVIDE, "Keypad/"}, {SDLK_KP_MINUS, "Keypad-"}, {SDLK_KP_PLUS, "Keypad+"}, {SDLK_PRINTSCREEN, "PrtSc"},
      {SDLK_PAUSE, "Ctrl-Break"},
  };
  return keys;
}

std::string Prefixes(uint16_t mod) {
  std::string p;
  if (mod & KMOD_ALT) p += "Alt-";
  if (mod & KMOD_CTRL) p += "Ctrl-";
  if (mod & KMOD_SHIFT) p += "Shift-";
  return p;
}

// A key press as a PC key stroke; printable keys without Ctrl or Alt come as text.
void SendKey(const SDL_KeyboardEvent& e) {
  const SDL_Keycode sym = e.keysym.sym;
  const uint16_t mod = e.keysym.mod;
  std::string name;
  auto it = NamedKeys().find(sym);
  if (it != NamedKeys().end()) {
    name = (sym == SDLK_PAUSE && (mod & KMOD_CTRL)) ? "Ctrl-Break" : Prefixes(mod) + it->second;
    if (sym == SDLK_PAUSE && !(mod & KMOD_CTRL)) return;
  } else if (sym >= 0x20 && sym < 0x7F && (mod & (KMOD_CTRL | KMOD_ALT))) {
    name = Prefixes(uint16_t(mod & ~KMOD_SHIFT)) + char(sym);
  } else {
    return;  // typed characters arrive as text input
  }
  if (std::optional<input::KeyStroke> k = input::KeyFromName(name)) input::PushKey(*k);
}

void SendText(const char* utf8) {
  for (const char* p = utf8; *p; ++p) {
    uint8_t c = uint8_t(*p);
    if (c >= 0x80) continue;  // only the US layout's characters
    if (std::optional<input::KeyStroke> k = input::KeyFromChar(c)) input::PushKey(*k);
  }
}

}  // namespace

bool RunWindow(const std::atomic<bool>& programDone, std::atomic<bool>& closed, const std::string& snapshotDir,
               std::string* error) {
  if (!LoadSdl(error)) return false;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_Window* win = SDL_CreateWindow("HUB", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                     SDL_WINDOW_RESIZABLE);
  SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
  if (!ren) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    if (win) SDL_DestroyWindow(win);
    SDL_Quit();
    return false;
  }
  SDL_SetRelativeMouseMode(SDL_TRUE);
  SDL_StartTextInput();
  SDL_Texture* tex = nullptr;
  int texW = 0, texH = 0;
  uint8_t buttons = 0;
  // The title names a snapshot just saved until this tick.
  constexpr Uint32 kTitleNoteMs = 4000;
  Uint32 titleNoteUntil = 0;
  video::Frame frame;
  while (!programDone) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          closed = true;
          break;
        case SDL_KEYDOWN:
          if ((e.key.keysym.mod & KMOD_CTRL) && (e.key.keysym.mod & KMOD_ALT) && e.key.keysym.sym == SDLK_p) {
            std::string path, why;
            std::string note = TakeNumberedSnapshot(snapshotDir, &path, &why)
                                   ? "saved " + path.substr(path.find_last_of('/') + 1)
                                   : "no snapshot: " + why;
            SDL_SetWindowTitle(win, ("HUB - " + note).c_str());
            titleNoteUntil = SDL_GetTicks() + kTitleNoteMs;
          } else {
            SendKey(e.key);
          }
          break;
        case SDL_TEXTINPUT:
          SendText(e.text.text);
          break;
        case SDL_MOUSEMOTION:
          input::PushMouseMotion(int16_t(e.motion.xrel), int16_t(e.motion.yrel));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          uint8_t bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 4;
          buttons = e.type == SDL_MOUSEBUTTONDOWN ? uint8_t(buttons | bit) : uint8_t(buttons & ~bit);
          input::PushMouseButtons(buttons);
          break;
        }
        default:
          break;
      }
    }
    if (closed) break;
    if (titleNoteUntil && SDL_TICKS_PASSED(SDL_GetTicks(), titleNoteUntil)) {
      SDL_SetWindowTitle(win, "HUB");
      titleNoteUntil = 0;
    }
    video::RenderMachineFrame(frame);
    if (frame.width > 0 && frame.height > 0) {
      if (!tex || texW != frame.width || texH != frame.height) {
        if (tex) SDL_DestroyTexture(tex);
        tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
        texW = frame.width;
        texH = frame.height;
        // The PC's screen is 4:3 whatever its pixel count.
        SDL_RenderSetLogicalSize(ren, texW, texW * 3 / 4);
      }
      SDL_UpdateTexture(tex, nullptr, frame.rgb.data(), frame.width * 3);
      SDL_RenderClear(ren);
      SDL_RenderCopy(ren, tex, nullptr, nullptr);
      SDL_RenderPresent(ren);
    }
    SDL_Delay(16);
  }
  if (tex) SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return true;
}

}  // namespace hub::pc::runner
