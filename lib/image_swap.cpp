#include "lib/image_swap.h"

#include <cstring>
#include <string>
#include <string_view>

#include "lib/exits.h"
#include "lib/hub_interface.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib {
namespace {

using A = HubSharedArea;
using hub::pc::FarPtr;
using hub::pc::Peek16;
using hub::pc::Peek8;
using hub::pc::Poke16;
using hub::pc::Poke8;
using hub::pc::Regs;
using hub::pc::Scratch;

constexpr uint16_t kPieceParagraphs = 0x400;  // one 16 KB EMS page
constexpr uint16_t kPieceBytes = 0x4000;
constexpr uint16_t kWindowOffset = 0x8000;    // physical page 2, just past the area
constexpr uint8_t kWindowPage = 2;
constexpr uint8_t kShortWrite = 14;

enum class Kind { Dos, Ems };

// Writes the report through DOS string output and ends the program.
[[noreturn]] void LaunchFailure(Kind kind, std::string_view text, uint8_t code) {
  std::string report = "\r\nERROR: While HUBMain attempting to Launch Chain.\r\n";
  report += kind == Kind::Dos ? "DOS Error - " : "EMS Error - ";
  report += text;
  report += "\r\n   If you cannot correct problem, contact Drelm.\r\n$";
  Scratch buf(report.size());
  std::memcpy(buf.host(), report.data(), report.size());
  Regs r;
  r.ax = 0x0900;
  r.ds = buf.ptr().seg;
  r.dx = buf.ptr().off;
  hub::pc::dos::Dos(r);
  RunTimeExit(code);
}

// A DOS call that reports failure in the carry flag (set beforehand, so that
// a function DOS does not know counts as failed).
bool DosCall(Regs& r) {
  r.set_carry(true);
  hub::pc::dos::Dos(r);
  return !r.carry();
}

uint8_t Ems(Regs& r) {
  hub::pc::Int(0x67, r);
  return r.ah();
}

uint16_t ShellPsp() {
  Regs v;
  v.ax = 0x3000;
  hub::pc::dos::Dos(v);
  // Functions 51h and 62h report nothing but the segment: none (0) is the failure.
  Regs r;
  r.ax = v.al() < 3 ? 0x5100 : 0x6200;
  hub::pc::dos::Dos(r);
  if (r.bx == 0) {
    LaunchFailure(Kind::Dos, "ERROR: Attempt to get HUBMain's PSP Failed.",
                  r.carry() && r.al() ? r.al() : uint8_t(hub::pc::dos::kErrInvalidFunction));
  }
  return r.bx;
}

bool MapWindow(uint16_t handle, uint16_t logicalPage, uint8_t* status) {
  Regs r;
  r.ax = uint16_t(0x4400 | kWindowPage);
  r.bx = logicalPage;
  r.dx = handle;
  *status = Ems(r);
  return *status == 0;
}

// Takes EMS pages for the image under the name "HUBMain "; false when the
// allocation fails (the caller falls back to the image file).
bool AllocateImagePages(FarPtr area, uint16_t paragraphs) {
  Regs r;
  r.ax = 0x4300;
  r.bx = uint16_t((uint32_t(paragraphs) + kPieceParagraphs - 1) / kPieceParagraphs);
  if (Ems(r) != 0) return false;
  const uint16_t handle = r.dx;
  Poke16(area + A::shellEmsHandle, handle);
  Poke8(area + A::shellImageInEms, 1);
  Scratch name(8);
  std::memcpy(name.host(), kImageEmsHandleName, 8);
  // A handle of that name left from an earlier run would make the name a duplicate.
  Regs find;
  find.ax = 0x5401;
  find.ds = name.ptr().seg;
  find.si = name.ptr().off;
  if (Ems(find) == 0) {
    Regs f;
    f.ax = 0x4500;
    f.dx = find.dx;
    Ems(f);
  }
  Regs n;
  n.ax = 0x5301;
  n.dx = handle;
  n.ds = name.ptr().seg;
  n.si = name.ptr().off;
  if (const uint8_t status = Ems(n)) {
    LaunchFailure(Kind::Ems, "ERROR: Attempt to associate name HUBMain with EMS Handle failed.", status);
  }
  return true;
}

void SaveToEms(FarPtr area, uint16_t psp, uint16_t paragraphs) {
  const uint16_t handle = Peek16(area + A::shellEmsHandle);
  const FarPtr window(area.seg, kWindowOffset);
  const uint16_t full = paragraphs / kPieceParagraphs;
  const uint16_t rest = paragraphs % kPieceParagraphs;
  uint8_t status = 0;
  for (uint16_t n = 0; n < full; ++n) {
    if (!MapWindow(handle, n, &status)) {
      LaunchFailure(Kind::Ems, "ERROR: Attempt to map in HUBMain EMS Page 0 failed.", status);
    }
    hub::pc::CopyToReal(window, hub::pc::RealAt(FarPtr(uint16_t(psp + n * kPieceParagraphs), 0), kPieceBytes),
                        kPieceBytes);
  }
  // An empty remainder needs no page (a block of whole pages has no more).
  if (rest == 0) return;
  if (!MapWindow(handle, full, &status)) {
    LaunchFailure(Kind::Ems, "ERROR: Attempt to map in HUBMain EMS Page failed.", status);
  }
  const uint32_t bytes = uint32_t(rest) * 16;
  hub::pc::CopyToReal(window, hub::pc::RealAt(FarPtr(uint16_t(psp + full * kPieceParagraphs), 0), bytes), bytes);
}

void WritePiece(uint16_t handle, FarPtr from, uint16_t bytes) {
  Regs r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = bytes;
  r.ds = from.seg;
  r.dx = from.off;
  const bool ok = DosCall(r);
  if (!ok || r.ax != bytes) {
    LaunchFailure(Kind::Dos, "ERROR: Attempt to Write HUBMain Memory Image to Disk failed.",
                  ok ? kShortWrite : uint8_t(r.ax));
  }
}

void SaveToFile(FarPtr area, uint16_t psp, uint16_t paragraphs) {
  Regs c;
  c.ax = 0x3C00;
  c.cx = 0;
  c.ds = area.seg;
  c.dx = uint16_t(area.off + A::imageFilePath);
  if (!DosCall(c)) {
    LaunchFailure(Kind::Dos, "ERROR: Attempt to Create a file to hold HUBMain Memory Image failed.", uint8_t(c.ax));
  }
  const uint16_t handle = c.ax;
  const uint16_t full = paragraphs / kPieceParagraphs;
  const uint16_t rest = paragraphs % kPieceParagraphs;
  for (uint16_t n = 0; n < full; ++n) WritePiece(handle, FarPtr(uint16_t(psp + n * kPieceParagraphs), 0), kPieceBytes);
  if (rest) WritePiece(handle, FarPtr(uint16_t(psp + full * kPieceParagraphs), 0), uint16_t(rest * 16));
  Regs x;
  x.ax = 0x3E00;
  x.bx = handle;
  if (!DosCall(x)) {
    LaunchFailure(Kind::Dos, "ERROR: Closing file that holds HUBMain Memory Image failed.", uint8_t(x.ax));
  }
}

}  // namespace

