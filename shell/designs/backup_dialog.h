// The Backup Design dialog of the design manager: the destination prefix and
// its disk type, the design chosen from the design list, the size and disk
// estimates, and the path being stored while a backup runs. The diskette
// trap is installed while it is open.
#pragma once
#include <cstdint>

namespace hub::shell {

// Shows the design manager's design list (design_lists.h); result 2.
uint16_t BackupDialog();

}  // namespace hub::shell
