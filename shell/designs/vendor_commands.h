// The vendor modules in the shell: the /A and /M switches' work as HUBMAIN's
// maintenance commands, and Vendor Selection as the INTERNAL command
// Vendor_Window.
#pragma once
#include <string_view>

namespace hub::shell {

// Module initialisation (once): the modules it imports, the two maintenance
// commands and the Vendor_Window entry. setDataFileName is how the shell
// takes a new data-file name in use, which its reload after the command's
// result 7 then loads.
void InitVendorCommands(void (*setDataFileName)(std::string_view name));

}  // namespace hub::shell
