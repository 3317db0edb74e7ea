/*
 * Feeds scripted input to the editor and reads its screen straight from video memory. The
 * constructor puts a gate on INT 33h in front of the mouse driver, and each idle poll through it
 * makes MouseWatch hand one queued step to Deliver. Deliver keeps a copy of the screen and then
 * pushes the key or mouse event. Steps and copies are file-level state behind the static methods,
 * cleared by each new rig, so rigs must not overlap.
 */
#include "editor/testing/screen_rig.h"

#include <deque>
#include <optional>
#include <stdexcept>

#include "editor/editor_attributes.h"
#include "editor/editor_input.h"
#include "editor/editor_help_viewer.h"
#include "editor/text_windows.h"
#include "platform/input/bios_keyboard.h"
#include "platform/input/input_queue.h"
#include "platform/input/input_state.h"
#include "platform/input/pc_key_names.h"
#include "platform/machine/gate_numbers.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"
#include "platform/video/adapter.h"
#include "platform/video/machine_video.h"

namespace hub::editor::testing {
namespace {

constexpr uint16_t kGateMouseWatch = pc::kGateEditorTestBase + 15;

struct Step {
  std::string key;      // a key name, or empty for a mouse step
  char character = 0;   // a typed character when no name is given
  bool mouse = false;
  bool click = false;
  int column = 0, row = 0;
  uint8_t buttons = 0;
};

pc::FarPtr gMouseDriver;
std::deque<Step> gSteps;
std::vector<std::vector<uint8_t>> gWaits;

// Colour and monochrome text memory lie at different segments. The choice is made on each call, so
// reads follow the adapter in use.
uint16_t Segment() { return IsColour() ? 0xB800 : 0xB000; }

// Driver function 4 takes pixel positions, eight to a cell: column 10, row 5 becomes 80, 40. The
// call goes to the saved driver directly, not through the hook.
void MoveMouse(int column, int row) {
  pc::Regs r;
  r.ax = 0x0004;
  r.cx = uint16_t(column * 8);
  r.dx = uint16_t(row * 8);
  pc::CallHandler(gMouseDriver, r);
}

// A key or button change still unread holds the next step back, so the program meets the steps one
// at a time.
bool InputIdle() {
  if (!pc::input::QueueEmpty() || !pc::input::KeysEmpty()) return false;
  for (uint8_t p : pc::input::Input().mouse.pending)
    if (p) return false;
  return true;
}

void Deliver(const Step& s) {
  // The copy is taken before the event goes in, so entry n shows what the program displayed while
  // waiting for step n, counted from 0.
  gWaits.push_back(ScreenRig::Cells());
  if (!s.mouse) {
    std::optional<pc::input::KeyStroke> k =
        s.key.empty() ? pc::input::KeyFromChar(uint8_t(s.character)) : pc::input::KeyFromName(s.key);
    if (!k) {
      std::string message = "no key ";
      message += s.key;
      throw std::runtime_error(message);
    }
    pc::input::PushKey(*k);
    return;
  }
  MoveMouse(s.column, s.row);
  pc::input::PushMouseButtons(s.buttons);
  // The release is queued right behind the press. A step from ThenMouse has none, so its buttons
  // stay down until a later event changes them.
  if (s.click) pc::input::PushMouseButtons(0);
}

// INT 33h of the tests: a poll with nothing left to report takes the next step.
void MouseWatch(pc::GateCall& c) {
  // Function 3 asks for position and buttons. Other driver calls pass through without using up a
  // step.
  if (c.regs.ax == 0x0003 && !gSteps.empty() && InputIdle()) {
    const Step s = gSteps.front();
    gSteps.pop_front();
    Deliver(s);
    // Taking the event in before the driver is called lets this same poll already report it.
    pc::input::ConsumeInput();
  }
  pc::CallHandler(gMouseDriver, c.regs);
}
HUB_GATE(kGateMouseWatch, MouseWatch)

}  // namespace

ScreenRig::ScreenRig(pc::MachineConfig config, const std::vector<std::string>& env) : TestMachine(env, config) {
  gWaits.clear();
  gSteps.clear();
  uint16_t segment = 0;
  // The interrupt vector needs an address inside the machine, so one paragraph of DOS memory holds
  // the gate.
  if (pc::DosAllocate(1, &segment)) throw std::runtime_error("no DOS memory for the mouse hook");
  gMouseDriver = pc::GetVector(0x33);
  // With no driver there is nothing to forward to and no hook is set; script steps then stay
  // queued.
  if (!gMouseDriver.null()) {
    pc::WriteGate(pc::FarPtr(segment, 0), kGateMouseWatch);
    pc::SetVector(0x33, pc::FarPtr(segment, 0));
  }
  InitScreen();
  InitInput();
  SelectAttributes(IsColour());
  pc::input::FinishInput();
}

// The help file is closed here, while the base machine still exists.
ScreenRig::~ScreenRig() { CloseHelpFile(); }

void ScreenRig::Keys(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    std::optional<pc::input::KeyStroke> k = pc::input::KeyFromName(n);
    // Both an unknown name and a key the queue refuses stop the test with the same message.
    if (!k || !pc::input::PushKey(*k)) throw std::runtime_error(std::string("no key ") + n);
  }
}

