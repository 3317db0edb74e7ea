// The drawing slots the toolkit calls, through the program's jump table
// (the driver interface of the library), with their arguments in push order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "lib/driver_interface.h"
#include "platform/machine/farptr.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::ui::slots {

using lib::DriverSlot;

// The wrappers below all end here. The words go to the slot in the order listed, and AX comes
// back, though the wrappers in this header discard it.
inline uint16_t Call(DriverSlot slot, std::initializer_list<uint16_t> args = {}) {
  pc::Regs r;
  lib::CallDriverSlot(slot, r, args);
  return r.ax;
}
// Passes a signed coordinate as a 16-bit word in two's complement: -1 becomes 0xFFFF. Values
// outside the 16-bit range keep just their low 16 bits.
inline uint16_t W(int v) { return uint16_t(int16_t(v)); }

inline void SetColor(uint8_t colour) { Call(DriverSlot::SetColor, {colour}); }
inline void SetScale(uint16_t n) { Call(DriverSlot::SetScale, {n}); }
inline void SetClipWindow(int x1, int y1, int x2, int y2) {
  Call(DriverSlot::SetClipWindow, {W(x1), W(y1), W(x2), W(y2)});
}
inline void SetOrigin(int x, int y) { Call(DriverSlot::SetOrigin, {W(x), W(y)}); }
inline void SetPointer(bool show, int x, int y) { Call(DriverSlot::SetPointer, {uint16_t(show ? 1 : 0), W(x), W(y)}); }
inline void SaveDrawingState() { Call(DriverSlot::SaveDrawingState); }
inline void RestoreDrawingState() { Call(DriverSlot::RestoreDrawingState); }
inline void DrawLine(int x1, int y1, int x2, int y2) { Call(DriverSlot::DrawLine, {W(x1), W(y1), W(x2), W(y2)}); }
inline void DrawBusLine(int x1, int y1, int x2, int y2) {
  Call(DriverSlot::DrawBusLine, {W(x1), W(y1), W(x2), W(y2)});
}
inline void MoveTo(int x, int y) { Call(DriverSlot::MoveTo, {W(x), W(y)}); }
inline void DrawOval(int x, int y, int rx, int ry, bool filled) {
  Call(DriverSlot::DrawOval, {W(x), W(y), W(rx), W(ry), uint16_t(filled ? 1 : 0)});
}
// A far pointer takes two argument words, segment first and then offset.
inline void DrawCountedText(pc::FarPtr text, int x, int y) {
  Call(DriverSlot::DrawCountedText, {text.seg, text.off, W(x), W(y)});
}
inline void DrawCountedTextRel(pc::FarPtr text, int dx, int dy) {
  Call(DriverSlot::DrawCountedTextRel, {text.seg, text.off, W(dx), W(dy)});
}
// Both corners belong to the area: the colour row clears a 15-pixel cell by passing x and x + 14.
inline void ClearRectangle(int x1, int y1, int x2, int y2) {
  Call(DriverSlot::ClearRectangle, {W(x1), W(y1), W(x2), W(y2)});
}
inline void FillRectangle(int x1, int y1, int x2, int y2) {
  Call(DriverSlot::FillRectangle, {W(x1), W(y1), W(x2), W(y2)});
}
inline void InvertRectangle(int x1, int y1, int x2, int y2) {
  Call(DriverSlot::InvertRectangle, {W(x1), W(y1), W(x2), W(y2)});
}
// Opens graphics again after a program ran in text mode: no band buffer,
// the slot's two result variables in scratch memory.
inline void OpenGraphics(uint16_t maxScale = 1) {
  // One block serves both variables, a word at offset 0 and a byte at offset 2, so the two far
  // pointers share a segment. The values are zeroed before the call and not read back.
  pc::Scratch vars(4);
  pc::Poke16(vars.ptr(), 0);
  pc::Poke8(vars.ptr() + 2, 0);
  Call(DriverSlot::OpenGraphics, {vars.ptr().seg, vars.ptr().off, maxScale, vars.ptr().seg, uint16_t(vars.ptr().off + 2)});
}
inline void SetNormalMode() { Call(DriverSlot::SetNormalMode); }
inline void SetXorMode() { Call(DriverSlot::SetXorMode); }
inline void SaveScreenArea(int x1, int y1, int x2, int y2) {
  Call(DriverSlot::SaveScreenArea, {W(x1), W(y1), W(x2), W(y2)});
}
inline void RestoreScreenArea() { Call(DriverSlot::RestoreScreenArea); }
// A 16-pixel-wide bitmap of `rows` rows at (x, y), through the transfer area.
template <size_t N>
inline void DrawWordBitmap(const uint16_t (&rows)[N], int x, int y) {
  // Two bytes for each row, so a 15-row ring takes 30. The block has to stay allocated until the
  // slot has returned, as the slot receives its address.
  pc::Scratch bitmap(2 * N);
  for (size_t r = 0; r < N; ++r) {
    // The high byte goes first so that bit 15 becomes the leftmost pixel: 0x07C0 is stored as 07
    // C0. Poke16 would store the low byte first and swap the two halves of the row.
    bitmap.host()[2 * r] = uint8_t(rows[r] >> 8);
    bitmap.host()[2 * r + 1] = uint8_t(rows[r]);
  }
  // The bitmap call carries no coordinates, so the position must be set just before it.
  MoveTo(x, y);
  Call(DriverSlot::DrawBitmap, {bitmap.ptr().seg, bitmap.ptr().off, uint16_t(N), 2, 0, 0, 0, 0, 0});
}

// GetScreenSize(in-out maxX, in-out maxY) through two words of the transfer area.
inline void GetScreenSize(int16_t& maxX, int16_t& maxY) {
  // The caller's values are copied in first because the parameters are in-out, and both words are
  // read back after the call as signed numbers.
  pc::Scratch words(4);
  pc::Poke16(words.ptr(), uint16_t(maxX));
  pc::Poke16(words.ptr() + 2, uint16_t(maxY));
  Call(DriverSlot::GetScreenSize, {words.ptr().seg, words.ptr().off, words.ptr().seg, uint16_t(words.ptr().off + 2)});
  maxX = int16_t(pc::Peek16(words.ptr()));
  maxY = int16_t(pc::Peek16(words.ptr() + 2));
}

}  // namespace hub::ui::slots
