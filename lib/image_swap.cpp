/*
 * Saves the program's own memory block to EMS pages or to a disk file, calls the chain entry held
 * in the shared area, and then makes sure the configured display driver is loaded. SwapAndRunChain
 * measures the block, chooses the destination and passes both to SaveToEms or SaveToFile, which
 * copy it in 16 KB pieces starting at the PSP. The choice stays in the area as a flag and handle
 * or as a file path, so a later run repeats it. A failed save ends the program through
 * LaunchFailure, so the chain never starts with a partial image.
 */
#include "lib/image_swap.h"

#include <cstring>
#include <string>
#include <string_view>

#include "lib/exits.h"
#include "lib/hub_interface.h"
#include "lib/shared_area.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

using hub::pc::EmsStatus;
using hub::pc::FarPtr;
using hub::pc::Regs;
using hub::pc::Scratch;

constexpr uint16_t kPieceParagraphs = 0x400;  // one 16 KB EMS page
// Must stay 16 times kPieceParagraphs, since segments advance by one and copies run by the other.
constexpr uint16_t kPieceBytes = 0x4000;
constexpr uint8_t kWindowPage = 2;           // the physical page at kImageWindowOffset
// Exit code for a write that reports no error but stores too few bytes.
constexpr uint8_t kShortWrite = 14;

enum class Kind { Dos, Ems };

// Writes the report through DOS string output and ends the program.
[[noreturn]] void LaunchFailure(Kind kind, std::string_view text, uint8_t code) {
  std::string report = "\r\nERROR: While HUBMain attempting to Launch Chain.\r\n";
  report += kind == Kind::Dos ? "DOS Error - " : "EMS Error - ";
  report += text;
  // The final $ ends the text for DOS string output, so no NUL is needed, and a $ inside the
  // message would cut it short.
  report += "\r\n   If you cannot correct problem, contact Drelm.\r\n$";
  Scratch buf(report.size());
  std::memcpy(buf.host(), report.data(), report.size());
  hub::pc::DosPrint(buf.ptr());
  RunTimeExit(code);
}

uint16_t ShellPsp() {
  // Functions 51h and 62h report nothing but the segment: none (0) is the failure.
  uint8_t major = 0, minor = 0;
  hub::pc::DosVersion(&major, &minor);
  // Function 62h exists only from DOS 3 on, so older versions need the other call.
  const uint16_t psp = major < 3 ? hub::pc::DosCurrentPspDos2() : hub::pc::DosCurrentPsp();
  if (psp == 0) {
    LaunchFailure(Kind::Dos, "ERROR: Attempt to get HUBMain's PSP Failed.", uint8_t(hub::pc::dos::kErrInvalidFunction));
  }
  return psp;
}

// Each piece passes through the same physical page, so mapping the next logical page replaces the
// one in view; its bytes stay in EMS.
bool MapWindow(uint16_t handle, uint16_t logicalPage, uint8_t* status) {
  *status = EmsStatus(hub::pc::EmsMapPage(handle, logicalPage, kWindowPage));
  return *status == 0;
}

// Takes EMS pages for the image under the name "HUBMain "; false when the
// allocation fails (the caller falls back to the image file).
bool AllocateImagePages(HubSharedArea& a, uint16_t paragraphs) {
  uint16_t handle = 0;
  // Rounds up to whole pages: 2560 paragraphs give 3583 / 1024 = 3. The 32-bit sum keeps block
  // sizes near FFFFh from wrapping.
  const uint16_t pages = uint16_t((uint32_t(paragraphs) + kPieceParagraphs - 1) / kPieceParagraphs);
  if (EmsStatus(hub::pc::EmsAllocate(pages, &handle)) != 0) return false;
  a.shellEmsHandle = handle;
  // Set only once pages are held; the next SwapAndRunChain then reuses this handle instead of
  // allocating again.
  a.shellImageInEms = 1;
  const std::string_view name(kImageEmsHandleName, hub::pc::kEmsNameSize);
  // A handle of that name left from an earlier run would make the name a duplicate.
  hub::pc::EmsFreeNamedHandle(name);
  if (const uint8_t status = EmsStatus(hub::pc::EmsSetHandleName(handle, name))) {
    LaunchFailure(Kind::Ems, "ERROR: Attempt to associate name HUBMain with EMS Handle failed.", status);
  }
  return true;
}

