// Paths the design commands compose: the project prefix, a design name and
// the names below it. A composed path that does not fit a file record's name
// is refused (DOS error 3, path not found), never cut, so no command can act
// on a shorter path than the one it built.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace hub::shell {

// The longest path a file record keeps whole.
constexpr size_t kMaxPathLength = 67;
constexpr uint8_t kPathNotFound = 3;

// The parts joined; false (out unchanged) when the result would not fit.
bool JoinPath(std::string& out, std::initializer_list<std::string_view> parts);

// Design names: 1 to 8 design-name characters ("!#$%'-0-9@A-Z_`{}~",
// lower-case letters too). Such a name can hold no "\", ":", "." or wildcard.
bool IsDesignNameChar(char c);
bool IsDesignName(std::string_view name);
// A plain 8.3 file name: a name of 1 to 8 design-name characters, optionally
// "." and 1 to 3 more. No path, no drive, no wildcard, no "." or "..".
bool IsPlainFileName(std::string_view name);

// A directory path for a change of directory: a trailing "\" is dropped
// unless the path is a drive root ("X:\").
std::string DirectoryForChange(std::string_view path);

}  // namespace hub::shell
