// PRNLOAD.EXE: the test loader of the printer formatters. It does what a
// printing program does: loads a formatter into a DOS block of its own, binds
// the 57 jump slots to it, opens the band buffer and, band by band, points
// the formatter at the band's part of the page, clears the band, replays a
// scene file through the jump table and appends the band to a page file of
// one bit per pixel; then it closes the formatter and binds the display
// driver again.
//
// Tail: FORMATTER DISPLAY SCENE PAGE ORIENTATION BYTESPERROW PAGEROWS BANDROWS
//   portrait (orientation 0): page rows are y, band windows
//     (0, y1)-(8 x bytesPerRow - 1, y2);
//   landscape: page rows are x, band windows (x1, 0)-(x2, 8 x bytesPerRow - 1).
// Exit codes: 0 done, 1 usage, 2 a file or the scene, 8 memory, other the
// loader's DOS error.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/display/testing/scene_file.h"
#include "lib/dos_services.h"
#include "lib/driver_entry_record.h"
#include "lib/driver_interface.h"
#include "lib/driver_loader.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"
#include "platform/runtime/program.h"

namespace {

constexpr uint16_t kOwnOffset = hub::lib::kLibraryAreaSize + hub::lib::kDriverInterfaceAreaSize;
constexpr uint16_t kRecordOffset = kOwnOffset;        // DriverEntryRecord
constexpr uint16_t kDisplayRecordOffset = kOwnOffset + 0x10;
constexpr uint16_t kVarsOffset = kOwnOffset + 0x20;   // buffer far pointer, status
constexpr uint16_t kNameOffset = kOwnOffset + 0x40;   // a NUL-terminated path
constexpr uint16_t kSceneOffset = kOwnOffset + 0x100;  // the scene's texts and bytes
constexpr uint16_t kSceneBytes = 0x1100;
constexpr uint16_t kDataSize = kSceneOffset + kSceneBytes;

using hub::pc::FarPtr;

FarPtr Own(uint16_t offset) { return hub::pc::ProgramData() + int(offset); }

void Line(const std::string& text) { hub::lib::WriteConsoleString(text + "\r\n"); }

std::string Hex(uint16_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v);
  return b;
}

FarPtr PutName(const std::string& path) {
  const std::string p = path.substr(0, 0xBF);
  hub::pc::CopyToReal(Own(kNameOffset), p.c_str(), p.size() + 1);
  return Own(kNameOffset);
}

// Loads an image into a block of its own; 0 when it cannot.
uint16_t LoadImage(const std::string& path, uint16_t recordOffset, uint16_t magic, uint8_t* error) {
  uint16_t block = 0;
  const uint16_t room = 0x800;
  if (hub::pc::DosAllocate(room, &block)) {
    *error = 8;
    return 0;
  }
  std::memset(hub::pc::RealAt(Own(recordOffset), 16), 0, 16);
  hub::lib::EntryRecordAt(Own(recordOffset)).magic = magic;
  uint16_t paragraphs = 0;
  hub::lib::LoadDriverImage(PutName(path), block, block, room, true, Own(recordOffset), true, *error, &paragraphs);
  if (*error) return 0;
  if (recordOffset == kRecordOffset) {
    const hub::lib::DriverEntryRecord& r = hub::lib::EntryRecordAt(Own(recordOffset));
    Line("kind " + std::to_string(r.kind) + " table " + Hex(r.slotTable.seg) + ":" + Hex(r.slotTable.off) +
         " AX " + std::to_string(paragraphs));
  }
  return block;
}

bool ReadFile(const std::string& path, std::string* text) {
  uint16_t handle = 0;
  if (hub::pc::DosOpen(path, 0, &handle)) return false;
  for (;;) {
    uint16_t done = 0;
    if (hub::pc::DosRead(handle, Own(kSceneOffset), kSceneBytes, &done)) break;
    if (!done) break;
    text->append(reinterpret_cast<const char*>(hub::pc::RealAt(Own(kSceneOffset), done)), done);
    if (text->size() > 0x40000) break;
  }
  hub::pc::DosClose(handle);
  return true;
}

void Slot(hub::lib::DriverSlot slot, const std::vector<uint16_t>& words) {
  hub::pc::Regs r;
  hub::lib::CallDriverSlot(slot, r, words.data(), unsigned(words.size()));
}

}  // namespace

