// The editor's test machine: an in-process machine in a text mode with the
// editor's screen, input and attributes started, input that ends when the
// queued events are used up, and a keyboard hook that keeps a copy of the
// screen each time a key is taken, so a test sees what a dialog showed while
// it waited.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/testing/machine_rig.h"

namespace hub::editor::testing {

class ScreenRig : public pc::testing::TestMachine {
 public:
  explicit ScreenRig(pc::MachineConfig config = {}, const std::vector<std::string>& env = {});
  ~ScreenRig();

  // Input as the front end delivers it, taken at the next safe point.
  static void Keys(std::initializer_list<const char*> names);
  static void Type(const std::string& text);
  // The mouse put on a cell at once; buttons (bit 0 left, 1 right, 2 middle)
  // queued like keys.
  static void MouseAt(int column, int row);
  static void Buttons(uint8_t buttons);
  static void Click(int column, int row, uint8_t buttons);

  // The screen now: one cell's character and attribute, a row's characters.
  static char Char(int column, int row);
  static uint8_t Attr(int column, int row);
  static std::string Row(int row, int from = 0, int to = 79);
  static std::vector<uint8_t> Cells();
  // Fills the screen with a pattern that differs in every cell.
  static void FillPattern();
  static uint32_t Beeps();
  static uint16_t HardwareCursor();  // the CRTC cursor address in cells

  // The screens seen when each key was taken, oldest first.
  static const std::vector<std::vector<uint8_t>>& Waits();
  // A row of one of them.
  static std::string WaitRow(size_t wait, int row, int from = 0, int to = 79);
  static uint8_t WaitAttr(size_t wait, int column, int row);
};

}  // namespace hub::editor::testing
