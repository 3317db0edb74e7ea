// DRVTEST.EXE: a program of ours that the driver tests run as a child, to use
// a driver image that another program loaded. Commands (numbers hexadecimal):
//   OPEN seg off scale  OpenGraphics with that largest scale through the slot
//                       table at seg:off, then end without closing; exit code = status
//   FILL seg off c x1 y1 x2 y2   the whole screen as clip window, origin 0,
//                       SetColor(c), FillRectangle(x1, y1, x2, y2)
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(4096)

using namespace hub::pc;

namespace {

FarPtr gTable;

Regs Slot(unsigned k, std::initializer_list<uint16_t> args) {
  Regs r;
  FarCall(FarPtr(gTable.seg, Peek16(gTable + int(2 * k))), r, args);
  return r;
}

}  // namespace

int HubMain(int, char**) {
  std::istringstream in(dos::TailOf(ProgramPsp()));
  std::string cmd;
  in >> cmd;
  std::vector<uint16_t> n;
  for (std::string word; in >> word;) n.push_back(uint16_t(std::strtoul(word.c_str(), nullptr, 16)));
  if (n.size() < 2) return 255;
  gTable = FarPtr(n[0], n[1]);
  if (cmd == "OPEN" && n.size() == 3) {
    Scratch vars(4);
    const FarPtr work = vars.ptr(), status = vars.ptr() + 2;
    Slot(0, {work.seg, work.off, n[2], status.seg, status.off});
    return Peek8(status);
  }
  if (cmd == "FILL" && n.size() == 7) {
    Slot(11, {0, 0, 0x7FFF, 0x7FFF});
    Slot(12, {0, 0});
    Slot(8, {n[2]});
    Slot(44, {n[3], n[4], n[5], n[6]});
    return 0;
  }
  return 255;
}
