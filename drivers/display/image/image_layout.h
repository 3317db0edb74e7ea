// The layout of a display driver image, shared by the build-time image tool
// and the drivers' native code.
//
// Load image (offsets from the load segment's paragraph 0):
//   code segment   paragraph 0      header words, banner, the ten stubs, the
//                                   slot table, the entry block, the gates
//   entry segment  paragraph 50h    the entry's data, the name text, the version text
//   data segment   paragraph 5Eh    DriverState and the drawing layer's tables,
//                                   the row table at 4000h (paragraph 5Eh + 400h)
//
// The entry block directly follows the slot table: the entry gate, then the
// data segment and the entry segment as relocated words, so that the code
// finds its data from its own code segment wherever the image was loaded.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace hub::display {

static_assert(std::endian::native == std::endian::little, "images are written as little-endian memory");

// MZ file.
constexpr uint16_t kMzHeaderParagraphs = 32;  // a 512-byte header
constexpr uint16_t kMzHeaderBytes = kMzHeaderParagraphs * 16;

// Segments of the load image.
constexpr uint16_t kCodeBytes = 0x500;
constexpr uint16_t kEntrySegmentParagraph = kCodeBytes / 16;
constexpr uint16_t kEntrySegmentBytes = 0xE0;
constexpr uint16_t kDataSegmentParagraph = kEntrySegmentParagraph + kEntrySegmentBytes / 16;
constexpr uint16_t kCommonDataBytes = 0x4000;  // the data segment below the row table
constexpr uint16_t kRowTableOffset = kCommonDataBytes;
constexpr uint16_t kRowTableParagraph = kDataSegmentParagraph + kRowTableOffset / 16;
constexpr uint16_t kTemplateRowEntries = 600;  // the generic template always holds all of them

// Slots.
constexpr unsigned kDisplaySlotCount = 52;
constexpr unsigned kStubCount = 10;  // far returns removing 0, 2, ..., 18 argument bytes
constexpr unsigned kStubBytes = 1 + 3 * (kStubCount - 1);

// Header words of a display driver (offsets in the code segment).
constexpr uint16_t kHeaderJump = 0;       // E9h and a 16-bit displacement to the entry
constexpr uint16_t kHeaderNameOffset = 3; // far pointer to the name text
constexpr uint16_t kHeaderNameSegment = 5;
constexpr uint16_t kDriverBannerOffset = 7;
// Header words of the generic template.
constexpr uint16_t kHeaderIfOff = 3;   // offset of GenericDriverParameters in the code segment
constexpr uint16_t kHeaderMxSeg = 9;   // paragraph of the row table (relocated)
constexpr uint16_t kHeaderDnOff = 11;  // offset of the name field
constexpr uint16_t kHeaderDnSeg = 13;  // segment of the name field (relocated)
constexpr uint16_t kTemplateBannerOffset = 15;

// The entry block (offsets from the entry).
constexpr uint16_t kEntryGateBytes = 4;
constexpr uint16_t kEntryDataSegmentWord = 4;
constexpr uint16_t kEntryEntrySegmentWord = 6;
constexpr uint16_t kEntryBlockBytes = 8;

// The entry segment.
struct EntryData {
  uint16_t dataBytes;  // data segment size; the generic template adds 2 bytes per screen row
  uint16_t reserved[7];
};
static_assert(sizeof(EntryData) == 16);
constexpr uint16_t kNameTextOffset = sizeof(EntryData);
constexpr uint16_t kTemplateNameField = 61;  // 60 characters and a NUL
constexpr const char kVersionText[] = "   V4.02   12-FEB-91\r\n";

// Which adapter layer an image carries.
enum class Layer : uint8_t { Generic = 1, Wd90c00 = 2, Ega = 3, Hercules = 4 };

// The generic template's parameter block, in its code segment at IFOFF.
struct GenericDriverParameters {
  uint16_t saveCO;     // display-memory offset of the pointer's sprite store
  uint16_t saveRO;     // display-memory offset of the saved-area store
  uint16_t columns;
  uint16_t rows;
  uint16_t bytesPer;   // bytes per row in each plane
  uint16_t modeAX;     // INT 10h AX for the mode set; 0F00h sets no mode
  uint16_t modeBX;
  uint8_t paletteFlag; // 0 leave, 2 load as it is, other remap
  uint8_t palette[17]; // pixel values 0-15, then the border
};
static_assert(sizeof(GenericDriverParameters) == 32);
static_assert(offsetof(GenericDriverParameters, paletteFlag) == 14);
constexpr uint16_t kModeNone = 0x0F00;
constexpr uint8_t kPaletteLeave = 0;
constexpr uint8_t kPaletteLoad = 2;

