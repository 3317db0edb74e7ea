// The toolkit's test machine: an in-process machine with the VIDSETUP.DRV
// image (640 x 480, 16 colours) loaded and bound to the jump table, the
// graphics screen open, the library's and the toolkit's areas in a data
// block of the test process, the toolkit's modules initialised and the
// keyboard set up (no macro buffer), the pointer limits those of the screen.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/machine_rig.h"
#include "platform/machine/farptr.h"

namespace hub::ui::testing {

class UiRig : public pc::testing::TestMachine {
 public:
  // Another image may be named for the adapter of the config (WDHIRES.DRV
  // for the WD90C00). Without finishInput a test may poll for input without end.
  // env: the environment block's variables (NAME=VALUE).
  explicit UiRig(pc::MachineConfig config = {}, const std::string& driver = "VIDSETUP.DRV",
                 bool finishInput = true, const std::vector<std::string>& env = {});
  // Puts back what the process-wide modules hooked in this machine.
  ~UiRig();

  // Bytes of the data area behind the toolkit's areas, for a test's texts
  // and objects; Put* bump-allocate from it.
  pc::FarPtr Data(uint16_t bytes);
  pc::FarPtr PutCounted(std::string_view text, uint16_t capacity = 0);

  // Input as the front end delivers it, taken at the next safe point.
  static void Keys(std::initializer_list<const char*> names);
  static void Type(const std::string& text);
  static void MouseMotion(int dx, int dy);
  static void MouseButtons(uint8_t buttons);  // bit 0 left, 1 right, 2 middle

  // Device pixel values (4 bits) of the planar screen.
  static uint8_t Pixel(int x, int y);
  // The pixels of a rectangle, row by row.
  static std::vector<uint8_t> Area(int x1, int y1, int x2, int y2);
  static uint32_t Beeps();
  // The loaded driver's slot table.
  pc::FarPtr SlotTable() const { return slotTable_; }

 private:
  uint16_t dataSeg_ = 0;
  uint16_t dataUsed_ = 0;
  pc::FarPtr slotTable_;
};

}  // namespace hub::ui::testing
