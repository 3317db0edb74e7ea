/*
 * Holds the shell's settings in one static record, fills them from HUB.CFG and copies the category
 * colours into a loaded data file. A read resets some of the settings, then takes tokens from the
 * scanner one at a time: a keyword must be followed by "=", and ReadSetting then consumes the
 * value. Some values go straight to the UI colour variables or the image's header, the others into
 * the record that the accessors return. InitHubConfig has to run first, since it sets the names
 * that a read leaves alone when their keys are absent.
 */
#include "shell/screens/hub_config.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/scanner.h"
#include "platform/machine/memory.h"
#include "lib/hub_data_layout.h"
#include "ui/keyboard.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

using pc::FarPtr;

// HUB.CFG's keyword codes.
enum HubCfgKey : uint8_t {
  // These values must equal the codes the scanner gives the keywords, because token codes are
  // passed to ReadSetting unchanged. Counting on from 5 puts kCTOOL at 18 and CUSER at 24.
  kPDRV = 5,
  kDD,
  kEDITOR,
  kPRSC,
  kREVMSY,
  kPIMG,
  kDESIGN,
  kVENDOR,
  kREDIR,
  kCNTEXT,
  kCOTEXT,
  kCHDR,
  kCCFG,
  kCTOOL,  // to kCTOOL + 6 = CUSER
};
constexpr uint8_t kLastKeywordCode = 111;

// Names and default colours share one index, so the order here must match kDefaultRows and the
// keyword codes from kCTOOL on.
constexpr const char* kRowNames[kCategoryColourRows] = {"Tool Sets",  "Editors",   "Processors", "Transfers",
                                                        "Librarians", "Reporters", "User"};
constexpr CategoryColourRow kDefaultRows[kCategoryColourRows] = {
    {8, 12, 15, 7, 4}, {8, 11, 15, 7, 3}, {8, 12, 15, 7, 4}, {8, 9, 15, 7, 1},
    {8, 13, 15, 7, 5}, {8, 10, 15, 7, 2}, {8, 14, 15, 7, 14},
};

struct ConfigState {
  char driverPath[kDriverPathSize + 1];
  bool printScreenDisabled;
  bool mouseYReversed;
  char designName[kDesignNameSize + 1];
  char dataFileName[kDataFileNameSize + 1];
  char vendorDataFileName[kVendorDataFileNameSize + 1];
  char captureFileName[kCaptureNameSize + 1];
  CategoryColourRow rows[kCategoryColourRows];
};

ConfigState gConfig;
int gInitCount = 0;

template <size_t N>
void Set(char (&field)[N], std::string_view text) {
  // Clearing the whole field first leaves a terminating zero after at most N - 1 characters. text
  // must not point into field, or it would be wiped before the copy.
  std::memset(field, 0, N);
  std::copy_n(text.data(), std::min(text.size(), N - 1), field);
}

uint8_t ReadByteNumber() {
  uint16_t value = 0;
  lib::ReadConfigNumber(value);
  // Keeps the low byte only: 271 becomes 15.
  return uint8_t(value);
}

// A string value of at most limit characters.
std::string ReadString(uint16_t limit) {
  char value[lib::kScanTextSize] = {};
  // The span leaves out the last byte, which stays zero and ends the string.
  lib::ReadConfigString(std::span<char>(value, sizeof value - 1), limit);
  return value;
}

void ReadSetting(uint8_t key, const HubDataImage& image, bool firstTime, std::string& driverName) {
  switch (key) {
    case kPDRV: Set(gConfig.driverPath, ReadString(51)); break;
    case kDD: driverName = ReadString(12); break;
    case kEDITOR: lib::SplitProgramArguments(ReadString(63)); break;
    case kPRSC: gConfig.printScreenDisabled = ReadByteNumber() != 0; break;
    case kREVMSY: gConfig.mouseYReversed = ReadByteNumber() != 0; break;
    case kPIMG: break;  // the launcher's key: its value is skipped with the other tokens
    case kDESIGN: {
      const std::string design = ReadString(10);
      // The value is read on later passes too, but only the first one may replace the design name.
      if (firstTime) Set(gConfig.designName, design);
      break;
    }
    case kVENDOR: {
      std::string name = ReadString(11);
      // The extension is added before the fields cut the name. Up to 9 characters plus ".DAT" make
      // 13, which fits both fields whole.
      name += ".DAT";
      Set(gConfig.dataFileName, name);
      Set(gConfig.vendorDataFileName, gConfig.dataFileName);
      break;
    }
    case kREDIR: Set(gConfig.captureFileName, ReadString(63)); break;
    case kCNTEXT: ui::TextColour = ReadByteNumber(); break;
    case kCOTEXT: ui::DisabledTextColour = ReadByteNumber(); break;
    case kCHDR: HubHeader(image).headerColour = ReadByteNumber(); break;
    case kCCFG:
      ui::DialogDarkColour = ReadByteNumber();
      ui::BoxFrameColour = ReadByteNumber();
      ui::DialogLightColour = ReadByteNumber();
      ui::DialogFaceColour = ReadByteNumber();
      break;
    default:
      // Turns the code into a row from 1 to 7: code 20 gives 20 - 18 + 1 = 3, "Processors".
      if (key >= kCTOOL && key < kCTOOL + kCategoryColourRows) ReadCategoryColourRow(key - kCTOOL + 1);
      break;  // the keyword codes the table leaves free
  }
}

}  // namespace