// What SaveDrawingState keeps.
struct SavedDrawingState {
  uint8_t colour;
  uint8_t reserved;
  uint16_t scale;
  int16_t curX, curY;
  int16_t clipX1, clipY1, clipX2, clipY2;
  int16_t originX, originY;
};
static_assert(sizeof(SavedDrawingState) == 20);

// The drawing state, at offset 0 of the data segment. It lives as long as the
// image is loaded, so it carries over from one program to the next.
struct DriverState {
  int16_t pointerX, pointerY;
  uint8_t pointerVisible;
  uint8_t pointerShape;        // 0 arrow sprite, other cross-hair
  uint16_t pointerSize;        // cross-hair half-length, logical
  uint8_t colour;              // current device colour (after the colour map)
  uint8_t pattern;             // drawing pattern: the plane bits the colour sets
  uint8_t combine;             // kCombineOr or kCombineXor
  Layer layer;
  uint16_t scale;
  uint16_t tableScale;         // scale the coordinate table holds; FFFFh none
  int16_t curX, curY;
  int16_t clipX1, clipY1, clipX2, clipY2;
  int16_t originX, originY;
  SavedDrawingState saved;
  // The coordinate table and the work buffer: DOS blocks, each with the size
  // and owner it had when allocated, so that a block freed with the program
  // that opened it is recognised.
  uint16_t tableSegment;       // 0 none
  uint16_t tableParagraphs;
  uint16_t tableOwner;
  uint16_t tableEntries;       // entries the block holds
  uint16_t workOffset;         // always 0
  uint16_t workSegment;        // 0 none
  uint16_t workOwner;
  uint8_t graphicsActive;      // FFh once the graphics mode was entered
  uint8_t alternateGlyph;
  uint8_t savedBiosMode;
  uint8_t savedBiosPage;
  uint16_t maxX, maxY;
  uint16_t deviceSize;         // the larger of width and height
  uint16_t colourCount;
  uint8_t bank;                // WD90C00: 0 rows 0-511, 1 rows 512-767, 2 none chosen yet
  uint8_t areaSaved;
  uint16_t areaOffset;         // saved-area record
  uint16_t areaBytesPerRow;
  uint16_t areaRows;
  uint8_t standardMap[16];
  uint8_t currentMap[16];
  uint8_t planeTable[16];      // device colour to the plane bits written
  uint8_t spriteStore[32];     // Hercules: the bytes under the arrow
  uint8_t reserved[256];       // room for the state of later slot families
};
static_assert(std::is_trivially_copyable_v<DriverState>);
static_assert(std::is_standard_layout_v<DriverState>);
static_assert(offsetof(DriverState, saved) == 32);
static_assert(sizeof(DriverState) <= 0x200);
constexpr uint8_t kCombineOr = 0;
constexpr uint8_t kCombineXor = 1;
constexpr uint8_t kGraphicsActive = 0xFF;
constexpr uint16_t kNoTableScale = 0xFFFF;
constexpr uint8_t kNoBank = 2;

// Fixed places in the data segment.
constexpr uint16_t kStateOffset = 0x0000;
constexpr uint16_t kPaletteBufferOffset = 0x0200;  // 17 bytes read back, 17 bytes loaded
constexpr uint16_t kTextBufferOffset = 0x0300;     // 256-byte counted text buffer
constexpr uint16_t kBitmapFontOffset = 0x0400;     // 96 glyphs x 8 bytes
constexpr uint16_t kBitmapFontBytes = 96 * 8;
constexpr uint16_t kStrokeFontOffset = 0x0800;     // offset tables and glyph words
constexpr uint16_t kStrokeFontBytes = 0x1800;
static_assert(kStrokeFontOffset + kStrokeFontBytes <= kCommonDataBytes);

// The plane pattern of each device colour on the 16-colour adapters.
constexpr uint8_t kPlaneTable[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08,
                                     0x07, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};

}  // namespace hub::display
