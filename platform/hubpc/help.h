// The runner's usage text (hubpc --help) and version (hubpc --version).
#pragma once
#include <span>
#include <string>

namespace hub::pc::runner {

struct OptionHelp {
  const char* form;     // "--mount L:=DIR"; "-h, --help" for an option with two names
  const char* meaning;  // one line
};

// Every option of the runner, in the order the usage lists them.
std::span<const OptionHelp> OptionTable();

// The usage line, what the runner does, and every option with one line each.
std::string HelpText();

// "hubpc (HUB) VERSION".
std::string VersionText();

}  // namespace hub::pc::runner
