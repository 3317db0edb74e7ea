#include "platform/input/mouse.h"

#include <algorithm>

#include "platform/input/input_queue.h"
#include "platform/input/input_state.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::pc::input {
namespace {

constexpr FarPtr kBdaMode(0x40, 0x49);
constexpr FarPtr kBdaColumns(0x40, 0x4A);
constexpr FarPtr kBdaPageStart(0x40, 0x4E);
constexpr FarPtr kBdaRows(0x40, 0x84);

MouseState& Mouse() { return Input().mouse; }

uint8_t VideoMode() { return Peek8(kBdaMode) & 0x7F; }
bool TextMode() {
  uint8_t m = VideoMode();
  return m <= 3 || m == 7;
}
uint16_t Columns() {
  uint16_t c = Peek16(kBdaColumns);
  return c == 40 ? 40 : 80;
}

// The virtual screen the driver maps the current mode to.
void ScreenSize(int* w, int* h) {
  *w = 640;
  switch (VideoMode()) {
    case 0x0F: case 0x10: *h = 350; break;
    case 0x11: case 0x12: *h = 480; break;
    default: *h = 200; break;
  }
}

void HideCursor(MouseState& m) {
  if (!m.cursorDrawn) return;
  uint8_t* cell = RealAt(m.cursorLinear, 2);
  cell[0] = uint8_t(m.cursorSaved);
  cell[1] = uint8_t(m.cursorSaved >> 8);
  m.cursorDrawn = 0;
}

// Puts the text cursor where it belongs: removed when hidden or in a graphics
// mode, moved when the pointer left its cell. The default screen and cursor
// masks (77FFh, 7700h) keep the character and invert the colours.
void UpdateCursor() {
  MouseState& m = Mouse();
  if (m.level < 0 || !TextMode()) return HideCursor(m);
  uint16_t cols = Columns();
  uint8_t rows = Peek8(kBdaRows) ? uint8_t(Peek8(kBdaRows) + 1) : 25;
  int col = std::clamp(m.x / (640 / cols), 0, cols - 1);
  int row = std::clamp(m.y / 8, 0, rows - 1);
  uint32_t base = VideoMode() == 7 ? 0xB0000 : 0xB8000;
  uint32_t linear = base + Peek16(kBdaPageStart) + uint32_t((row * cols + col) * 2);
  if (m.cursorDrawn && m.cursorLinear == linear) return;
  HideCursor(m);
  uint8_t* cell = RealAt(linear, 2);
  m.cursorSaved = uint16_t(cell[0] | (cell[1] << 8));
  cell[1] = uint8_t((cell[1] & 0x77) ^ 0x77);
  m.cursorLinear = linear;
  m.cursorDrawn = 1;
}

void ClampPosition(MouseState& m) {
  m.x = std::clamp<int32_t>(m.x, m.minX, m.maxX);
  m.y = std::clamp<int32_t>(m.y, m.minY, m.maxY);
}

// Moves the pointer by mickeys at the given ratio, keeping the remainder.
void Move(int32_t* pos, int32_t* rest, int16_t mickeys, uint16_t ratio) {
  *rest += int32_t(mickeys) * 8;
  int32_t pixels = *rest / ratio;
  *rest -= pixels * ratio;
  *pos += pixels;
}

// Reports one latched change per button, then the state as reported.
uint8_t PollButtons(MouseState& m) {
  for (int b = 0; b < kMouseButtons; ++b) {
    if (m.pending[b]) {
      m.reported ^= uint8_t(1 << b);
      --m.pending[b];
    }
  }
  return m.reported;
}

void SetLimits(int16_t* lo, int16_t* hi, uint16_t a, uint16_t b) {
  *lo = std::min(int16_t(a), int16_t(b));
  *hi = std::max(int16_t(a), int16_t(b));
}

void Int33Gate(GateCall& c) {
  Regs& r = c.regs;
  MouseState& m = Mouse();
  switch (r.ax) {
    case 0x0000:
      ResetMouse();
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 0x0001:
      if (m.level < 0) ++m.level;
      UpdateCursor();
      break;
    case 0x0002:
      --m.level;
      UpdateCursor();
      break;
    case 0x0003: {
      IdlePoll(IdleKind::Input);
      r.bx = PollButtons(m);
      // Text modes report the cell: coordinates in steps of the cell size.
      int cell = TextMode() ? 640 / Columns() : 1;
      r.cx = uint16_t(m.x / cell * cell);
      r.dx = uint16_t(TextMode() ? m.y / 8 * 8 : m.y);
      break;
    }
    case 0x0004:
      m.x = int16_t(r.cx);
      m.y = int16_t(r.dx);
      ClampPosition(m);
      UpdateCursor();
      break;
    case 0x0007:
      SetLimits(&m.minX, &m.maxX, r.cx, r.dx);
      ClampPosition(m);
      UpdateCursor();
      break;
    case 0x0008:
      SetLimits(&m.minY, &m.maxY, r.cx, r.dx);
      ClampPosition(m);
      UpdateCursor();
      break;
    case 0x000B:
      r.cx = uint16_t(m.mickeysX);
      r.dx = uint16_t(m.mickeysY);
      m.mickeysX = m.mickeysY = 0;
      break;
    case 0x000F:
      m.ratioX = r.cx ? r.cx : 1;
      m.ratioY = r.dx ? r.dx : 1;
      break;
    default:
      break;
  }
}
HUB_GATE(kGateInt33, Int33Gate)

}  // namespace

void ResetMouse() {
  MouseState& m = Mouse();
  HideCursor(m);
  int w = 0, h = 0;
  ScreenSize(&w, &h);
  uint8_t buttons = m.buttons;
  m = MouseState{};
  m.buttons = m.reported = buttons;
  m.minX = 0;
  m.maxX = int16_t(w - 1);
  m.minY = 0;
  m.maxY = int16_t(h - 1);
  m.x = w / 2;
  m.y = h / 2;
  m.ratioX = 8;
  m.ratioY = 16;
  m.level = -1;
}

void MouseMotion(int16_t dx, int16_t dy) {
  MouseState& m = Mouse();
  m.mickeysX = int16_t(m.mickeysX + dx);
  m.mickeysY = int16_t(m.mickeysY + dy);
  Move(&m.x, &m.restX, dx, m.ratioX);
  Move(&m.y, &m.restY, dy, m.ratioY);
  ClampPosition(m);
  UpdateCursor();
}

void MouseButtons(uint8_t buttons) {
  MouseState& m = Mouse();
  buttons &= 0x07;
  for (int b = 0; b < kMouseButtons; ++b) {
    if (((buttons ^ m.buttons) >> b) & 1) {
      // A very long run of clicks between polls keeps its parity, not its length.
      if (m.pending[b] >= 254) m.pending[b] = uint8_t(m.pending[b] - 2);
      ++m.pending[b];
    }
  }
  m.buttons = buttons;
}

}  // namespace hub::pc::input
