// Where the interpreter looks for an external command: the current directory
// and then each directory of PATH, trying .COM, .EXE and .BAT in each.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hub::pc::command {

enum class ProgramType { Com, Exe, Bat };

struct ProgramSearch {
  bool badName = false;                 // a name DOS cannot run: no candidates
  std::vector<std::string> candidates;  // DOS paths to try, in order
};

// The candidate files for a command word. A name with a drive or directory is
// looked for only there; a name with an extension only with that one (COM,
// EXE or BAT; any other is a bad name), as are names with characters DOS
// forbids or wildcards.
ProgramSearch PlanProgramSearch(std::string_view name, std::string_view pathVariable);

// The type of a candidate by its extension.
ProgramType TypeOfCandidate(std::string_view candidate);

}  // namespace hub::pc::command
