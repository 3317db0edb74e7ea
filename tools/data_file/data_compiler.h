// The data file's source compiled into a HubDataFile: the source read, the
// refusals of what the shell's walks, layout, interpreter and in-place edits
// cannot take (each naming its line), then the layout.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/data_file/data_tree.h"

namespace hub::datafile {

// The first refusal of a tree, as "line N: what".
bool CheckDataTree(const DataTree& tree, std::string& error);

bool CompileDataSource(std::string_view source, std::vector<uint8_t>& image, std::string& error);

}  // namespace hub::datafile
