#include "editor/testing/screen_rig.h"

#include <stdexcept>

#include "editor/editor_attributes.h"
#include "editor/editor_input.h"
#include "editor/help_viewer.h"
#include "editor/text_windows.h"
#include "platform/input/input_queue.h"
#include "platform/input/pc_key_names.h"
#include "platform/machine/gate_numbers.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"
#include "platform/video/adapter.h"
#include "platform/video/machine_video.h"

namespace hub::editor::testing {
namespace {

constexpr uint16_t kGateKeyboardWatch = pc::kGateEditorTestBase + 0;

pc::FarPtr gBios;
std::vector<std::vector<uint8_t>> gWaits;

uint16_t Segment() { return IsColour() ? 0xB800 : 0xB000; }

// INT 16h of the tests: a copy of the screen when a key is taken, then the BIOS.
void KeyboardWatch(pc::GateCall& c) {
  if (c.regs.ah() == 0x00) gWaits.push_back(ScreenRig::Cells());
  pc::CallHandler(gBios, c.regs);
}
HUB_GATE(kGateKeyboardWatch, KeyboardWatch)

}  // namespace

ScreenRig::ScreenRig(pc::MachineConfig config, const std::vector<std::string>& env) : TestMachine(env, config) {
  gWaits.clear();
  uint16_t segment = 0;
  if (pc::DosAllocate(1, &segment)) throw std::runtime_error("no DOS memory for the keyboard hook");
  pc::WriteGate(pc::FarPtr(segment, 0), kGateKeyboardWatch);
  gBios = pc::GetVector(0x16);
  pc::SetVector(0x16, pc::FarPtr(segment, 0));
  InitScreen();
  InitInput();
  SelectAttributes(IsColour());
  pc::input::FinishInput();
}

ScreenRig::~ScreenRig() { CloseHelpFile(); }

void ScreenRig::Keys(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    std::optional<pc::input::KeyStroke> k = pc::input::KeyFromName(n);
    if (!k || !pc::input::PushKey(*k)) throw std::runtime_error(std::string("no key ") + n);
  }
}

void ScreenRig::Type(const std::string& text) {
  for (char c : text) pc::input::PushKey(*pc::input::KeyFromChar(uint8_t(c)));
}

void ScreenRig::MouseAt(int column, int row) {
  pc::Regs r;
  r.ax = 0x0004;
  r.cx = uint16_t(column * 8);
  r.dx = uint16_t(row * 8);
  pc::Int(0x33, r);
}

void ScreenRig::Buttons(uint8_t buttons) { pc::input::PushMouseButtons(buttons); }

void ScreenRig::Click(int column, int row, uint8_t buttons) {
  MouseAt(column, row);
  Buttons(buttons);
  Buttons(0);
}

char ScreenRig::Char(int column, int row) { return char(pc::Peek8(pc::FarPtr(Segment(), uint16_t(row * 160 + column * 2)))); }
uint8_t ScreenRig::Attr(int column, int row) { return pc::Peek8(pc::FarPtr(Segment(), uint16_t(row * 160 + column * 2 + 1))); }

std::string ScreenRig::Row(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += Char(c, row);
  return s;
}

std::vector<uint8_t> ScreenRig::Cells() {
  const uint8_t* p = pc::RealAt(pc::FarPtr(Segment(), 0), kScreenBytes);
  return std::vector<uint8_t>(p, p + kScreenBytes);
}

void ScreenRig::FillPattern() {
  uint8_t* p = pc::RealAt(pc::FarPtr(Segment(), 0), kScreenBytes);
  for (size_t i = 0; i < kScreenBytes / 2; ++i) {
    p[2 * i] = uint8_t('A' + i % 26);
    p[2 * i + 1] = uint8_t(1 + i % 127);
  }
}

uint32_t ScreenRig::Beeps() { return pc::video::MachineAdapter().beeps; }

uint16_t ScreenRig::HardwareCursor() {
  const pc::video::AdapterState& s = pc::video::MachineAdapter();
  return uint16_t(s.crtc[pc::video::kCrtcCursorHigh] << 8 | s.crtc[pc::video::kCrtcCursorLow]);
}

const std::vector<std::vector<uint8_t>>& ScreenRig::Waits() { return gWaits; }

std::string ScreenRig::WaitRow(size_t wait, int row, int from, int to) {
  std::string s;
  if (wait >= gWaits.size()) return s;
  for (int c = from; c <= to; ++c) s += char(gWaits[wait][size_t(row * 160 + c * 2)]);
  return s;
}

uint8_t ScreenRig::WaitAttr(size_t wait, int column, int row) {
  return wait < gWaits.size() ? gWaits[wait][size_t(row * 160 + column * 2 + 1)] : 0;
}

}  // namespace hub::editor::testing
