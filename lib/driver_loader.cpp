#include "lib/driver_loader.h"

#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib {

void LoadDriverImage(hub::pc::FarPtr name, uint16_t loadSegment, uint16_t relocation, bool callEntry,
                     hub::pc::FarPtr argument, bool passArgument, uint8_t& error) {
  // The overlay parameter block: load segment, relocation factor.
  hub::pc::Scratch block(4);
  hub::pc::Poke16(block.ptr(), loadSegment);
  hub::pc::Poke16(block.ptr() + 2, relocation);
  hub::pc::Regs r;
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
  if (callEntry) {
    hub::pc::Regs entry;
    if (passArgument) {
      hub::pc::FarCall(hub::pc::FarPtr(loadSegment, 0), entry, {argument.seg, argument.off});
    } else {
      hub::pc::FarCall(hub::pc::FarPtr(loadSegment, 0), entry, {});
    }
  }
  error = 0;
}

}  // namespace hub::lib
