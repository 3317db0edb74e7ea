// The Restore Design dialog of the design manager: the source prefix and
// the sets found there, the name to restore to, and the file being written
// while a restore runs. The diskette trap is installed while it is open;
// the design manager reloads its design list afterwards.
#pragma once

namespace hub::shell {

void RestoreDialog();

}  // namespace hub::shell
