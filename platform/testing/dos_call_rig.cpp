#include "platform/testing/dos_call_rig.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_kernel.h"
#include "platform/machine/gates.h"
#include "platform/machine/scratch.h"

namespace hub::pc::testing {
namespace {

constexpr uint16_t kGateTestCritical = kGatePlatformTestBase + 9;

CriticalScript& Script() {
  static CriticalScript script;
  return script;
}

void TestCriticalHandler(GateCall& c) {
  CriticalScript& s = Script();
  CriticalCall call{c.regs, ExtendedError().code};
  const int index = int(s.calls.size());
  s.calls.push_back(call);
  if (s.hook) s.hook(index);
  uint8_t answer = 3;
  if (!s.answers.empty()) answer = s.answers[std::min<size_t>(size_t(index), s.answers.size() - 1)];
  c.regs.set_al(answer);
}
HUB_GATE(kGateTestCritical, TestCriticalHandler)

}  // namespace

Regs PathCall(uint16_t ax, const std::string& path, uint16_t cx) {
  Scratch name(path.size() + 1);
  Regs r;
  r.ax = ax;
  r.cx = cx;
  r.ds = Scratch::PutString(name, path).seg;
  r.dx = name.ptr().off;
  dos::Dos(r);
  return r;
}

Regs RenameCall(const std::string& from, const std::string& to) {
  Scratch a(from.size() + 1), b(to.size() + 1);
  Regs r;
  r.ax = 0x5600;
  r.ds = Scratch::PutString(a, from).seg;
  r.dx = a.ptr().off;
  r.es = Scratch::PutString(b, to).seg;
  r.di = b.ptr().off;
  dos::Dos(r);
  return r;
}

Regs HandleCall(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  dos::Dos(r);
  return r;
}

int Open(const std::string& path, uint8_t mode) {
  Regs r = PathCall(uint16_t(0x3D00 | mode), path);
  return r.carry() ? -int(r.ax) : int(r.ax);
}

int Create(const std::string& path, uint16_t attributes) {
  Regs r = PathCall(0x3C00, path, attributes);
  return r.carry() ? -int(r.ax) : int(r.ax);
}

Regs Write(uint16_t handle, const std::string& data) {
  Scratch buf(data.size() + 1);
  std::memcpy(buf.host(), data.data(), data.size());
  Regs r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = uint16_t(data.size());
  r.ds = buf.ptr().seg;
  r.dx = buf.ptr().off;
  dos::Dos(r);
  return r;
}

Regs Read(uint16_t handle, uint16_t count, std::string* data) {
  Scratch buf(count + 1u);
  Regs r;
  r.ax = 0x3F00;
  r.bx = handle;
  r.cx = count;
  r.ds = buf.ptr().seg;
  r.dx = buf.ptr().off;
  dos::Dos(r);
  if (data) data->assign(reinterpret_cast<const char*>(buf.host()), r.carry() ? 0 : r.ax);
  return r;
}

bool Close(uint16_t handle) { return !HandleCall(0x3E00, handle).carry(); }

ExtError ExtendedError() {
  Regs r;
  r.ax = 0x5900;
  dos::Dos(r);
  return ExtError{r.ax, r.bh(), r.bl(), r.ch()};
}

CriticalScript& InstallCriticalHandler(std::vector<uint8_t> answers) {
  CriticalScript& s = Script();
  s = CriticalScript{};
  s.answers = std::move(answers);
  SetVector(0x24, RomGate(kGateTestCritical));
  return s;
}

}  // namespace hub::pc::testing