void BuildImageFileName(FarPtr area) {
  Scratch name(sizeof kImageFileName);
  std::memcpy(name.host(), kImageFileName, sizeof kImageFileName);
  Regs r;
  r.ds = name.ptr().seg;
  r.si = name.ptr().off;
  r.es = area.seg;
  r.di = uint16_t(area.off + A::hubDir);
  hub::pc::FarCall(hub::pc::PeekFar(area + A::buildFileNameEntry), r, {});
  const FarPtr result = hub::pc::PeekFar(area + A::buildFileNameResult);
  const std::string path = hub::pc::PeekString(result, A::kImageFilePathSize - 1);
  hub::pc::PokeString(area + A::imageFilePath, path);
}

void SwapAndRunChain(FarPtr area) {
  const uint16_t psp = ShellPsp();
  const uint16_t paragraphs = Peek16(FarPtr(uint16_t(psp - 1), 3));  // size word of the block's MCB
  Poke16(area + A::shellPsp, psp);
  Poke16(area + A::shellParagraphs, paragraphs);

  bool toEms;
  if (Peek8(area + A::shellImageInEms)) {
    toEms = true;
  } else if (Peek8(area + A::imageFilePath) != 0) {
    toEms = false;
  } else if (Peek8(area + A::emsAvailable) == 0) {
    BuildImageFileName(area);
    toEms = false;
  } else {
    toEms = AllocateImagePages(area, paragraphs);
    if (!toEms) BuildImageFileName(area);
  }
  if (toEms) {
    SaveToEms(area, psp, paragraphs);
  } else {
    SaveToFile(area, psp, paragraphs);
  }

  Regs chain;
  hub::pc::FarCall(hub::pc::PeekFar(area + A::chainEntry), chain, {});
  LoadSharedDisplayDriver(area + A::configuredDriverPath);
}

}  // namespace hub::lib
