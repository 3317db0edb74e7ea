// A data tree laid out as a HubDataFile image, and an image read back into a
// tree. The layout gives every pointer a record, node or text of its own, in
// one fixed order; areas the shell edits in place are padded (RUN command
// areas to 128 bytes, user-button labels to 24, their HELP names to 13).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/data_file/data_tree.h"

namespace hub::datafile {

std::vector<uint8_t> LayOutDataFile(const DataTree& tree);

// Reads an image back into a tree. Fails (with what is wrong) on an image the
// layout does not give back byte for byte: a pointer outside, a shared or
// looping record, a text without its NUL, a layout of another writer.
bool ReadDataFile(std::span<const uint8_t> bytes, DataTree& tree, std::string& error);

}  // namespace hub::datafile