void ScreenRig::Type(const std::string& text) {
  for (char c : text) pc::input::PushKey(*pc::input::KeyFromChar(uint8_t(c)));
}

void ScreenRig::MouseAt(int column, int row) { MoveMouse(column, row); }

void ScreenRig::ThenKeys(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    Step s;
    s.key = n;
    gSteps.push_back(s);
  }
}

void ScreenRig::ThenType(const std::string& text) {
  for (char c : text) {
    Step s;
    s.character = c;
    gSteps.push_back(s);
  }
}

void ScreenRig::ThenClick(int column, int row, uint8_t buttons) {
  Step s;
  s.mouse = s.click = true;
  s.column = column;
  s.row = row;
  s.buttons = buttons;
  gSteps.push_back(s);
}

void ScreenRig::ThenMouse(int column, int row, uint8_t buttons) {
  Step s;
  s.mouse = true;
  s.column = column;
  s.row = row;
  s.buttons = buttons;
  gSteps.push_back(s);
}

// A count above zero after a run means the program stopped polling before the script was used up.
size_t ScreenRig::StepsLeft() { return gSteps.size(); }

void ScreenRig::Buttons(uint8_t buttons) { pc::input::PushMouseButtons(buttons); }

void ScreenRig::Click(int column, int row, uint8_t buttons) {
  MouseAt(column, row);
  Buttons(buttons);
  Buttons(0);
}

// A cell is two bytes, character then attribute, and a row is 160 bytes. Column 3 of row 2 has its
// character at 326 and its attribute at 327.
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
  // Characters repeat after 26 cells and attributes after 127, so a pair recurs only after 3302
  // cells, more than the 2000 of an 80 by 25 screen. Cell 0 is A with 1; cell 130 is A again, but
  // with 4.
  for (size_t i = 0; i < kScreenBytes / 2; ++i) {
    p[2 * i] = uint8_t('A' + i % 26);
    p[2 * i + 1] = uint8_t(1 + i % 127);
  }
}

uint32_t ScreenRig::Beeps() { return pc::video::MachineAdapter().beeps; }

uint16_t ScreenRig::HardwareCursor() {
  const pc::video::AdapterState& s = pc::video::MachineAdapter();
  // The address is split over two registers: high 1 and low 244 give cell 500, which is row 6,
  // column 20 when the display starts at 0.
  return uint16_t(s.crtc[pc::video::kCrtcCursorHigh] << 8 | s.crtc[pc::video::kCrtcCursorLow]);
}

const std::vector<std::vector<uint8_t>>& ScreenRig::Waits() { return gWaits; }

std::string ScreenRig::WaitRow(size_t wait, int row, int from, int to) {
  std::string s;
  // An index past the last copy gives an empty string here and 0 in WaitAttr, instead of reading
  // outside the list.
  if (wait >= gWaits.size()) return s;
  for (int c = from; c <= to; ++c) s += char(gWaits[wait][size_t(row * 160 + c * 2)]);
  return s;
}

uint8_t ScreenRig::WaitAttr(size_t wait, int column, int row) {
  return wait < gWaits.size() ? gWaits[wait][size_t(row * 160 + column * 2 + 1)] : 0;
}

}  // namespace hub::editor::testing