HUBPC_PROGRAM(kDataSize)

int HubMain(int, char**) {
  hub::lib::InitDriverInterface();
  std::istringstream tail(hub::pc::dos::TailOf(hub::pc::ProgramPsp()));
  std::string formatter, display, scenePath, pagePath;
  unsigned orientation = 0, bytesPerRow = 0, pageRows = 0, bandRows = 0;
  if (!(tail >> formatter >> display >> scenePath >> pagePath >> orientation >> bytesPerRow >> pageRows >> bandRows) ||
      bytesPerRow == 0 || bytesPerRow > 0x1000 || bandRows == 0 || pageRows == 0 || pageRows > 0x7FFF) {
    Line("usage: PRNLOAD formatter display scene page orientation bytesPerRow pageRows bandRows");
    return 1;
  }
  std::string text, error;
  hub::display::testing::Scene scene;
  if (!ReadFile(scenePath, &text) || !hub::display::testing::ParseScene(text, &scene, &error)) {
    Line("cannot read the scene " + scenePath + (error.empty() ? "" : ": " + error));
    return 2;
  }

  uint8_t err = 0;
  const uint16_t displayBlock = LoadImage(display, kDisplayRecordOffset, hub::lib::kDriverMagicQuiet, &err);
  if (!displayBlock) return err;
  hub::lib::SetDisplayVector(hub::lib::EntryRecordAt(Own(kDisplayRecordOffset)).slotTable);
  hub::lib::SetDriverToDisplay();
  if (!LoadImage(formatter, kRecordOffset, hub::lib::kDriverMagicDialog, &err)) return err;
  hub::lib::SetPrinterVector(hub::lib::EntryRecordAt(Own(kRecordOffset)).slotTable);
  hub::lib::SetDriverToPrinter();

  using hub::lib::DriverSlot;
  const uint32_t bandBytes = uint32_t(bytesPerRow) * bandRows;
  if (bandBytes > 65520) return 8;
  uint16_t work = 0;
  if (hub::pc::DosAllocate(0x400, &work)) return 8;
  const FarPtr vars = Own(kVarsOffset);
  hub::pc::Regs r;
  hub::lib::CallDriverSlot(DriverSlot::OpenGraphics, r, {vars.seg, vars.off, uint16_t(bandBytes), vars.seg,
                                                          uint16_t(vars.off + 4)});
  const uint8_t status = hub::pc::Peek8(vars + 4);
  Line("OpenGraphics AX " + std::to_string(r.ax) + " status " + std::to_string(status));
  if (status || r.ax < bandBytes) return 8;
  const FarPtr buffer(hub::pc::Peek16(vars + 2), hub::pc::Peek16(vars));

  uint16_t page = 0;
  if (hub::pc::DosCreate(pagePath, &page)) return 2;
  const int across = int(8 * bytesPerRow) - 1;
  for (unsigned first = 0; first < pageRows; first += bandRows) {
    const unsigned last = std::min(first + bandRows, pageRows) - 1;
    Slot(DriverSlot::SetRasterBand, {uint16_t(orientation), uint16_t(bytesPerRow), work, 0});
    if (orientation == 0)
      Slot(DriverSlot::SetClipWindow, {0, uint16_t(first), uint16_t(across), uint16_t(last)});
    else
      Slot(DriverSlot::SetClipWindow, {uint16_t(first), 0, uint16_t(last), uint16_t(across)});
    std::memset(hub::pc::RealAt(buffer, bandBytes), 0, bandBytes);
    const bool replayed = hub::display::testing::ReplayScene(
        scene, Own(kSceneOffset), kSceneBytes,
        [](unsigned slot, const std::vector<uint16_t>& words) { Slot(DriverSlot(slot), words); });
    if (!replayed) {
      Line("the scene's texts and bytes do not fit");
      hub::pc::DosClose(page);
      return 2;
    }
    uint16_t done = 0;
    const uint16_t bytes = uint16_t((last - first + 1) * bytesPerRow);
    if (hub::pc::DosWrite(page, buffer, bytes, &done) || done != bytes) {
      hub::pc::DosClose(page);
      return 2;
    }
  }
  hub::pc::DosClose(page);
  Slot(DriverSlot::CloseGraphics, {});
  hub::lib::SetDriverToDisplay();
  Line("done");
  return 0;
}
