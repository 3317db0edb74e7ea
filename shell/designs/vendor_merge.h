// The vendor data merge: a vendor data file's vendor buttons (kind 2) name
// standard tools by label and tool set only; each one that matches a button
// of the standard data file TEMPLATE\DRELMHUB.DAT takes that button's texts,
// actions and layout, and the result is written as a data file of its own.
//
// The vendor image sits at the start of one DOS block with room for the
// copies after it. Every copy is checked against the block, the image's
// 16-bit offsets and the data file's room, so a merge that would not fit
// writes nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/farptr.h"
#include "shell/screens/hub_data_file.h"

namespace hub::shell {

// Labels are compared over at most this many characters.
constexpr size_t kMatchLabelLength = 80;

// A standard button's label as a vendor button names it: every "/" read as a
// blank, no leading blank, no two blanks in a row, no trailing blank.
std::string NormalisedLabel(std::string_view label);

// The first standard button, in screen, category and button order, whose
// normalised label equals the vendor label and whose tool-set code is
// toolSet; NIL when none.
pc::FarPtr FindStandardButton(const HubDataImage& standard, std::string_view vendorLabel, uint8_t toolSet);

// The bytes of the ActionCode at code: statement by statement to its ";"
// (included); a byte the interpreter refuses ends it (included; a RUN
// statement's refused invocation byte with the statement's whole length), as
// the loader's check reads it. Bounded by the image.
uint16_t ActionCodeLength(const HubDataImage& image, pc::FarPtr code);

// Merges the standard image into each vendor button of the vendor image:
// each matched vendor button is replaced in its list by a new record
// appended after vendor.nextFree with the copies; "#" on the console for
// each vendor button without a match. Merged: the image passes the loader's
// check and is usable. NoRoom: a copy would not fit; Unsound: the merged
// image would not pass the loader's check; either way it must not be saved
// (after Unsound its pointers are relative).
enum class MergeResult : uint8_t { Merged, NoRoom, Unsound };
MergeResult MergeVendorImage(const HubDataImage& standard, HubDataImage& vendor);

// The project prefix and "TEMPLATE\DRELMHUB.DAT".
std::string StandardDataFilePath();

// The whole merge of one vendor file into the data file output: the
// standard file loaded (its failures are the loader's), the vendor file read
// with the loader's checks ("Cannot find/open the vendor data file",
// "Cannot read data from the vendor data file", fatal; the same when the
// merged image would not pass them), the merge, the save.
// An output naming the standard file itself is refused before anything is
// read ("Cannot create the HUB data file" and the name, fatal). A merge
// without room writes "Unable to allocate space for vendor .DAT file" and
// ends the program with exit code 0, writing no file.
void MergeVendorFile(std::string_view vendorPath, std::string_view outputPath);

}  // namespace hub::shell
