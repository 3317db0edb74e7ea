// HUBMAIN's maintenance switches of the vendor merge: /M merges one vendor
// file, /A every *.VDT file of the DRELMHUB directory. Each writes its
// progress on the console (the shell's screen does not exist yet) and ends
// the program with exit code 0.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace hub::shell {

// The longest vendor file name /M takes.
constexpr size_t kMaxVendorNameLength = 120;

// The word of the tail from position (blanks skipped) to the next blank, at
// most 120 characters.
std::string SwitchWord(std::string_view tail, size_t position);

// The output of a vendor file: the project prefix, "TEMPLATE\", the vendor
// file's name part (at most 8 characters, no extension) and ".DAT".
std::string VendorOutputPath(std::string_view vendorPath);

// "/M": position is the tail's index just after the switch letter. The
// version file deleted, the merge's line ("/M switch must be follwed with a
// vendor .DAT file name" for a name shorter than 2 characters, else
// "Merging DRELMHUB.DAT and " and the name), the merge, "Done.", exit code 0.
[[noreturn]] void MergeSwitchM(std::string_view tail, size_t position);
// "/A": the same for every *.VDT file of the DRELMHUB directory, in the order
// DOS finds them, then "Done." and exit code 0.
[[noreturn]] void MergeSwitchA();

// The two switches' work without the end of the program, for a start-up
// that has taken the switch's word from the tail itself (at most 120
// characters of it are used) and ends the program after them.
void MergeOneVendorFile(std::string_view name);
void MergeEveryVendorFile();

}  // namespace hub::shell
