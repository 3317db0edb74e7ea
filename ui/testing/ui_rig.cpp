/*
 * Boots a test machine that has a real driver image bound to the library, then feeds it input and
 * reads its screen back. The constructor runs in a fixed order: the data block comes first because
 * the library's area lies in it, then the driver is loaded and its slot table set, and only then
 * do calls through the slots open the screen and give its size. Data hands out the rest of the
 * block to tests. Input goes through the platform's queue, while Pixel and Area read the planes
 * directly.
 */
#include "ui/testing/ui_rig.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "lib/driver_interface.h"
#include "lib/driver_loader.h"
#include "lib/exits.h"
#include "platform/input/input_queue.h"
#include "platform/input/pc_key_names.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "platform/video/machine_video.h"
#include "ui/driver_slots.h"
#include "ui/input_handlers.h"
#include "ui/keyboard.h"
#include "ui/prompt_line.h"
#include "ui/ui_colours.h"
#include "ui/view_recalculation.h"

namespace hub::ui::testing {
namespace {

constexpr uint16_t kDataBytes = 0x6000;
// Data starts handing out bytes here, so a test's objects lie behind the toolkit's areas.
constexpr uint16_t kToolkitAreas = kInputHandlerAreaOffset + kInputHandlerAreaSize;
constexpr uint16_t kDriverParagraphs = 0x800;

uint16_t AllocateParagraphs(uint16_t paragraphs) {
  uint16_t segment = 0;
  if (pc::DosAllocate(paragraphs, &segment)) throw std::runtime_error("no DOS memory for the test machine");
  return segment;
}

std::string DriverFile(const std::string& name) {
  // Binary mode keeps the image's bytes unchanged. A file that cannot be opened reads as an empty
  // string.
  std::ifstream f(std::string(HUB_DRIVER_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void NoRedraw() {}
void NoPrintScreen() {}

// Bytes per row in one plane, 8 pixels to a byte. It is kept outside the class because the static
// Pixel needs it.
int gBytesPerRow = 80;

}  // namespace

UiRig::UiRig(pc::MachineConfig config, const std::string& driver, bool finishInput,
             const std::vector<std::string>& env)
    : TestMachine(env, config) {
  WriteFile("DRV/" + driver, DriverFile(driver));
  dataSeg_ = AllocateParagraphs(kDataBytes / 16);
  std::memset(pc::RealAt(pc::FarPtr(dataSeg_, 0), kDataBytes), 0, kDataBytes);
  dataUsed_ = kToolkitAreas;
  lib::PlaceLibraryArea(pc::FarPtr(dataSeg_, 0));
  lib::InitExits();
  lib::InitDriverInterface();

  // The driver in a block of its own, its entry told it is a quiet load.
  const uint16_t block = AllocateParagraphs(kDriverParagraphs);
  // The load leaves the slot table's address in this record, the offset at +2 and the segment at
  // +4.
  const pc::FarPtr record = Data(16);
  pc::Poke16(record + 6, 0xA55A);
  pc::Scratch name(32);
  pc::Scratch::PutString(name, "C:\\DRV\\" + driver);
  uint8_t error = 0;
  lib::LoadDriverImage(name.ptr(), block, block, kDriverParagraphs, true, record, true, error);
  if (error) throw std::runtime_error(driver + " did not load");
  slotTable_ = pc::FarPtr(pc::Peek16(record + 4), pc::Peek16(record + 2));
  lib::SetDisplayVector(slotTable_);
  lib::SetDriverToDisplay();
  const pc::FarPtr vars = Data(4);
  // Both far pointers go as two words, segment first. The byte at vars + 2 receives the result,
  // and anything but 0 is a failure.
  slots::Call(lib::DriverSlot::OpenGraphics, {vars.seg, vars.off, 1, vars.seg, uint16_t(vars.off + 2)});
  if (pc::Peek8(vars + 2)) throw std::runtime_error("OpenGraphics failed");

  lib::ApplProcVars.ApplFixupIO = NoApplFixupIO;
  lib::ApplProcVars.CheckCoordinateDisplay = NoCoordinateDisplay;
  lib::ApplProcVars.RecalculateScreen = RecalculateView;
  // RecalculateView calls ReDraw without a test, so a procedure must be installed even where there
  // is nothing to draw.
  lib::ApplProcVars.ReDraw = NoRedraw;
  lib::ApplProcVars.PrintScreen = NoPrintScreen;
  InitKeyboard();
  InitUIColours();
  // The modules live as long as the test process: each machine starts them
  // from their defaults.
  PointerState = PointerStateRecord{};
  InputFlags = InputFlagsRecord{};
  int16_t maxX = 0, maxY = 0;
  slots::GetScreenSize(maxX, maxY);
  // maxX is the last column, not the width: 639 gives 640 / 8 = 80 bytes.
  gBytesPerRow = (maxX + 1) / 8;
  PointerState.screenWidth = maxX;
  PointerState.screenHeight = maxY;
  PointerState.worldWidth = maxX;
  // The origin lies 10 rows down, so with maxY 479 the last visible logical row is 469.
  PointerState.worldHeight = int16_t(maxY - 10);
  PointerState.left = 0;
  PointerState.top = 0;
  PointerState.right = maxX;
  PointerState.bottom = int16_t(maxY - 10);
  slots::SetClipWindow(0, 0, maxX, maxY);
  slots::SetOrigin(0, 10);
  SetupKeyboard(lib::kNilPtr, "", "");
  // No front end: a test that waits for input that cannot come faults.
  if (finishInput) pc::input::FinishInput();
}

// Runs before the base class's destructor, so the machine is still there while the hooks are taken
// out.
UiRig::~UiRig() {
  UnhookKeyboard();
  lib::StopCountdown();
}

pc::FarPtr UiRig::Data(uint16_t bytes) {
  // The sum is taken in 32 bits because 16 could wrap: 0x5FF0 + 0xFFFF would become 0x5FEF and
  // pass the test.
  if (uint32_t(dataUsed_) + bytes > kDataBytes) throw std::runtime_error("test data area full");
  const pc::FarPtr at(dataSeg_, dataUsed_);
  dataUsed_ = uint16_t(dataUsed_ + bytes);
  return at;
}

pc::FarPtr UiRig::PutCounted(std::string_view text, uint16_t capacity) {
  // One byte more for the length: "HUB" with capacity 20 takes 21 bytes.
  const pc::FarPtr at = Data(uint16_t(std::max<size_t>(capacity, text.size()) + 1));
  pc::Poke8(at, uint8_t(text.size()));
  pc::CopyToReal(at + 1, text.data(), text.size());
  return at;
}

void UiRig::Keys(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    std::optional<pc::input::KeyStroke> k = pc::input::KeyFromName(n);
    if (!k || !pc::input::PushKey(*k)) throw std::runtime_error(std::string("no key ") + n);
  }
}

void UiRig::Type(const std::string& text) {
  for (char c : text) pc::input::PushKey(*pc::input::KeyFromChar(uint8_t(c)));
}

void UiRig::MouseMotion(int dx, int dy) { pc::input::PushMouseMotion(int16_t(dx), int16_t(dy)); }
void UiRig::MouseButtons(uint8_t buttons) { pc::input::PushMouseButtons(buttons); }

uint8_t UiRig::Pixel(int x, int y) {
  // The leftmost pixel of a byte is its highest bit: x = 10 is bit 5 of byte 1.
  const unsigned bit = 7 - (x & 7);
  // The four planes' bytes for one address lie side by side, hence the factor 4. Here y is a
  // device row, so the origin does not count.
  const uint8_t* planes = pc::Machine::Planes() + size_t(y * gBytesPerRow + x / 8) * 4;
  uint8_t v = 0;
  // Plane p supplies bit p of the value: planes 0 and 2 set give 5.
  for (unsigned p = 0; p < 4; ++p) v = uint8_t(v | (((planes[p] >> bit) & 1) << p));
  return v;
}

std::vector<uint8_t> UiRig::Area(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> v;
  // Both corners are included: columns 10 to 17 give 8 pixels a row.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) v.push_back(Pixel(x, y));
  return v;
}

uint32_t UiRig::Beeps() { return pc::video::MachineAdapter().beeps; }

}  // namespace hub::ui::testing
