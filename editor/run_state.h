// The values of an editing run that the commands read: typing mode, tab and
// shift widths, the shift accumulated by the shift commands and the last
// repeatable operation.
#pragma once
#include <cstdint>

namespace hub::typist {

enum class RepeatableOperation : uint8_t { kNone, kSearch, kReplace };

struct RunState {
  bool overtype = false;  // false: Insert
  int tabWidth = 8;
  int shiftWidth = 4;
  int accumulatedShift = 0;
  bool thisCommandShifted = false;
  bool previousCommandShifted = false;
  RepeatableOperation lastOperation = RepeatableOperation::kNone;
};

// The state of the current run.
RunState& Run();

// Back to the values every run starts with.
void ResetRunState();

// Tab stops for the width in effect: a width of 0 is taken as 1, so no tab
// computation divides by zero.
int EffectiveTabWidth();

}  // namespace hub::typist
