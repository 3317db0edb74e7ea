// The installation's directory variables, the command interpreter, the editor
// command and the default names that other modules use.
#pragma once
#include <span>
#include <string_view>

namespace hub::lib {

constexpr int kEnvironmentTextSize = 64;

// All texts empty, the data file name "DRELMHUB.DAT".
void InitEnvironment();

// Reads DRELMUSER, DRELMEXE, DRELMPROJ, DRELMHUB and COMSPEC from the
// program's environment block; any of the last four empty or absent is the
// fatal error "Not all of the environment variables are set". Then takes the
// capture file name from the REDIR value the configuration reader holds.
void ReadEnvironment(std::string_view configuredCaptureFileName);

// The editor program := the text up to the first blank, the options := the
// text after it (64 characters each); editor found := the program opens.
void SplitProgramArguments(std::string_view text);

// One variable of the program's environment block: at most value.size()
// characters of its value, NUL-terminated when shorter. False (and an empty
// value) when the variable is not set.
bool ReadEnvironmentVariable(std::string_view name, std::span<char> value);

// The module's texts, NUL-terminated.
const char* UserDirectory();        // DRELMUSER (may be empty)
const char* ProgramDirectory();     // DRELMEXE
const char* ProjectDirectory();     // DRELMPROJ
const char* HubDirectory();         // DRELMHUB
const char* CommandInterpreter();   // COMSPEC
const char* EditorProgram();
const char* EditorOptions();
bool EditorFound();
const char* CaptureFileName();
const char* DataFileName();         // 12 characters

}  // namespace hub::lib
