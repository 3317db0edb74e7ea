// File-name text for the internal commands: splitting a path into directory
// and name, wildcard templates (COPY and REN destinations), and full paths
// against a drive's current directory. Pure text logic, no DOS calls.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hub::pc::command {

struct PathParts {
  std::string dir;   // drive and directory with its final '\' or ':', or empty
  std::string name;  // the last component
};
PathParts SplitPathName(std::string_view path);

bool HasWildcards(std::string_view s);

// A name inside a directory path: "SUB" + "A.TXT" is "SUB\A.TXT", "C:" + "A.TXT" is "C:A.TXT".
std::string JoinPath(std::string_view dir, std::string_view name);

// A path that names a directory by its form alone: empty, a bare drive, a
// trailing '\', ".", "..", or one ending in "\." or "\..".
bool IsDirectoryForm(std::string_view path);

// A name pattern that matches every name (*.*, ????????.???).
bool MatchesEverything(std::string_view pattern);

// The destination name for `name` under a wildcard pattern, position by
// position in the 8.3 form: '?' keeps the source character, '*' the rest of
// the name or extension, any other character replaces it.
std::string ApplyNameTemplate(std::string_view name, std::string_view pattern);

// The current directory of a drive ("\" or "\DIR\SUB"), nullopt for a drive
// that does not exist.
using CurrentDirectoryFn = std::function<std::optional<std::string>(char drive)>;

// The full upper-case form of a path ("C:\DIR\NAME", "C:\" for a root) with
// "." and ".." applied; nullopt when the path is relative to a drive that has
// no current directory (it does not exist) or ".." leads above the root.
std::optional<std::string> FullPath(std::string_view path, char currentDrive, const CurrentDirectoryFn& cwd);

}  // namespace hub::pc::command