void InitHubConfig() {
  // Later calls only raise the count, so settings already read are not reset.
  if (gInitCount++ > 0) return;
  lib::InitDOSServices();
  lib::InitExits();
  lib::InitEnvironment();
  lib::InitScanner();
  ui::InitUIColours();
  // Zeroing leaves the driver path and design name empty and both flags false.
  std::memset(&gConfig, 0, sizeof gConfig);
  Set(gConfig.dataFileName, kDefaultDataFileName);
  Set(gConfig.vendorDataFileName, kDefaultDataFileName);
  Set(gConfig.captureFileName, kDefaultCaptureFileName);
  std::copy_n(kDefaultRows, kCategoryColourRows, gConfig.rows);
}

void ApplyHubConfig(const HubDataImage& image, bool firstTime) {
  // The colour rows, both flags, the capture name and the driver path start afresh at each read.
  // The data file and design names are not reset here and keep their value unless VENDOR, or
  // DESIGN on the first read, replaces them.
  std::copy_n(kDefaultRows, kCategoryColourRows, gConfig.rows);
  gConfig.printScreenDisabled = false;
  gConfig.mouseYReversed = false;
  Set(gConfig.captureFileName, kDefaultCaptureFileName);
  // Each read builds the driver path from this file's PDRV and DD alone.
  Set(gConfig.driverPath, "");
  std::string driverName;

  std::string path = lib::ProjectDirectory();
  path += "TEMPLATE\\HUB.CFG";
  lib::FileRecord& file = lib::ScanFile();
  lib::OpenFile(file, path, 0);
  if (file.result != 0) lib::ExitOnError(file.result);
  uint32_t at = 0;
  lib::SeekFile(file, uint32_t(0), 0, at);
  if (file.result != 0) lib::ShowDOSError(file.result);
  lib::StartScanner();

  for (;;) {
    lib::NextToken();
    const uint8_t code = lib::CurrentToken().code;
    if (code == lib::lcEOF) break;
    // Stray numbers, strings and "=" are passed over here. This also skips a value that
    // ReadSetting left unread, such as PIMG's.
    if (code < lib::lcFirstKeyword || code > kLastKeywordCode) continue;
    lib::NextToken();
    const lib::ScanToken& equal = lib::CurrentToken();
    if (equal.code != lib::lcEQUAL) {
      lib::ShowLineColumn(equal.line, equal.column);
      lib::WriteConsoleString(":   '=' Expected\r\n");
      lib::RunTimeExit(lib::kExitNormal);
    }
    ReadSetting(code, image, firstTime, driverName);
  }

  // Joined after the loop, so PDRV and DD may come in either order. Their limits of 51 and 12
  // characters add up to the 63 kept.
  std::string driverPath = gConfig.driverPath;
  driverPath += driverName;
  Set(gConfig.driverPath, driverPath.substr(0, 63));
  lib::CloseFile(file);
  // Done after the whole file is read, so that categories get the final rows, including defaults
  // for rows the file does not name.
  ApplyCategoryColours(image);
}

void RereadHubConfig(const HubDataImage& image) {
  ApplyHubConfig(image, false);
  // Compares with the flag in InputFlags, so the hooks are left alone unless the setting differs
  // from it. The flag is changed while the hooks are down.
  if (gConfig.printScreenDisabled == ui::InputFlags.printScreenDisabled) return;
  ui::UnhookKeyboard();
  ui::InputFlags.printScreenDisabled = gConfig.printScreenDisabled;
  ui::HookInputHandlers();
}

void ApplyCategoryColours(const HubDataImage& image) {
  for (int row = 0; row < kCategoryColourRows; ++row) {
    const CategoryColourRow& c = gConfig.rows[row];
    for (FarPtr screen = FirstScreen(image); !lib::IsNil(screen); screen = lib::ScreenRecordAt(screen).next) {
      for (FarPtr at = lib::ScreenRecordAt(screen).firstCategory; !lib::IsNil(at);
           at = lib::CategoryRecordAt(at).next) {
        lib::CategoryRecord& category = lib::CategoryRecordAt(at);
        // A category whose name matches no row keeps the colours it has.
        if (!EqualIgnoringCase(TextAt(image, category.name), kRowNames[row])) continue;
        category.normalColour = c.normal;
        category.highlightColour = c.highlighted;
        category.upperLeftColour = c.upperLeft;
        category.lowerRightColour = c.lowerRight;
        category.borderColour = c.border;
      }
    }
  }
}

void ReadCategoryColourRow(int row) {
  // row counts from 1. The numbers are taken in file order, so "CTOOL = 1 2 3 4 5" gives normal 1
  // and border 5.
  CategoryColourRow& c = gConfig.rows[row - 1];
  c.normal = ReadByteNumber();
  c.highlighted = ReadByteNumber();
  c.upperLeft = ReadByteNumber();
  c.lowerRight = ReadByteNumber();
  c.border = ReadByteNumber();
}

// The name accessors return pointers into gConfig, so the text behind them changes with the next
// read or setter call.
const char* DisplayDriverPath() { return gConfig.driverPath; }
bool PrintScreenDisabled() { return gConfig.printScreenDisabled; }
bool MouseYReversed() { return gConfig.mouseYReversed; }
const char* ConfiguredCaptureFileName() { return gConfig.captureFileName; }
const char* DataFileName() { return gConfig.dataFileName; }
// Leaves the vendor name as it was, so the two names can differ until VENDOR is read again.
void SetDataFileName(std::string_view name) { Set(gConfig.dataFileName, name); }
const char* VendorDataFileName() { return gConfig.vendorDataFileName; }
const CategoryColourRow& CategoryColours(int row) { return gConfig.rows[row - 1]; }
const char* CategoryRowName(int row) { return kRowNames[row - 1]; }
const char* DesignName() { return gConfig.designName; }
void SetDesignName(std::string_view name) { Set(gConfig.designName, name); }

}  // namespace hub::shell
