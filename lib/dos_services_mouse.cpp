// The DOS services' mouse: detection through the INT 33h vector, buttons and motion.
#include "lib/dos_services.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/regs.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

constexpr uint8_t kIret = 0xCF;  // a vector pointing at a bare IRET has no driver behind it

struct MouseState {
  bool present = false;
  bool reverseY = false;
};
MouseState gMouse;

void Mouse(hub::pc::Regs& r) { hub::pc::Int(0x33, r); }

}  // namespace

bool DetectMouse(bool disabled, bool reverseY) {
  gMouse.present = false;
  if (disabled) return false;
  gMouse.reverseY = reverseY;
  const FarPtr vector = hub::pc::DosGetVector(0x33);
  if (vector.null() || hub::pc::Peek8(vector) == kIret) return false;
  hub::pc::Regs reset;
  reset.ax = 0x0000;
  Mouse(reset);
  gMouse.present = true;
  return true;
}

void MouseButtons(uint16_t& buttons) {
  if (!gMouse.present) {
    buttons = 0;
    return;
  }
  hub::pc::Regs r;
  r.ax = 0x0003;
  Mouse(r);
  buttons = r.bx;
}

void MouseMotion(int16_t& dx, int16_t& dy) {
  if (!gMouse.present) return;
  hub::pc::Regs r;
  r.ax = 0x000B;
  Mouse(r);
  dx = int16_t(dx + int16_t(r.cx));
  // Down on the mouse (a positive vertical count) moves the pointer down, unless reversed.
  dy = gMouse.reverseY ? int16_t(dy - int16_t(r.dx)) : int16_t(dy + int16_t(r.dx));
}

}  // namespace hub::lib
