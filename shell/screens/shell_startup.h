// HUBMAIN's main body: the start-up (modules, environment, the maintenance
// switches, the shared area, the two loads around HUB.CFG, the design
// directory, the display driver, the layout), the resume point, the key loop
// until Exit, and the way back to the start drive and directory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/farptr.h"

namespace hub::shell {

// What the command tail's switches ask for.
struct TailSwitches {
  enum Kind : uint8_t { kNone, kMergeAll, kMergeOne, kVersionFile, kUnknown } kind = kNone;
  std::string argument;  // /M: the file name; unknown: the tail cut just after the letter
};
// The first switch of the tail ("/" and a letter, anywhere, either case).
TailSwitches ScanSwitches(std::string_view tail);
// The design argument: the tail's first word, at most 8 characters.
std::string DesignArgument(std::string_view tail);
// The last component of a directory text, upper case, at most 12 characters.
std::string DesignNameOfDirectory(std::string_view directory);

// Enters DRELMPROJ followed by the design name on DRELMPROJ's drive, else
// TEMPLATE (the design name becomes "TEMPLATE"); fatal when neither works.
void EnterInitialDesign();

// The maintenance commands of /A, /M and /V (the design commands supply
// them); each ends the program after it.
extern void (*MergeAllVendorFilesHook)();
extern void (*MergeVendorFileHook)(std::string_view fileName);
extern void (*WriteVersionFileHook)();

// The key loop's handling of one key; TRUE when the shell is to end.
bool HandleMainKey(uint16_t key);
// HOME presses in a row (the thirteenth shows a message and starts over).
unsigned HomeCount();

// The data area HUBMAIN declares.
constexpr uint32_t kHubMainDataSize = 512 + 50500 + 1024;

// HUBMAIN from start to Exit, with its PSP and data area; returns only
// through the program's end.
[[noreturn]] void RunHubMain(uint16_t psp, hub::pc::FarPtr dataArea);

}  // namespace hub::shell
