// One file copied with its date and time.
#pragma once
#include <string_view>

namespace hub::shell {

// FALSE without a message when the source cannot be opened; "Unable to open
// destination file" / "Possibly a bad path was specified" when the copy
// cannot be created. The copy is written beside the destination and takes its
// place only once complete, so a failed or short write leaves the old file.
bool CopyFileKeepDate(std::string_view source, std::string_view destination);

}  // namespace hub::shell
