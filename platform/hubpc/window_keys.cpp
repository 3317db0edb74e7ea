#include "platform/hubpc/window_keys.h"

#include <SDL2/SDL_keycode.h>

#include <map>
#include <optional>
#include <string>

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
  };
  return keys;
}

// The keypad keys that Num Lock turns into digits and the point.
bool NumLockKey(SDL_Keycode sym) { return (sym >= SDLK_KP_1 && sym <= SDLK_KP_0) || sym == SDLK_KP_PERIOD; }

std::string Prefixes(uint16_t mod) {
  std::string p;
  if (mod & KMOD_ALT) p += "Alt-";
  if (mod & KMOD_CTRL) p += "Ctrl-";
  if (mod & KMOD_SHIFT) p += "Shift-";
  return p;
}

std::optional<input::KeyStroke> StrokeOf(SDL_Keycode sym, uint16_t mod) {
  if (sym == SDLK_PAUSE) {
    if (!(mod & KMOD_CTRL)) return std::nullopt;
    return input::KeyFromName("Ctrl-Break");
  }
  auto it = NamedKeys().find(sym);
  if (it != NamedKeys().end()) {
    if (!NumLockKey(sym)) return input::KeyFromName(Prefixes(mod) + it->second);
    // With Num Lock the keypad gives its digits as Shift does without it
    // (and Shift then gives the cursor keys); the shift flags stay the real ones.
    const bool digits = bool(mod & KMOD_NUM) != bool(mod & KMOD_SHIFT);
    std::optional<input::KeyStroke> k =
        input::KeyFromName(Prefixes(uint16_t(mod & ~KMOD_SHIFT)) + (digits ? "Shift-" : "") + it->second);
    if (k) k->shift = uint8_t((k->shift & ~(input::kShiftLeft | input::kShiftRight)) |
                              ((mod & KMOD_SHIFT) ? input::kShiftLeft : 0));
    return k;
  }
  if (sym >= 0x20 && sym < 0x7F && (mod & (KMOD_CTRL | KMOD_ALT)))
    return input::KeyFromName(Prefixes(uint16_t(mod & ~KMOD_SHIFT)) + char(sym));
  return std::nullopt;  // a character: it comes as text input
}

}  // namespace

std::vector<input::KeyStroke> WindowKeys::KeyDown(int32_t sym, uint16_t mod) {
  std::optional<input::KeyStroke> k = StrokeOf(sym, mod);
  pressTyped_ = k.has_value();
  if (!k) return {};
  return {*k};
}

void WindowKeys::KeyUp() { pressTyped_ = false; }

std::vector<input::KeyStroke> WindowKeys::Text(std::string_view utf8) {
  if (pressTyped_) {
    pressTyped_ = false;
    return {};
  }
  std::vector<input::KeyStroke> strokes;
  for (char ch : utf8) {
    const uint8_t c = uint8_t(ch);
    if (c >= 0x80) continue;
    if (std::optional<input::KeyStroke> k = input::KeyFromChar(c)) strokes.push_back(*k);
  }
  return strokes;
}

}  // namespace hub::pc::runner
