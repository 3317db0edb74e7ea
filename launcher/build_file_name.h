// BuildFileName: joins a directory prefix and a file name into the
// launcher's 65-byte path buffer. A name that begins with a backslash or a
// period, or whose second character is a colon, is taken unchanged; any
// other name is appended to the directory by plain concatenation.
#pragma once
#include <cstdint>
#include <string>

#include "platform/machine/farptr.h"

namespace hub::launcher {

enum class JoinStatus { Ok, EmptyName, TooLong };

// The rule on host strings; a result of more than 64 characters is TooLong.
JoinStatus JoinFileName(const std::string& name, const std::string& directory, std::string* path);

// The far entry's work: the name and the directory are NUL-terminated texts
// in machine memory; the result goes to the path buffer of the resident data
// at residentSegment. An empty name ends the current program with
// "FileName specified was null. Please Correct." and exit code 255; a result
// that does not fit the buffer with the environment message and exit 10.
void BuildFileName(uint16_t residentSegment, pc::FarPtr name, pc::FarPtr directory);

// The same for host strings (the launcher's own calls); returns the path.
std::string BuildFileName(uint16_t residentSegment, const std::string& name, const std::string& directory);

}  // namespace hub::launcher
