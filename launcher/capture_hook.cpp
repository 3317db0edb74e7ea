#include "launcher/capture_hook.h"

#include <cstdio>
#include <cstring>

#include "launcher/messages.h"
#include "launcher/resident_data.h"
#include "lib/shared_area.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::launcher {

using pc::FarPtr;
using pc::Regs;

namespace {

// Display driver slots of the box.
enum BoxSlot : unsigned {
  kSlotGetScreenSize = 6,
  kSlotSetColor = 8,
  kSlotDrawLine = 28,
  kSlotDrawCountedText = 37,
  kSlotClearRectangle = 43,
};

constexpr uint16_t kBoxHeight = 43;
constexpr uint16_t kBoxMargin = 20;
constexpr uint16_t kBoxRows = 4;

void CallSlot(const ResidentData& d, unsigned slot, std::initializer_list<uint16_t> args) {
  const FarPtr table = d.boxSlotTable;
  const uint16_t entry = pc::Peek16(table + int(2 * slot));
  Regs r;
  pc::FarCall(FarPtr(table.seg, entry), r, args);
}

uint16_t Word(int v) { return uint16_t(int16_t(v)); }

void DrawBoxCharacter(uint16_t rs, uint8_t c) {
  ResidentData& d = ResidentAt(rs);
  d.countedText[0] = 1;
  d.countedText[1] = c;
  const FarPtr text = HUB_RESIDENT_FIELD(rs, countedText);
  CallSlot(d, kSlotDrawCountedText, {text.seg, text.off, Word(8 * d.boxColumn), Word(d.boxTop + 10 * d.boxRow)});
}

// Drops the oldest line, clears the inside of the box and draws the buffer
// again from the first row. A line that filled all 76 columns carries the
// line feed that ended it; that line feed does not move down a second time.
void ScrollBox(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  const char* lf = static_cast<const char*>(std::memchr(d.boxText, '\n', d.boxFill));
  const uint16_t drop = lf ? uint16_t(lf - d.boxText + 1) : d.boxFill;
  std::memmove(d.boxText, d.boxText + drop, d.boxFill - drop);
  d.boxFill = uint16_t(d.boxFill - drop);
  CallSlot(d, kSlotClearRectangle, {1, Word(d.boxTop + 1), Word(d.boxRight - 1), Word(d.boxBottom - 1)});
  d.boxRow = 1;
  d.boxColumn = 0;
  bool wrapped = false;
  for (uint16_t i = 0; i < d.boxFill; ++i) {
    const uint8_t c = uint8_t(d.boxText[i]);
    if (c == '\n') {
      if (!wrapped) ++d.boxRow;
      d.boxColumn = 0;
      wrapped = false;
      continue;
    }
    wrapped = false;
    ++d.boxColumn;
    DrawBoxCharacter(rs, c);
    if (d.boxColumn >= kBoxColumns) {
      ++d.boxRow;
      d.boxColumn = 0;
      wrapped = true;
    }
  }
}

void AppendBoxText(ResidentData& d, uint8_t c) {
  if (d.boxFill < kBoxTextSize) d.boxText[d.boxFill++] = char(c);
}

// Writes count bytes at buffer to the capture file through the handler that
// INT 21h pointed at before the hook; a failure sets captureWriteError.
bool WriteCapture(uint16_t rs, FarPtr buffer, uint16_t count, uint16_t* taken, uint16_t* error) {
  ResidentData& d = ResidentAt(rs);
  if (const uint16_t err = pc::DosWriteThrough(d.previousInt21, d.captureHandle, buffer, count, taken)) {
    lib::SharedAreaAt(d.areaSegment).captureWriteError = 1;
    d.savedError = err;
    *error = err;
    return false;
  }
  return true;
}

void ReturnError(Regs& r, uint16_t error) {
  r.ax = error;
  r.set_carry(true);
}

// One character of 02h, 06h or the echo of 01h.
bool CaptureCharacter(uint16_t rs, uint8_t c, bool toFile, uint16_t* error) {
  ResidentData& d = ResidentAt(rs);
  if (d.captureMode == kCaptureBox) BoxCharacter(rs, c);
  if (!toFile) return true;
  d.captureChar = c;
  uint16_t taken = 0;
  return WriteCapture(rs, HUB_RESIDENT_FIELD(rs, captureChar), 1, &taken, error);
}

void CaptureHookGate(pc::GateCall& c) {
  Regs& r = c.regs;
  const uint16_t rs = c.cs;
  ResidentData& d = ResidentAt(rs);
  const FarPtr previous = d.previousInt21;
  if (d.captureMode == kCapturePassThrough) return pc::CallHandler(previous, r);
  const bool box = d.captureMode == kCaptureBox;
  const bool fileOk = lib::SharedAreaAt(d.areaSegment).captureWriteError == 0;
  uint16_t error = 0;
  switch (r.ah()) {
    case 0x40: {
      if (!fileOk || (r.bx != 1 && r.bx != 2)) break;
      const FarPtr buffer(r.ds, r.dx);
      if (box) {
        for (uint16_t i = 0; i < r.cx; ++i) BoxCharacter(rs, pc::Peek8(buffer + int(i)));
      }
      uint16_t taken = 0;
      bool ok = true;
      if (r.cx == 1 && pc::Peek8(buffer) == '\r') {
        taken = 1;
      } else if (r.cx == 1 && pc::Peek8(buffer) == '\n') {
        ok = WriteCapture(rs, HUB_RESIDENT_FIELD(rs, crlf), 2, &taken, &error);
        taken = 1;
      } else {
        ok = WriteCapture(rs, buffer, r.cx, &taken, &error);
      }
      if (!ok) return ReturnError(r, error);
      r.ax = taken;
      r.set_carry(false);
      return;
    }
    case 0x09: {
      if (!fileOk) break;
      const FarPtr text(r.ds, r.dx);
      uint16_t n = 0;
      while (n < 0xFFFF && pc::Peek8(text + int(n)) != '$') ++n;
      if (box) {
        for (uint16_t i = 0; i < n; ++i) BoxCharacter(rs, pc::Peek8(text + int(i)));
      }
      uint16_t taken = 0;
      if (n && !WriteCapture(rs, text, n, &taken, &error)) return ReturnError(r, error);
      r.set_al('$');
      r.set_carry(false);
      return;
    }
    case 0x06:
      if (r.dl() == 0xFF) break;
      [[fallthrough]];
    case 0x02:
      if (!fileOk) break;
      if (!CaptureCharacter(rs, r.dl(), true, &error)) return ReturnError(r, error);
      r.set_al(r.dl());
      r.set_carry(false);
      return;
    case 0x01: {
      pc::CallHandler(previous, r);
      if (!r.carry()) CaptureCharacter(rs, r.al(), fileOk, &error);
      return;
    }
    default:
      break;
  }
  pc::CallHandler(previous, r);
}

}  // namespace

