// The launcher's environment work: the HUBSEG check, the directory variables
// and the environment copy handed to the shell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hub::launcher {

// CheckEnv: some string of the environment begins "HUBSEG=".
bool HasHubseg(const std::vector<std::string>& environment);

enum class VarStatus { Found, Missing, TooLong };

// FindVars for one variable: the value of the string that begins with name
// and "=" (exact case), with a backslash appended unless it ends in a
// backslash or a colon (an empty value gives "\"). TooLong when the prefix
// would not fit a 64-byte directory field with its NUL.
VarStatus FindDirectoryVariable(const std::vector<std::string>& environment, const std::string& name,
                                std::string* prefix);

// CopyEnv: the environment block for the shell: the strings, then
// "HUBSEG=" and the area segment in four upper-case hexadecimal digits,
// then the final NUL.
std::vector<uint8_t> BuildShellEnvironment(const std::vector<std::string>& environment, uint16_t areaSegment);

}  // namespace hub::launcher
