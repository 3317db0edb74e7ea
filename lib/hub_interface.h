// The client side of the launcher's 32 KB shared area: finding it through
// HUBSEG, the chain header and command list, the chain result, EMS helpers and
// the reload of the shared display driver.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/machine/farptr.h"

namespace hub::lib {

// Field offsets of HubSharedArea (words little-endian, far pointers offset
// then segment, texts NUL-terminated).
struct HubSharedArea {
  static constexpr uint16_t layoutVersion = 0x000;         // word, 0100h
  static constexpr uint16_t emsAvailable = 0x002;          // byte
  static constexpr uint16_t shellImageInEms = 0x003;       // byte
  static constexpr uint16_t shellPsp = 0x004;              // word
  static constexpr uint16_t shellParagraphs = 0x006;       // word
  static constexpr uint16_t shellEmsHandle = 0x008;        // word
  static constexpr uint16_t buildFileNameEntry = 0x00A;    // far pointer
  static constexpr uint16_t buildFileNameResult = 0x00E;   // far pointer to a 65-byte buffer
  static constexpr uint16_t chainEntry = 0x012;            // far pointer
  static constexpr uint16_t hubDir = 0x016;                // 64 bytes
  static constexpr uint16_t exeDir = 0x056;                // 64 bytes
  static constexpr uint16_t projDir = 0x096;               // 64 bytes
  static constexpr uint16_t configuredDriverPath = 0x0D6;  // 64 bytes
  static constexpr uint16_t loadedDriverPath = 0x116;      // 64 bytes
  static constexpr uint16_t driverLoadSegment = 0x156;     // word
  static constexpr uint16_t driverLoaded = 0x158;          // word, low byte tested
  static constexpr uint16_t driverSlotTable = 0x15C;       // far pointer
  static constexpr uint16_t driverColourCount = 0x160;     // word
  static constexpr uint16_t chainCallerId = 0x162;         // 8 bytes
  static constexpr uint16_t captureFileName = 0x16A;       // 12 bytes
  static constexpr uint16_t captureNameEnd = 0x176;        // word
  static constexpr uint16_t captureMode = 0x178;           // word
  static constexpr uint16_t captureWriteError = 0x17A;     // word
  static constexpr uint16_t chainListStart = 0x17C;        // word, 018Ch
  static constexpr uint16_t chainListEnd = 0x17E;          // word
  static constexpr uint16_t chainCurrent = 0x180;          // word
  static constexpr uint16_t chainStepsDone = 0x182;        // word
  static constexpr uint16_t chainResult = 0x184;           // word
  static constexpr uint16_t ChainCommandList = 0x18C;      // 1280 bytes
  static constexpr uint16_t savedVectorTable = 0x68C;      // 1024 bytes
  static constexpr uint16_t shellVectorCount = 0xA8C;      // word
  static constexpr uint16_t shellVectorPatches = 0xA8E;    // 32 x (offset word, value word)
  static constexpr uint16_t imageFilePath = 0xB0E;         // 130 bytes
  static constexpr uint16_t driverImage = 0xB90;           // up to 8000h

  static constexpr uint16_t kSize = 0x8000;
  static constexpr uint16_t kLayoutVersion = 0x0100;
  static constexpr uint16_t kChainListStart = 0x018C;
  static constexpr uint16_t kChainCommandListSize = 1280;
  static constexpr uint16_t kCallerIdSize = 8;
  static constexpr uint16_t kCaptureFileNameSize = 12;
  static constexpr uint16_t kDriverPathSize = 64;
  static constexpr uint16_t kImageFilePathSize = 130;
};

// The room for the display driver image in the shared area: from driverImage
// to the end of the area (29808 bytes).
constexpr uint16_t kSharedAreaDriverParagraphs = (HubSharedArea::kSize - HubSharedArea::driverImage) / 16;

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
