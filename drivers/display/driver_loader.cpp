#include "drivers/display/driver_loader.h"

#include <algorithm>
#include <vector>

#include "drivers/display/image_layout.h"
#include "drivers/display/mz_image.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::display {

using pc::FarPtr;
using pc::Regs;
using pc::Scratch;

namespace {

constexpr uint16_t kErrNoMemory = 8;
constexpr uint16_t kMzProbeBytes = 0x1C;

uint16_t Paragraphs(uint32_t bytes) { return uint16_t(std::min<uint32_t>((bytes + 15) / 16, 0xFFFF)); }

}  // namespace

uint16_t ReadDriverImageNeeds(const std::string& dosPath, DriverImageNeeds* needs) {
  Scratch name(dosPath.size() + 1);
  Scratch::PutString(name, dosPath);
  Regs r;
  r.ax = 0x3D00;
  r.ds = name.ptr().seg;
  r.dx = name.ptr().off;
  pc::dos::Dos(r);
  if (r.carry()) return r.ax;
  const uint16_t handle = r.ax;

  Scratch buf(kMzProbeBytes);
  Regs rd;
  rd.ax = 0x3F00;
  rd.bx = handle;
  rd.cx = kMzProbeBytes;
  rd.ds = buf.ptr().seg;
  rd.dx = buf.ptr().off;
  pc::dos::Dos(rd);
  const bool readFailed = rd.carry();
  const uint16_t readError = rd.ax, got = rd.ax;

  Regs sk;  // the file's size, for a plain image
  sk.ax = 0x4202;
  sk.bx = handle;
  sk.cx = sk.dx = 0;
  pc::dos::Dos(sk);
  const uint32_t size = sk.carry() ? 0 : (uint32_t(sk.dx) << 16) | sk.ax;

  Regs cl;
  cl.ax = 0x3E00;
  cl.bx = handle;
  pc::dos::Dos(cl);
  if (readFailed) return readError;

  const uint8_t* h = buf.host();
  std::vector<uint8_t> header(h, h + got);
  if (got >= 2 && header[0] == 'M' && header[1] == 'Z') {
    // Only the size fields matter here; the relocation table lies beyond the probe.
    if (got < kMzProbeBytes) return 0x0B;
    const uint32_t pages = Get16(header, 4), last = Get16(header, 2);
    const uint32_t total = pages * 512 - (last ? 512 - last : 0);
    const uint32_t start = uint32_t(Get16(header, 8)) * 16;
    if (start > total) return 0x0B;
    needs->loadBytes = total - start;
    needs->paragraphs = uint16_t(std::min<uint32_t>(uint32_t(Paragraphs(needs->loadBytes)) + Get16(header, 0x0A), 0xFFFF));
  } else {
    needs->loadBytes = size;
    needs->paragraphs = Paragraphs(size);
  }
  return 0;
}

DriverLoadResult LoadDriverImageChecked(const std::string& dosPath, uint16_t loadSegment, uint16_t roomParagraphs,
                                        FarPtr entryRecord) {
  DriverLoadResult result;
  DriverImageNeeds needs;
  result.error = ReadDriverImageNeeds(dosPath, &needs);
  if (result.error) return result;
  if (needs.loadBytes > uint32_t(roomParagraphs) * 16 || needs.paragraphs > roomParagraphs) {
    result.error = kErrNoMemory;
    return result;
  }

  Scratch name(dosPath.size() + 1);
  Scratch::PutString(name, dosPath);
  Scratch block(4);
  pc::Poke16(block.ptr(), loadSegment);
  pc::Poke16(block.ptr() + 2, loadSegment);
  Regs r;
  r.ax = 0x4B03;
  r.ds = name.ptr().seg;
  r.dx = name.ptr().off;
  r.es = block.ptr().seg;
  r.bx = block.ptr().off;
  pc::dos::Dos(r);
  if (r.carry()) {
    result.error = r.ax;
    return result;
  }
  if (entryRecord.off == 0xFFFF) return result;

  const uint16_t magic = pc::Peek16(entryRecord + kRecordMagic);
  Regs call;
  pc::FarCall(FarPtr(loadSegment, 0), call, {entryRecord.seg, entryRecord.off});
  result.paragraphs = call.ax;
  if (result.paragraphs > roomParagraphs) {
    result.error = kErrNoMemory;
    if (magic != kMagicQuiet) {
      Regs shrink;
      shrink.ax = 0x4A00;
      shrink.es = loadSegment;
      shrink.bx = roomParagraphs;
      pc::dos::Dos(shrink);
    }
  }
  return result;
}

}  // namespace hub::display
