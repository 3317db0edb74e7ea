// What the files of the DOS services module share behind dos_services.h:
// which build of the module runs, whether its hook area is placed, and the
// countdown's reset at the module's initialisation.
#pragma once

#include "lib/dos_services.h"

namespace hub::lib::dos_services_parts {

DosServicesBuild CurrentBuild();
// Whether the hook area has been placed (LibraryArea would look for it).
bool LibraryAreaPlaced();
// The timer hook marked as not installed and the countdown 0.
void ResetCountdown();

}  // namespace hub::lib::dos_services_parts
