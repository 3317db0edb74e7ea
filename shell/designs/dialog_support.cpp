/*
 * Draws the frame of a design dialog and keeps its data in machine memory. A caller takes the
 * rectangle, opens the scope, makes its objects from texts and sets held in a DialogData, draws,
 * and closes. The rectangle and title stay in one shared record that the redraw callback reads, so
 * one such dialog can be open at a time.
 */
#include "shell/designs/dialog_support.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "shell/designs/design_paths.h"
#include "ui/alert_boxes.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/ui_colours.h"

namespace hub::shell {

namespace {
// Only the title's pointer is kept, so its text must stay in place until the dialog is closed.
struct Open {
  DialogRect rect;
  FarPtr title;
} gOpen;

void RedrawDialog(bool erase) {
  const DialogRect& r = gOpen.rect;
  if (erase) ui::slots::ClearRectangle(r.x1, r.y1, r.x2, r.y2);
  ui::slots::SetColor(ui::BoxFrameColour);
  ui::DrawFrame(r.x1, r.y1, r.x2, r.y2);
  ui::DrawFrame(int16_t(r.x1 + 1), int16_t(r.y1 + 1), int16_t(r.x2 - 1), int16_t(r.y2 - 1));
  ui::slots::SetColor(ui::TextColour);
  ui::slots::DrawCountedText(gOpen.title, r.x1 + 268, r.y1 + 10);
}
}  // namespace

DialogRect DesignDialogRect() {
  int16_t maxX = 0, maxY = 0;
  ui::slots::GetScreenSize(maxX, maxY);
  if (maxX + 1 < 640 || maxY + 1 < 350) return DialogRect{48, 35, 591, 314};
  DialogRect r{0, 0, 543, 279};
  ui::CentreAlertBox(r.x1, r.y1, r.x2, r.y2);
  return r;
}

void OpenDesignDialog(const DialogRect& rect, FarPtr title) {
  gOpen = Open{rect, title};
  ui::OpenDialogScope(RedrawDialog);
}

void DrawDesignDialog() {
  const DialogRect& r = gOpen.rect;
  ui::RedrawTopScope(r.x1, r.y1, r.x2, r.y2, true);
}

void CloseDesignDialog() {
  const DialogRect r = gOpen.rect;
  ui::CloseDialogScope();
  // With the dialog's scope gone, the top scope is the one beneath it; the redraw reaches 4 pixels
  // past the right and bottom edges.
  ui::RedrawTopScope(r.x1, r.y1, int16_t(r.x2 + 4), int16_t(r.y2 + 4), true);
}

DialogData::DialogData(uint16_t bytes) : area_(std::make_unique<pc::Scratch>(bytes)) {
  std::memset(area_->host(), 0, bytes);
}
// Defined here because pc::Scratch is an incomplete type in the header.
DialogData::~DialogData() = default;

// The area is cleared once, in the constructor, and no byte is handed out twice, so what is
// returned is still zero.
FarPtr DialogData::Bytes(uint16_t n) {
  if (used_ + n > area_->size()) throw std::length_error("dialog data area full");
  const FarPtr at = area_->ptr() + used_;
  used_ = uint16_t(used_ + n);
  return at;
}

FarPtr DialogData::Counted(std::string_view text, uint8_t capacity) {
  const uint8_t n = uint8_t(std::min<size_t>(text.size(), 255));
  // Room for the longer of text and capacity, plus the length byte: an empty text with capacity 12
  // takes 13 bytes.
  const FarPtr at = Bytes(uint16_t(std::max<uint16_t>(n, capacity) + 1));
  SetCountedText(at, text, std::max<uint8_t>(n, capacity));
  return at;
}

namespace {
FarPtr CharSet(DialogData& d, bool (*take)(char)) {
  const FarPtr set = d.Bytes(32);
  // Character c is bit c % 8 of byte c / 8, so 'A' (65) is bit 1 of byte 8. Character 0 is never
  // tried.
  for (int c = 1; c < 256; ++c)
    if (take(char(c))) pc::Poke8(set + c / 8, uint8_t(pc::Peek8(set + c / 8) | (1 << (c % 8))));
  return set;
}
}  // namespace

FarPtr DialogData::DesignNameChars() { return CharSet(*this, IsDesignNameChar); }
FarPtr DialogData::PathChars() {
  return CharSet(*this, [](char c) { return IsDesignNameChar(c) || c == '.' || c == '\\' || c == ':'; });
}

std::string CountedText(FarPtr counted) {
  std::string s(pc::Peek8(counted), '\0');
  pc::CopyFromReal(s.data(), counted + 1, s.size());
  return s;
}

void SetCountedText(FarPtr counted, std::string_view text, uint8_t capacity) {
  const uint8_t n = uint8_t(std::min<size_t>(text.size(), capacity));
  pc::Poke8(counted, n);
  pc::CopyToReal(counted + 1, text.data(), n);
}

}  // namespace hub::shell
