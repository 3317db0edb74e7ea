#include "lib/driver_loader.h"

#include <algorithm>

#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib {
namespace {

using hub::pc::FarPtr;
using hub::pc::Regs;
using hub::pc::Scratch;

constexpr uint8_t kErrBadFormat = 0x0B;
constexpr uint16_t kMzProbeBytes = 0x1C;  // the header fields up to the relocation table's offset
constexpr uint16_t kMzLastPageBytes = 0x02, kMzPages = 0x04, kMzHeaderParagraphs = 0x08, kMzMinAlloc = 0x0A;

uint16_t Paragraphs(uint32_t bytes) { return uint16_t(std::min<uint32_t>((bytes + 15) / 16, 0xFFFF)); }

uint32_t Word(const uint8_t* header, int at) { return uint32_t(header[at] | (header[at + 1] << 8)); }

bool Fits(const DriverImageNeeds& needs, uint16_t roomParagraphs) {
  return needs.loadBytes <= uint32_t(roomParagraphs) * 16 && needs.paragraphs <= roomParagraphs;
}

}  // namespace

uint8_t ReadDriverImageNeeds(FarPtr name, DriverImageNeeds& needs) {
  Regs op;
  op.ax = 0x3D00;
  op.ds = name.seg;
  op.dx = name.off;
  hub::pc::dos::Dos(op);
  if (op.carry()) return uint8_t(op.ax);
  const uint16_t handle = op.ax;

  Scratch header(kMzProbeBytes);
  Regs rd;
  rd.ax = 0x3F00;
  rd.bx = handle;
  rd.cx = kMzProbeBytes;
  rd.ds = header.ptr().seg;
  rd.dx = header.ptr().off;
  hub::pc::dos::Dos(rd);
  const bool readFailed = rd.carry();
  const uint16_t got = rd.ax;  // the byte count, or the error code

  Regs sk;  // the file's size, for a plain image
  sk.ax = 0x4202;
  sk.bx = handle;
  sk.cx = sk.dx = 0;
  hub::pc::dos::Dos(sk);
  const uint32_t size = sk.carry() ? 0 : (uint32_t(sk.dx) << 16) | sk.ax;

  Regs cl;
  cl.ax = 0x3E00;
  cl.bx = handle;
  hub::pc::dos::Dos(cl);
  if (readFailed) return uint8_t(got);

  const uint8_t* h = header.host();
  if (got >= 2 && h[0] == 'M' && h[1] == 'Z') {
    // Only the size fields matter here; the relocation table lies beyond them.
    if (got < kMzProbeBytes) return kErrBadFormat;
    const uint32_t last = Word(h, kMzLastPageBytes);
    const uint32_t total = Word(h, kMzPages) * 512 - (last ? 512 - last : 0);
    const uint32_t start = Word(h, kMzHeaderParagraphs) * 16;
    if (start > total) return kErrBadFormat;
    needs.loadBytes = total - start;
    needs.paragraphs =
        uint16_t(std::min<uint32_t>(uint32_t(Paragraphs(needs.loadBytes)) + Word(h, kMzMinAlloc), 0xFFFF));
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

  // The overlay parameter block: load segment, relocation factor.
  Scratch block(4);
  hub::pc::Poke16(block.ptr(), loadSegment);
  hub::pc::Poke16(block.ptr() + 2, relocation);
  Regs r;
  r.ax = 0x4B03;
  r.ds = name.seg;
  r.dx = name.off;
  r.es = block.ptr().seg;
  r.bx = block.ptr().off;
  hub::pc::dos::Dos(r);
  if (r.carry()) {
    error = uint8_t(r.ax);
    return;
  }
  error = 0;
  if (!callEntry) return;

  // Every load but a quiet one lets the entry resize the block at loadSegment.
  const bool quiet = passArgument && hub::pc::Peek16(argument + kEntryRecordMagic) == kDriverMagicQuiet;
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
    Regs shrink;
    shrink.ax = 0x4A00;
    shrink.es = loadSegment;
    shrink.bx = roomParagraphs;
    hub::pc::dos::Dos(shrink);  // a failure is ignored: the room need not be a DOS block of its own
  }
}

}  // namespace hub::lib
