// The editor's command line: a file name and the switch /E, which jumps to
// the first error of the file's error file.
#pragma once
#include <string>
#include <string_view>

namespace hub::typist {

constexpr size_t kCommandTailLimit = 64;

struct EditorCommandLine {
  std::string fileName;  // as it stands before the '/', a blank before it kept
  bool goToFirstError = false;
};

// Leading blanks skipped, at most 64 characters taken, cut at the first '/';
// the character after it, upper-cased, is 'E' for the jump.
EditorCommandLine ParseCommandTail(std::string_view tail);

// The program's own command tail (PSP offset 80h), without its CR.
std::string ProgramCommandTail();

// The program's full path behind the environment strings (DOS 3 and later);
// empty under DOS 2.
std::string OwnProgramPath();

}  // namespace hub::typist
