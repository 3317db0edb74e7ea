// DIR: the volume and directory header, one line per entry, the file count
// and the bytes free.
#pragma once
#include <string>

namespace hub::pc::command {

class Shell;

void DirCommand(Shell& shell, const std::string& args);

}  // namespace hub::pc::command
