// The editor's test machine: an in-process machine in a text mode with the
// editor's screen, input and attributes started, and input that ends when
// the test's events are used up.
//
// Events given with the Then... calls are steps of a script: each one is
// delivered only when the program waits for input (at a mouse poll with no
// key and no button change left), after a copy of the screen is kept, so a
// test sees what a dialog showed while it waited and typed-ahead key drops
// do not swallow the steps. Keys() and Type() put keys in at once, as keys
// typed ahead.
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

  // Script steps: each key a step; a click (press and release) on a cell;
  // the mouse moved to a cell with these buttons held.
  static void ThenKeys(std::initializer_list<const char*> names);
  static void ThenType(const std::string& text);
  static void ThenClick(int column, int row, uint8_t buttons);
  static void ThenMouse(int column, int row, uint8_t buttons);
  static size_t StepsLeft();

  // The screen now: one cell's character and attribute, a row's characters.
  static char Char(int column, int row);
  static uint8_t Attr(int column, int row);
  static std::string Row(int row, int from = 0, int to = 79);
  static std::vector<uint8_t> Cells();
  // Fills the screen with a pattern that differs in every cell.
  static void FillPattern();
  static uint32_t Beeps();
  static uint16_t HardwareCursor();  // the CRTC cursor address in cells

  // The screens seen before each step was delivered, oldest first.
  static const std::vector<std::vector<uint8_t>>& Waits();
  // A row of one of them.
  static std::string WaitRow(size_t wait, int row, int from = 0, int to = 79);
  static uint8_t WaitAttr(size_t wait, int column, int row);
};

}  // namespace hub::editor::testing
