// The Vendor Selection dialog (the built-in command Vendor_Window): chooses
// the data file the shell uses among the .DAT files of the current design
// and of TEMPLATE, or a typed name. A choice is read and checked as the
// shell's reload would read it before the shell switches to it; one that
// would not load is shown with the loader's text and the data file in use
// stays.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/farptr.h"
#include "shell/screens/hub_data_file.h"

namespace hub::shell {

constexpr uint16_t kMaxVendors = 50;
constexpr uint8_t kVendorNameLength = 12;
constexpr uint16_t kVendorRecordSize = 20;

// The results of the command: the shell loads the new data file after 7.
constexpr uint8_t kVendorUnchanged = 2;
constexpr uint8_t kVendorChanged = 7;

// The list: the current directory's *.DAT files, then TEMPLATE's not yet
// listed, at most 50 names, sorted; the name in use selected when listed.
// The list lives in machine memory until FreeVendorList.
void BuildVendorList(std::string_view nameInUse);
void FreeVendorList();
uint16_t VendorCount();
std::string VendorName(uint16_t index);  // 1-based
uint16_t VendorListSelection();          // 1-based, 0 for none

// What the shell's load of a data file of this name would end with ("" when
// it loads): the name in the current directory, else in TEMPLATE.
std::string VendorDataFileFault(std::string_view name);

// The dialog. Before the data file may change (a vendor picked from the
// list, or Cancel) it asks to save the image's local configurations when
// they changed. dataFileName is the name in use; it becomes the chosen one
// when the result is 7.
uint8_t VendorSelection(const HubDataImage& image, std::string& dataFileName);

}  // namespace hub::shell
