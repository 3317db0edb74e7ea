// The shell's memory-image swap around the launcher's chain call: the whole
// DOS block of the program (PSP to the end of the block) is saved to EMS under
// the handle "HUBMain " or to the image file, the launcher's Chain runs the
// chain list, and the shared display driver is reloaded when it changed.
#pragma once
#include "platform/machine/farptr.h"

namespace hub::lib {

constexpr char kImageEmsHandleName[] = "HUBMain ";  // 8 characters, trailing blank
constexpr char kImageFileName[] = "HUBMain.IMG";

// The caller has filled the chain header and list (BeginChain,
// AddChainCommand) and closed or released the graphics screen. On return the
// program's memory is the image as saved, chainResult and chainStepsDone hold
// the outcome, and the driver of configuredDriverPath is the one in the area.
// A failure to save the image ends the program: DOS error code (14 for a
// short write) or EMS status.
void SwapAndRunChain(hub::pc::FarPtr area);

// imageFilePath := the launcher's BuildFileName("HUBMain.IMG", hubDir).
void BuildImageFileName(hub::pc::FarPtr area);

}  // namespace hub::lib
