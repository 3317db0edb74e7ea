// The shell's settings from HUB.CFG in the project's TEMPLATE directory:
// display-driver path, editor, Print Screen and mouse flags, design and
// data-file names, capture file, UI colours and the seven category colour
// rows, and their copy into the categories of a loaded data file.
#pragma once
#include <cstdint>
#include <string_view>

#include "shell/screens/hub_data_file.h"

namespace hub::shell {

constexpr int kCategoryColourRows = 7;
constexpr uint16_t kDriverPathSize = 64;
constexpr uint16_t kDesignNameSize = 12;
constexpr uint16_t kDataFileNameSize = 14;
constexpr uint16_t kVendorDataFileNameSize = 13;
// The capture file name the launcher's chain header holds; the shell keeps
// REDIR to it so that every user of the name sees the file the chain writes.
constexpr uint16_t kCaptureNameSize = 12;
constexpr char kDefaultCaptureFileName[] = "#HUB_OUT.TXT";
constexpr char kDefaultDataFileName[] = "DRELMHUB.DAT";

// CategoryColourRow: the five colours of a category, in HUB.CFG's order.
struct CategoryColourRow {
  uint8_t normal;
  uint8_t highlighted;
  uint8_t upperLeft;
  uint8_t lowerRight;
  uint8_t border;
};

// Module initialisation (once): the defaults of the first read, an empty
// driver path and design name, the data file "DRELMHUB.DAT".
void InitHubConfig();

// Puts the settings back to their defaults and reads DRELMPROJ's
// TEMPLATE\HUB.CFG; image is the loaded data file (its header
// colour takes CHDR, its categories the colour rows). firstTime: DESIGN sets
// the design name. A missing file ends the program with the DOS error code,
// a syntax error with exit code 0.
void ApplyHubConfig(const HubDataImage& image, bool firstTime);
// A later read (not the first): ApplyHubConfig, then the keyboard's hooks
// taken down and put back when the Print Screen setting changed.
void RereadHubConfig(const HubDataImage& image);
// Copies the colour rows into every category of the image whose name is one
// of the rows' names (ignoring case).
void ApplyCategoryColours(const HubDataImage& image);
// Reads five numbers into row 1..7 from the scanner's file.
void ReadCategoryColourRow(int row);

const char* DisplayDriverPath();
bool PrintScreenDisabled();  // PRSC
bool MouseYReversed();       // REVMSY
const char* ConfiguredCaptureFileName();
const char* DataFileName();
// The data file in use from now on (Vendor Selection's choice), which the
// next reload loads.
void SetDataFileName(std::string_view name);
const char* VendorDataFileName();
const CategoryColourRow& CategoryColours(int row);  // 1..7
const char* CategoryRowName(int row);               // "Tool Sets" ... "User"

// The current design name (12 characters): DESIGN on the first read, the
// start-up and the design manager set it.
const char* DesignName();
void SetDesignName(std::string_view name);

}  // namespace hub::shell
