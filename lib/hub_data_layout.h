// HubDataFile: the shell's binary data file of screens, categories, buttons
// and their action byte code. The file is a memory image: every pointer field
// holds a 4-byte relative pointer in the file (offset from the image's start,
// then a zero word; NIL is FFFFh 0000h) and a far pointer into the loaded image
// in memory (NIL is 0000:FFFF; walks test the offset only).
//
// The structs are the records' byte layouts (little-endian, packed); code in
// machine memory reaches them through the accessors below, and the data-file
// tool lays the same structs over its own byte buffers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "lib/record_fields.h"
#include "platform/machine/farptr.h"

namespace hub::lib {

constexpr uint16_t kHubDataVersion = 8;
constexpr uint16_t kHubDataNilOffset = 0xFFFF;
constexpr uint8_t kTokenBase = 0x80;  // an ActionCode stores token n as n + 80h

struct HubDataHeader {
  uint16_t version;        // 0 kHubDataVersion
  pc::FarPtr reserved;     // 2 carried with the tree, not used
  pc::FarPtr firstScreen;  // 6
  pc::FarPtr startScreen;  // 10 the screen shown first
  pc::FarPtr runTime;      // 14 written as NIL on save
  pc::FarPtr logo;         // 18 LogoRecord, or NIL for the built-in logo
  uint8_t headerColour;    // 22
} __attribute__((packed));

struct LogoRecord {
  uint8_t colour;        // 0 colour of the set bits
  uint8_t unused1;       // 1
  uint16_t rowBytes;     // 2 bytes per bitmap row (8 pixels each)
  uint16_t rows;         // 4
  pc::FarPtr bitmap;     // 6 rows top first, bit 7 leftmost
} __attribute__((packed));

struct ScreenRecord {
  pc::FarPtr name;            // 0 NUL-terminated
  pc::FarPtr prompt;          // 4 counted text
  pc::FarPtr choices;         // 8 counted texts ended by a length byte of 0
  pc::FarPtr actions;         // 12 TextListNode list: node n is choice n's ActionCode
  pc::FarPtr firstCategory;   // 16
  pc::FarPtr next;            // 20
} __attribute__((packed));

struct CategoryRecord {
  pc::FarPtr name;           // 0
  int16_t left;              // 4 frame in pixels, computed by the layout
  int16_t top;               // 6
  int16_t right;             // 8
  int16_t bottom;            // 10
  uint8_t height;            // 12 button rows, 1 to 4
  uint8_t width;             // 13 screen columns and button columns
  pc::FarPtr firstButton;    // 14
  pc::FarPtr next;           // 18
  uint8_t borderColour;      // 22
  uint8_t normalColour;      // 23
  uint8_t highlightColour;   // 24
  uint8_t upperLeftColour;   // 25
  uint8_t lowerRightColour;  // 26
} __attribute__((packed));

enum ButtonKind : uint8_t { kButtonStandard = 0, kButtonUser = 1, kButtonVendor = 2 };

struct ButtonRecord {
  pc::FarPtr label;           // 0 NUL-terminated; "/" starts a new line
  pc::FarPtr prompt;          // 4 counted text
  pc::FarPtr choices;         // 8 counted texts ended by a length byte of 0
  pc::FarPtr extraActions;    // 12 TextListNode list, for the choices after the fixed ones
  pc::FarPtr configNames;     // 16 TextListNode list
  pc::FarPtr mainAction;      // 20 TextListNode list: the first node is choice 1's ActionCode
  uint8_t enabled;            // 24
  uint16_t hotKey;            // 25 KeyCode, 0 = none
  int16_t left;               // 27 computed by the layout
  int16_t top;                // 29
  int16_t right;              // 31
  int16_t bottom;             // 33
  uint8_t row;                // 35 from 1
  uint8_t column;             // 36 from 1
  uint8_t kind;               // 37 ButtonKind
  uint8_t toolSet;            // 38 ToolSetCode
  pc::FarPtr next;            // 39
} __attribute__((packed));

struct TextListNode {
  pc::FarPtr text;  // 0 a NUL-terminated text or ActionCode bytes
  pc::FarPtr next;  // 4
} __attribute__((packed));

static_assert(offsetof(HubDataHeader, version) == 0);
static_assert(offsetof(HubDataHeader, reserved) == 2);
static_assert(offsetof(HubDataHeader, firstScreen) == 6);
static_assert(offsetof(HubDataHeader, startScreen) == 10);
static_assert(offsetof(HubDataHeader, runTime) == 14);
static_assert(offsetof(HubDataHeader, logo) == 18);
static_assert(offsetof(HubDataHeader, headerColour) == 22);
static_assert(sizeof(HubDataHeader) == 23);

static_assert(offsetof(LogoRecord, colour) == 0);
static_assert(offsetof(LogoRecord, rowBytes) == 2);
static_assert(offsetof(LogoRecord, rows) == 4);
static_assert(offsetof(LogoRecord, bitmap) == 6);
static_assert(sizeof(LogoRecord) == 10);

static_assert(offsetof(ScreenRecord, name) == 0);
static_assert(offsetof(ScreenRecord, prompt) == 4);
static_assert(offsetof(ScreenRecord, choices) == 8);
static_assert(offsetof(ScreenRecord, actions) == 12);
static_assert(offsetof(ScreenRecord, firstCategory) == 16);
static_assert(offsetof(ScreenRecord, next) == 20);
static_assert(sizeof(ScreenRecord) == 24);

static_assert(offsetof(CategoryRecord, name) == 0);
static_assert(offsetof(CategoryRecord, left) == 4);
static_assert(offsetof(CategoryRecord, top) == 6);
static_assert(offsetof(CategoryRecord, right) == 8);
static_assert(offsetof(CategoryRecord, bottom) == 10);
static_assert(offsetof(CategoryRecord, height) == 12);
static_assert(offsetof(CategoryRecord, width) == 13);
static_assert(offsetof(CategoryRecord, firstButton) == 14);
static_assert(offsetof(CategoryRecord, next) == 18);
static_assert(offsetof(CategoryRecord, borderColour) == 22);
static_assert(offsetof(CategoryRecord, normalColour) == 23);
static_assert(offsetof(CategoryRecord, highlightColour) == 24);
static_assert(offsetof(CategoryRecord, upperLeftColour) == 25);
static_assert(offsetof(CategoryRecord, lowerRightColour) == 26);
static_assert(sizeof(CategoryRecord) == 27);

static_assert(offsetof(ButtonRecord, label) == 0);
static_assert(offsetof(ButtonRecord, prompt) == 4);
static_assert(offsetof(ButtonRecord, choices) == 8);
static_assert(offsetof(ButtonRecord, extraActions) == 12);
static_assert(offsetof(ButtonRecord, configNames) == 16);
static_assert(offsetof(ButtonRecord, mainAction) == 20);
static_assert(offsetof(ButtonRecord, enabled) == 24);
static_assert(offsetof(ButtonRecord, hotKey) == 25);
static_assert(offsetof(ButtonRecord, left) == 27);
static_assert(offsetof(ButtonRecord, top) == 29);
static_assert(offsetof(ButtonRecord, right) == 31);
static_assert(offsetof(ButtonRecord, bottom) == 33);
static_assert(offsetof(ButtonRecord, row) == 35);
static_assert(offsetof(ButtonRecord, column) == 36);
static_assert(offsetof(ButtonRecord, kind) == 37);
static_assert(offsetof(ButtonRecord, toolSet) == 38);
static_assert(offsetof(ButtonRecord, next) == 39);
static_assert(sizeof(ButtonRecord) == 43);

static_assert(offsetof(TextListNode, text) == 0);
static_assert(offsetof(TextListNode, next) == 4);
static_assert(sizeof(TextListNode) == 8);

// DataFileToken numbers (an ActionCode byte is the number plus kTokenBase).
enum DataFileToken : uint8_t {
  kTokQuote = 2,
  kTokSemicolon = 3,  // ends an ActionCode
  kTokComma = 4,      // separates statements
  kTokPeriod = 5,
  kTokOpen = 6,
  kTokClose = 7,
  kTokAction = 8,
  kTokButton = 9,
  kTokCategory = 10,
  kTokConfiguration = 11,
  kTokDisplay = 12,
  kTokEnd = 13,
  kTokMode0 = 14,  // screen modes: capture mode 0 to 3
  kTokMode1 = 15,
  kTokMode2 = 16,
  kTokMode3 = 17,
  kTokMode2Report = 18,  // capture mode 2, compiler report on failure
  kTokCap = 19,          // tool-set codes
  kTokEmu = 20,
  kTokLay = 21,
  kTokGat = 22,
  kTokWiz = 23,
  kTokAny = 24,
  kTokNot = 25,
  kTokHelp = 26,
  kTokIs = 27,
  kTokInternal = 28,
  kTokMenu = 29,
  kTokOn = 30,
  kTokOff = 31,
  kTokOnOff = 32,
  kTokPosition = 33,
  kTokRead = 34,
  kTokRun = 35,
  kTokScreen = 36,
  kTokSize = 37,
  kTokStartup = 38,
  kTokType = 39,
  kTokUserName = 40,
  kTokMode1Hyphens = 42,  // capture mode 1, slashes in the program text become hyphens
  kTokMode2Hyphens = 43,  // capture mode 2, the same
  kTokQrx = 44,
  kTokOneShot = 45,     // invocation bytes
  kTokReInvokable = 46,
  kTokFirstColour = 49,  // BLUE; colour number = token - 48
  kTokLastColour = 63,   // WHITE
};

// The byte of a token in an ActionCode.
constexpr uint8_t TokenByte(DataFileToken t) { return uint8_t(t + kTokenBase); }

// The screen-mode byte of a RUN statement that names no mode (not a token: the
// executor reads it as text, where this one character is dropped).
constexpr uint8_t kNoScreenModeByte = 0x03;
// A RUN statement's command-text area (ToolCommandText): NUL-padded, written
// in place by the configurators and the user-button editor.
constexpr uint16_t kRunCommandAreaSize = 128;
constexpr uint16_t kRunCommandMaxText = 126;
// The in-place areas the user-button editor writes: the label (10 + "/" + 10
// and a NUL, with room) and the HELP name (12 characters and a NUL).
constexpr uint16_t kUserLabelAreaSize = 24;
constexpr uint16_t kUserHelpAreaSize = 13;
constexpr uint16_t kHelpNameMax = 12;

// The data file's room: the 50500-byte stack heap, less the 2000 bytes the
// shell takes from it before the load.
constexpr uint16_t kHubDataMaxSize = 48500;

// The records of a loaded image at their far addresses.
inline HubDataHeader& HubDataHeaderAt(pc::FarPtr p) { return RecordAt<HubDataHeader>(p); }
inline LogoRecord& LogoRecordAt(pc::FarPtr p) { return RecordAt<LogoRecord>(p); }
inline ScreenRecord& ScreenRecordAt(pc::FarPtr p) { return RecordAt<ScreenRecord>(p); }
inline CategoryRecord& CategoryRecordAt(pc::FarPtr p) { return RecordAt<CategoryRecord>(p); }
inline ButtonRecord& ButtonRecordAt(pc::FarPtr p) { return RecordAt<ButtonRecord>(p); }
inline TextListNode& TextListNodeAt(pc::FarPtr p) { return RecordAt<TextListNode>(p); }

}  // namespace hub::lib
