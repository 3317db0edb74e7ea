// TYPIST.KEY: the 56 bytes of the key bindings and search options beside the
// program, read at start into the working table and a baseline, and written
// at the end only when the working table changed.
#pragma once
#include <string>
#include <string_view>

#include "editor/key_binding_table.h"

namespace hub::typist {

// The key file's path for the program's own path: its drive and directory
// followed by "TYPIST.KEY"; empty for an empty path.
std::string KeyFilePath(std::string_view ownPath);

// Reads the file into the working table (a short file fills only its length;
// an option byte out of its range is taken as its default) and copies the
// working table into the baseline. A missing file keeps the defaults.
void ReadKeyFile(std::string_view path);
// Writes the working table to a temporary file that then replaces the key
// file; a failure leaves the old file and is not reported.
void WriteKeyFile(std::string_view path);
bool KeyTableChanged();
KeyBindingTable& BaselineKeyTable();

}  // namespace hub::typist
