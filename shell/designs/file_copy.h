// One file copied with its date and time.
#pragma once
#include <string>
#include <string_view>

namespace hub::shell {

// The name a new file is written under before it replaces path: path with
// the extension "$$$" (or "$$0" to "$$9"), one that names no existing entry.
// Empty when all are taken.
std::string BesideFileName(std::string_view path);

// FALSE without a message when the source cannot be opened; "Unable to open
// destination file" / "Possibly a bad path was specified" when the copy
// cannot be created. The copy is written beside the destination and takes its
// place only once complete, so a failed or short write leaves the old file.
bool CopyFileKeepDate(std::string_view source, std::string_view destination);

}  // namespace hub::shell
