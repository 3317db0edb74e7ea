// Loads a driver image (display driver or printer formatter) into a room of
// memory the caller owns and calls its entry.
//
// An image that does not fit the room is refused with DOS error 8, so it is
// never loaded over what follows the room: the load image and the MZ minimum
// allocation are checked before loading, the paragraphs the entry reports
// after the call.
#pragma once
#include <cstdint>

#include "lib/driver_entry_record.h"
#include "platform/machine/farptr.h"

namespace hub::lib {

// DOS error 8 (not enough memory): the image does not fit its room.
constexpr uint8_t kDriverImageTooLarge = 8;

// What a driver file occupies once loaded. A file without an MZ header is a
// plain image, loaded whole.
struct DriverImageNeeds {
  uint32_t loadBytes = 0;   // the load image
  uint16_t paragraphs = 0;  // the load image plus the MZ minimum allocation
};

// Reads the header of the file `name` (NUL-terminated) through DOS. 0, the DOS
// error code, or 0Bh (invalid format) for a truncated MZ header or an image
// with nothing to load.
uint8_t ReadDriverImageNeeds(hub::pc::FarPtr name, DriverImageNeeds& needs);

// Loads the file `name` with DOS 4B03h at loadSegment, relocated by
// `relocation`, into a room of roomParagraphs. Before loading, an image that
// does not fit the room gives error 8 and nothing is written; a header that
// cannot be read or a DOS error of the load gives that error code; nothing is
// called then. Otherwise, when callEntry, far-calls loadSegment:0000, pushing
// `argument` (segment, then offset) when passArgument; the paragraphs the
// entry returns in AX go to *entryParagraphs. An entry that asks for more than
// the room gives error 8, and a block the entry resized (any load but a quiet
// one) is put back to the room. Else error := 0.
void LoadDriverImage(hub::pc::FarPtr name, uint16_t loadSegment, uint16_t relocation, uint16_t roomParagraphs,
                     bool callEntry, hub::pc::FarPtr argument, bool passArgument, uint8_t& error,
                     uint16_t* entryParagraphs = nullptr);

}  // namespace hub::lib
