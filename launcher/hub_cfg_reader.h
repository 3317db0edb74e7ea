// The launcher's own reader of HUB.CFG: the keys DD, PDRV and PIMG, each a
// KEY = 'value' line; no comments, no doubled quotes, no other keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace hub::launcher {

// FindCfgKey over the size bytes at text: the offset of the key's value,
// whose closing quote is overwritten with a NUL, or none. The search runs
// over the bytes read, so a NUL in the text (one that an earlier search wrote
// into its value, or one in the file) does not end it.
std::optional<size_t> FindCfgKey(char* text, size_t size, const char* key);

// ReadHubCfg: reads DRELMPROJ\TEMPLATE\HUB.CFG into the start-up buffer and
// finds DD, PDRV and PIMG. Ends the program with its message and exit code
// 255 when the file cannot be opened, read or closed or is 2048 bytes or
// longer.
struct HubCfgValues {
  std::optional<size_t> dd, pdrv, pimg;  // offsets in the buffer
};
HubCfgValues ReadHubCfg(uint16_t residentSegment, const char* projDir);

}  // namespace hub::launcher
