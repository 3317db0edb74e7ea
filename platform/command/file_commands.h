// The internal commands that work on files: COPY, DEL, REN, TYPE.
#pragma once
#include <string>

namespace hub::pc::command {

class Shell;

void CopyCommand(Shell& shell, const std::string& args);
void DelCommand(Shell& shell, const std::string& args);
void RenCommand(Shell& shell, const std::string& args);
void TypeCommand(Shell& shell, const std::string& args);

}  // namespace hub::pc::command
