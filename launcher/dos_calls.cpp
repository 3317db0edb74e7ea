#include "launcher/dos_calls.h"

#include "platform/machine/gates.h"
#include "platform/machine/regs.h"

namespace hub::launcher {

uint16_t Ems(EmsRegs& e) {
  pc::Regs r;
  r.ax = e.ax;
  r.bx = e.bx;
  r.cx = e.cx;
  r.dx = e.dx;
  r.si = e.si;
  r.di = e.di;
  r.ds = e.ds;
  r.es = e.es;
  pc::Int(0x67, r);
  e.ax = r.ax;
  e.bx = r.bx;
  e.cx = r.cx;
  e.dx = r.dx;
  return r.ax;
}

}  // namespace hub::launcher