void SaveToEms(FarPtr area, uint16_t psp, uint16_t paragraphs) {
  const uint16_t handle = RecordAt<HubSharedArea>(area).shellEmsHandle;
  const FarPtr window(area.seg, kImageWindowOffset);
  // 2560 paragraphs split into 2 full pages and a rest of 512, which puts 8192 bytes in logical
  // page 2, the last of the 3 allocated.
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
  uint16_t done = 0;
  const uint16_t err = hub::pc::DosWrite(handle, from, bytes, &done);
  // DOS reports a full disk as a short count without an error, so both must be checked.
  if (err || done != bytes) {
    LaunchFailure(Kind::Dos, "ERROR: Attempt to Write HUBMain Memory Image to Disk failed.",
                  err ? uint8_t(err) : kShortWrite);
  }
}

void SaveToFile(FarPtr area, uint16_t psp, uint16_t paragraphs) {
  uint16_t handle = 0;
  if (const uint16_t err = hub::pc::DosCreate(HUB_FIELD_ADDRESS(HubSharedArea, area, imageFilePath), &handle)) {
    LaunchFailure(Kind::Dos, "ERROR: Attempt to Create a file to hold HUBMain Memory Image failed.", uint8_t(err));
  }
  const uint16_t full = paragraphs / kPieceParagraphs;
  const uint16_t rest = paragraphs % kPieceParagraphs;
  for (uint16_t n = 0; n < full; ++n) WritePiece(handle, FarPtr(uint16_t(psp + n * kPieceParagraphs), 0), kPieceBytes);
  // rest is at most 1023 paragraphs, or 16368 bytes, which fits the 16-bit count.
  if (rest) WritePiece(handle, FarPtr(uint16_t(psp + full * kPieceParagraphs), 0), uint16_t(rest * 16));
  // DOS brings the directory entry up to date on closing, so a failure here also means the image
  // can't be relied on.
  if (const uint16_t err = hub::pc::DosClose(handle)) {
    LaunchFailure(Kind::Dos, "ERROR: Closing file that holds HUBMain Memory Image failed.", uint8_t(err));
  }
}

}  // namespace

void BuildImageFileName(FarPtr area) {
  // The routine called below takes far addresses, DS:SI for the name and ES:DI for the directory,
  // so the name needs a copy in real-mode memory.
  Scratch name(sizeof kImageFileName);
  std::memcpy(name.host(), kImageFileName, sizeof kImageFileName);
  HubSharedArea& a = RecordAt<HubSharedArea>(area);
  const FarPtr dir = HUB_FIELD_ADDRESS(HubSharedArea, area, hubDir);
  Regs r;
  r.ds = name.ptr().seg;
  r.si = name.ptr().off;
  r.es = dir.seg;
  r.di = dir.off;
  hub::pc::FarCall(a.buildFileNameEntry, r, {});
  // The length limit leaves room for the NUL in imageFilePath. A path stored there also makes
  // later runs choose the file.
  const std::string path = hub::pc::PeekString(a.buildFileNameResult, kImageFilePathSize - 1);
  hub::pc::PokeString(HUB_FIELD_ADDRESS(HubSharedArea, area, imageFilePath), path);
}

void SwapAndRunChain(FarPtr area) {
  const uint16_t psp = ShellPsp();
  // The MCB lies one paragraph below the block and holds its size in paragraphs at offset 3. This
  // relies on the PSP being the first thing in the block.
  const uint16_t paragraphs = hub::pc::Peek16(FarPtr(uint16_t(psp - 1), 3));  // size word of the block's MCB
  HubSharedArea& a = RecordAt<HubSharedArea>(area);
  a.shellPsp = psp;
  a.shellParagraphs = paragraphs;

  bool toEms;
  // An earlier choice comes before emsAvailable: first pages already held, then a path already
  // built. Only without either is a new destination picked, and a refused EMS allocation falls
  // back to the file.
  if (a.shellImageInEms) {
    toEms = true;
  } else if (a.imageFilePath[0] != 0) {
    toEms = false;
  } else if (a.emsAvailable == 0) {
    BuildImageFileName(area);
    toEms = false;
  } else {
    toEms = AllocateImagePages(a, paragraphs);
    if (!toEms) BuildImageFileName(area);
  }
  if (toEms) {
    SaveToEms(area, psp, paragraphs);
  } else {
    SaveToFile(area, psp, paragraphs);
  }

  Regs chain;
  hub::pc::FarCall(a.chainEntry, chain, {});
  // Returns at once when the loaded driver's path still matches the configured one. It finds the
  // area through the HUBInitComm binding, not through the parameter here, so that call must have
  // succeeded earlier and for the same area.
  LoadSharedDisplayDriver(HUB_FIELD_ADDRESS(HubSharedArea, area, configuredDriverPath));
}

}  // namespace hub::lib
