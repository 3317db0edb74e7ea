// Splitting a DOS path into drive, directory, name and extension.
#pragma once
#include <string_view>

namespace hub::lib {

// Each field is NUL-padded; a field filled to its width has no NUL.
struct FileNameParts {
  char drive[2];       // upper-case letter and ":", or empty
  char directory[64];  // up to and including the last backslash, or empty
  char name[8];
  char extension[4];   // the dot and up to three characters, or empty
};

// The path ends at its first NUL or at the end of the view.
void SplitFileName(std::string_view path, FileNameParts& parts);

}  // namespace hub::lib
