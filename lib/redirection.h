// Standard output into a file while the program (and the children it starts)
// runs, with the console kept reachable through a duplicate of handle 1.
#pragma once
#include <string_view>

namespace hub::lib {

constexpr int kRedirectNameSize = 64;

void InitRedirection();

// Creates (or empties) the file, empty name: the environment module's capture
// file name, and makes it handle 1. False when redirection is already active
// or a DOS call fails; standard output then stays as it was.
bool RedirectStdout(std::string_view fileName);

// Puts the kept duplicate back onto handle 1 (without an active redirection
// handle 1 becomes a duplicate of standard input, the console) and closes the
// redirect file and the duplicate. False when a DOS call fails.
bool RestoreStdout();

}  // namespace hub::lib
