// HUBMAIN's wiring of the design modules that the design commands do not
// plug in themselves: EMU_Clear, GAT_Clear and Version in the INTERNAL
// table, the /V switch, and the vendor commands (Vendor_Window, /A and /M)
// with the shell's data-file name.
#pragma once

namespace hub::shell {

// Module initialisation (once), before the shell starts.
void PlugDesignCommands();

}  // namespace hub::shell
