// The data file's readable source read into a tree. The source nests SCREEN,
// CATEGORY and BUTTON blocks (each closed by END), writes actions in the
// vocabulary's words and texts as quoted strings ("" for a quote) joined with
// $HH bytes; "#" starts a comment to the end of the line.
#pragma once
#include <string>
#include <string_view>

#include "tools/data_file/data_tree.h"

namespace hub::datafile {

// False with "line N: what" when the source does not follow the syntax.
bool ParseDataSource(std::string_view source, DataTree& tree, std::string& error);

}  // namespace hub::datafile
