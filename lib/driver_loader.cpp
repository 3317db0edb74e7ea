#include "lib/driver_loader.h"

#include <algorithm>
#include <span>

#include "platform/dos/mz_header.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

using hub::pc::FarPtr;
using hub::pc::Regs;
using hub::pc::Scratch;

constexpr uint8_t kErrBadFormat = 0x0B;
constexpr uint16_t kMzProbeBytes = hub::pc::dos::kMzHeaderFieldBytes;

uint16_t Paragraphs(uint32_t bytes) { return uint16_t(std::min<uint32_t>((bytes + 15) / 16, 0xFFFF)); }

bool Fits(const DriverImageNeeds& needs, uint16_t roomParagraphs) {
  return needs.loadBytes <= uint32_t(roomParagraphs) * 16 && needs.paragraphs <= roomParagraphs;
}

}  // namespace

uint8_t ReadDriverImageNeeds(FarPtr name, DriverImageNeeds& needs) {
  uint16_t handle = 0;
  if (const uint16_t err = hub::pc::DosOpen(name, 0, &handle)) return uint8_t(err);

  Scratch header(kMzProbeBytes);
  uint16_t got = 0;
  const uint16_t readError = hub::pc::DosRead(handle, header.ptr(), kMzProbeBytes, &got);
  uint32_t size = 0;  // the file's size, for a plain image
  if (hub::pc::DosFileSize(handle, &size)) size = 0;
  hub::pc::DosClose(handle);
  if (readError) return uint8_t(readError);

  const std::span<const uint8_t> h(header.host(), got);
  if (got >= 2 && h[0] == 'M' && h[1] == 'Z') {
    // Only the size fields matter here; the relocation table lies beyond them.
    hub::pc::dos::MzHeader mz;
    if (!hub::pc::dos::ReadMzHeader(h, &mz)) return kErrBadFormat;
    if (mz.headerBytes > mz.fileBytes) return kErrBadFormat;
    needs.loadBytes = mz.fileBytes - mz.headerBytes;
    needs.paragraphs = uint16_t(std::min<uint32_t>(uint32_t(Paragraphs(needs.loadBytes)) + mz.minAlloc, 0xFFFF));
  } else {
    needs.loadBytes = size;
    needs.paragraphs = Paragraphs(size);
  }
  // An empty image has no entry to call.
  return needs.loadBytes == 0 ? kErrBadFormat : 0;
}

void LoadDriverImage(FarPtr name, uint16_t loadSegment, uint16_t relocation, uint16_t roomParagraphs,
                     bool callEntry, FarPtr argument, bool passArgument, uint8_t& error,
                     uint16_t* entryParagraphs) {
  DriverImageNeeds needs;
  if (const uint8_t probe = ReadDriverImageNeeds(name, needs)) {
    error = probe;
    return;
  }
  if (!Fits(needs, roomParagraphs)) {
    error = kDriverImageTooLarge;
    return;
  }

  if (const uint16_t err = hub::pc::DosLoadOverlay(name, loadSegment, relocation)) {
    error = uint8_t(err);
    return;
  }
  error = 0;
  if (!callEntry) return;

  // Every load but a quiet one lets the entry resize the block at loadSegment.
  const bool quiet = passArgument && EntryRecordAt(argument).magic == kDriverMagicQuiet;
  Regs entry;
  if (passArgument) {
    hub::pc::FarCall(FarPtr(loadSegment, 0), entry, {argument.seg, argument.off});
  } else {
    hub::pc::FarCall(FarPtr(loadSegment, 0), entry, {});
  }
  if (entryParagraphs) *entryParagraphs = entry.ax;
  if (entry.ax <= roomParagraphs) return;
  error = kDriverImageTooLarge;
  if (!quiet) {
    // A failure is ignored: the room need not be a DOS block of its own.
    hub::pc::DosResize(loadSegment, roomParagraphs);
  }
}

}  // namespace hub::lib
