// The client side of the launcher's 32 KB shared area (HubSharedArea):
// finding it through HUBSEG, the chain header and command list, the chain
// result, EMS helpers and the reload of the shared display driver.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "lib/shared_area.h"
#include "platform/machine/farptr.h"

namespace hub::lib {

// Longest command text AddChainCommand stores.
constexpr uint16_t kChainCommandMax = 128;

// Module initialisation (once): not initialised, no area found.
void InitHubInterface();

// Finds the shared area: HUBSEG must be exactly four upper-case hexadecimal
// digits naming a segment whose area holds layoutVersion 0100h and
// chainListStart 018Ch. TRUE: the area is bound. FALSE for anything else, as
// when HUBSEG is absent (an earlier binding stays as it was).
bool HUBInitComm();
bool HubPresent();        // what the last HUBInitComm found
hub::pc::FarPtr HubArea();  // the area's far address (after HUBInitComm)

// Every routine below first requires HUBInitComm; before it the program ends
// with "Programming Error. HUBInterface Routine called before HUBInitComm."
// and exit code 5.

// Starts a chain header: caller id (8 bytes) and capture file name (12 bytes)
// copied and NUL-filled, the capture mode, an empty command list.
void BeginChain(std::string_view callerId, std::string_view captureFile, uint16_t mode);
// Appends a command (up to its first NUL, at most 128 characters) and its NUL
// to the chain list. FALSE, with nothing written, when it would not fit in
// the 1280-byte ChainCommandList.
bool AddChainCommand(std::string_view command);
// callerId := the 8-byte chainCallerId; stepsDone, result := the area's words.
void GetChainResult(std::span<char> callerId, uint16_t& stepsDone, uint16_t& result);

// EMS helpers over INT 67h. Allocate, find and map answer TRUE with status 0
// whatever the memory manager said.
bool FlushDrelmEMSHandles();  // frees every handle whose name begins "Drelm"
uint16_t EMSFreePageCount();
bool EMSAllocateNamedPages(uint16_t pages, std::string_view name, uint16_t& handle, uint8_t& status);
bool EMSFindNamedHandle(std::string_view name, uint16_t& handle, uint16_t& pages, uint8_t& status);
uint8_t EMSFreeHandle(uint16_t handle);  // the EMS status
bool EMSMapPage(uint16_t handle, uint16_t logicalPage, uint8_t physicalPage, uint8_t& status);

// Makes the driver at `path` (a 64-character text) the one in the shared area:
// nothing when it is already loaded; else closes the graphics of the loaded
// one, writes Loading "path", loads the image at driverLoadSegment and calls
// its entry (magic A55Ah), and records it in the area. A load failure ends the
// program with the DOS code; an image, or the paragraphs its entry reports,
// larger than kSharedAreaDriverParagraphs is such a failure (8). The caller
// binds the new table itself.
void LoadSharedDisplayDriver(hub::pc::FarPtr path);

}  // namespace hub::lib
