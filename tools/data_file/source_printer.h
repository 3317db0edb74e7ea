// A data tree, or a HubDataFile read into one, printed as source: every field
// of every record, the bytes the shell changes in place included, so that the
// source compiles back to the same image.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "tools/data_file/data_tree.h"

namespace hub::datafile {

std::string PrintDataSource(const DataTree& tree);

// False (with what is wrong) when the image cannot be read back into a tree.
bool PrintDataFile(std::span<const uint8_t> image, std::string& source, std::string& error);

}  // namespace hub::datafile
