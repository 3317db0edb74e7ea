// The table of internal commands and the small ones among them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hub::pc::command {

class Shell;

using BuiltinFn = void (*)(Shell&, const std::string& args);
struct Builtin {
  const char* name;
  BuiltinFn fn;
};

// The internal command of an upper-case name, or nullptr.
const Builtin* FindBuiltin(std::string_view name);
bool IsBuiltin(std::string_view name);

// The words of an internal command's arguments without its switches.
std::vector<std::string> Params(const std::string& args);

}  // namespace hub::pc::command