HUB_GATE(pc::kGateLauncherCaptureHook, CaptureHookGate)

void BoxCharacter(uint16_t rs, uint8_t c) {
  ResidentData& d = ResidentAt(rs);
  if (c == '\r' || d.boxSlotTable.null()) return;
  AppendBoxText(d, c);
  if (c == '\n') return ScrollBox(rs);
  ++d.boxColumn;
  if (d.boxColumn >= kBoxColumns) {
    AppendBoxText(d, '\n');
    return ScrollBox(rs);
  }
  DrawBoxCharacter(rs, c);
}

uint16_t RedirectIO(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  d.captureMode = d.chain.captureMode;
  lib::SharedAreaAt(d.areaSegment).captureWriteError = 0;
  uint16_t handle = 0;
  if (uint16_t err = pc::DosCreate(HUB_RESIDENT_FIELD(rs, chain.captureName), &handle)) return err;
  d.captureHandle = handle;
  d.previousInt21 = pc::GetVector(0x21);
  return 0;
}

void InstallCaptureHook(uint16_t rs) { pc::SetVector(0x21, FarPtr(rs, kCaptureHookGateOffset)); }

uint16_t UnRedirectIO(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  pc::SetVector(0x21, d.previousInt21);
  return pc::DosClose(d.captureHandle);
}

void BoxMessage(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  if (d.captureMode == kCaptureBox) {
    d.boxSlotTable = lib::SharedAreaAt(d.areaSegment).driverSlotTable;
    if (!d.boxSlotTable.null()) {
      const FarPtr maxX = HUB_RESIDENT_FIELD(rs, screenMaxX);
      const FarPtr maxY = HUB_RESIDENT_FIELD(rs, screenMaxY);
      CallSlot(d, kSlotGetScreenSize, {maxX.seg, maxX.off, maxY.seg, maxY.off});
      d.boxRight = int16_t(d.screenMaxX - kBoxMargin);
      d.boxBottom = int16_t(d.screenMaxY - kBoxMargin);
      d.boxTop = int16_t(d.boxBottom - kBoxHeight);
      const uint16_t top = Word(d.boxTop), right = Word(d.boxRight), bottom = Word(d.boxBottom);
      CallSlot(d, kSlotClearRectangle, {0, top, right, bottom});
      CallSlot(d, kSlotSetColor, {4});
      CallSlot(d, kSlotDrawLine, {0, top, right, top});
      CallSlot(d, kSlotDrawLine, {right, top, right, bottom});
      CallSlot(d, kSlotDrawLine, {right, bottom, 0, bottom});
      CallSlot(d, kSlotDrawLine, {0, bottom, 0, top});
      CallSlot(d, kSlotSetColor, {15});
    }
    std::memset(d.boxText, '\n', kBoxRows - 1);
    d.boxFill = kBoxRows - 1;
    d.boxRow = kBoxRows;
    d.boxColumn = 0;
  }
  const std::string rule = "\r\n" + std::string(39, '-') + "\r\n";
  const std::string path = lib::FieldText(d.pathBuffer);
  const std::string params(reinterpret_cast<const char*>(d.commandTail + 1), d.commandTail[0]);
  const std::string banner = rule + "Loading: " + path + "\r\nWith Parameters: " + params + rule;
  // Written with the handler before the hook, so the hook does not see it.
  pc::Scratch buf(banner.size());
  std::memcpy(buf.host(), banner.data(), banner.size());
  uint16_t done = 0;
  pc::DosWriteThrough(d.previousInt21, d.captureHandle, buf.ptr(), uint16_t(banner.size()), &done);
}

void FailRedirection(uint16_t error) {
  char code[16];
  std::snprintf(code, sizeof code, "%02u", unsigned(error));
  FailWith(std::string("ERROR: Some Step in Attempting Redirection Failed.\r\nDOS Error Code was: ") + code +
               "\r\nHUB Exiting with same return code.",
           uint8_t(error));
}

}  // namespace hub::launcher
