// The window's key translation: SDL's key and text events as SDL sends them
// for each key, and the BIOS key words that reach the program.
#include "platform/hubpc/window_keys.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hub::pc::runner {
namespace {

struct Event {
  enum Kind { Down, Up, Text } kind;
  int32_t sym = 0;
  uint16_t mod = 0;
  const char* text = "";
};

Event Press(int32_t sym, uint16_t mod = KMOD_NONE) { return {Event::Down, sym, mod}; }
Event Release(int32_t sym) { return {Event::Up, sym}; }
Event Typed(const char* text) { return {Event::Text, 0, 0, text}; }

std::vector<uint16_t> Words(const std::vector<Event>& events) {
  WindowKeys keys;
  std::vector<uint16_t> words;
  for (const Event& e : events) {
    std::vector<input::KeyStroke> got;
    if (e.kind == Event::Down) got = keys.KeyDown(e.sym, e.mod);
    if (e.kind == Event::Up) keys.KeyUp();
    if (e.kind == Event::Text) got = keys.Text(e.text);
    for (const input::KeyStroke& k : got) words.push_back(k.word);
  }
  return words;
}

TEST(WindowKeys, EachKeyIsTypedOnce) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::vector<uint16_t> words;
  } cases[] = {
      {"echo a b",
       {Press('e'), Typed("e"), Release('e'), Press('c'), Typed("c"), Release('c'), Press('h'), Typed("h"),
        Release('h'), Press('o'), Typed("o"), Release('o'), Press(SDLK_SPACE), Typed(" "), Release(SDLK_SPACE),
        Press('a'), Typed("a"), Release('a'), Press(SDLK_SPACE), Typed(" "), Release(SDLK_SPACE), Press('b'),
        Typed("b"), Release('b')},
       {0x1265, 0x2E63, 0x2368, 0x186F, 0x3920, 0x1E61, 0x3920, 0x3062}},
      {"Shift-a and Shift-1 come by their text",
       {Press('a', KMOD_LSHIFT), Typed("A"), Press('1', KMOD_LSHIFT), Typed("!")},
       {0x1E41, 0x0221}},
      {"Space repeated while held", {Press(SDLK_SPACE), Typed(" "), Press(SDLK_SPACE), Typed(" ")}, {0x3920, 0x3920}},
      {"Shift-Space", {Press(SDLK_SPACE, KMOD_LSHIFT), Typed(" ")}, {0x3920}},
      {"keys without text", {Press(SDLK_RETURN), Press(SDLK_F1), Press(SDLK_UP), Press(SDLK_ESCAPE)},
       {0x1C0D, 0x3B00, 0x48E0, 0x011B}},
      {"a key without text does not swallow the next character",
       {Press(SDLK_F1), Press('x'), Typed("x"), Press(SDLK_LEFT), Release(SDLK_LEFT), Typed("y")},
       {0x3B00, 0x2D78, 0x4BE0, 0x1579}},
      {"Ctrl and Alt combinations, with or without text",
       {Press('c', KMOD_LCTRL), Press('x', KMOD_LALT), Typed("x"), Press('f', KMOD_LALT | KMOD_LSHIFT), Typed("F")},
       {0x2E03, 0x2D00, 0x2100}},
      {"the keypad's grey keys give their text once",
       {Press(SDLK_KP_MULTIPLY), Typed("*"), Press(SDLK_KP_MINUS), Typed("-"), Press(SDLK_KP_PLUS), Typed("+"),
        Press(SDLK_KP_DIVIDE), Typed("/")},
       {0x372A, 0x4A2D, 0x4E2B, 0xE02F}},
      {"keypad digits with Num Lock",
       {Press(SDLK_KP_7, KMOD_NUM), Typed("7"), Press(SDLK_KP_PERIOD, KMOD_NUM), Typed(".")},
       {0x4737, 0x532E}},
      {"keypad without Num Lock, and with Num Lock and Shift",
       {Press(SDLK_KP_7), Press(SDLK_KP_0, KMOD_NUM | KMOD_LSHIFT)}, {0x4700, 0x5200}},
      {"Pause alone is nothing", {Press(SDLK_PAUSE)}, {}},
      {"text of several characters, and characters beyond ASCII", {Typed("ok"), Typed("\xC3\xA9!")},
       {0x186F, 0x256B, 0x0221}},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.events), c.words) << c.what;
}

TEST(WindowKeys, ShiftFlagsAreTheHeldKeys) {
  WindowKeys keys;
  std::vector<input::KeyStroke> digit = keys.KeyDown(SDLK_KP_1, KMOD_NUM);
  ASSERT_EQ(digit.size(), 1u);
  EXPECT_EQ(digit[0].shift, 0);
  std::vector<input::KeyStroke> end = keys.KeyDown(SDLK_KP_1, KMOD_NUM | KMOD_LSHIFT);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].word, 0x4F00);
  EXPECT_EQ(end[0].shift, input::kShiftLeft);
  std::vector<input::KeyStroke> brk = keys.KeyDown(SDLK_PAUSE, KMOD_LCTRL);
  ASSERT_EQ(brk.size(), 1u);
  EXPECT_EQ(brk[0].action, input::KeyAction::Break);
}

}  // namespace
}  // namespace hub::pc::runner
