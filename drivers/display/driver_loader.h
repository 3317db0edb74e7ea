// Loading a driver image into a room of known size, for the launcher (the
// shared area) and the library's driver loader (a dialog program's block).
//
// An image is refused, with DOS error 8, when its load image or the
// paragraphs it needs do not fit the room, so it is never loaded over what
// follows the room: the MZ header's load size and minimum allocation are
// checked before loading, the paragraphs the entry reports after it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/machine/farptr.h"

namespace hub::display {

// The room for the driver image in the launcher's shared area (offset B90h to
// the end of the 32 KB area).
constexpr uint16_t kSharedAreaDriverParagraphs = (0x8000 - 0x0B90) / 16;

struct DriverImageNeeds {
  uint32_t loadBytes = 0;     // the load image
  uint16_t paragraphs = 0;    // the load image plus the paragraphs beyond it
};

// Reads a driver file's header through DOS. 0 or the DOS error code.
uint16_t ReadDriverImageNeeds(const std::string& dosPath, DriverImageNeeds* needs);

struct DriverLoadResult {
  uint16_t error = 0;         // 0, the DOS error code, or 8 for an image too large for the room
  uint16_t paragraphs = 0;    // what the entry returned in AX
};

// Loads the image with DOS 4B03h at loadSegment (relocation factor
// loadSegment) after checking it fits roomParagraphs; then far-calls its entry
// with the entry record's address unless the record's offset is FFFFh. When
// the entry asks for more than the room the load is refused too, and a block
// that the entry resized is put back to the room.
DriverLoadResult LoadDriverImageChecked(const std::string& dosPath, uint16_t loadSegment, uint16_t roomParagraphs,
                                        pc::FarPtr entryRecord);

}  // namespace hub::display
