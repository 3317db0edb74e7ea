// Command-line text as the interpreter reads it: its own tail (/C, /E:n),
// redirections, the command word, argument words and the IF condition. Pure
// text logic, no DOS calls.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hub::pc::command {

struct ShellOptions {
  bool runOnce = false;          // /C: run `command` and end
  std::string command;           // the text after /C
  unsigned environmentSize = 0;  // /E:n in bytes, 0 when not given or refused
  bool badEnvironmentSize = false;
};
// Reads the interpreter's tail: switches /C (the rest of the tail is the
// command), /E:n (160 to 32768 bytes); other switches and words are skipped.
ShellOptions ParseShellTail(std::string_view tail);

struct Redirection {
  std::string input;   // "<" file, empty for none
  std::string output;  // ">" or ">>" file, empty for none
  bool append = false; // ">>"
};
struct RedirectedLine {
  std::string command;  // the line with its redirections removed
  Redirection redirection;
  bool syntaxError = false;  // a redirection without a file name, or a pipe
};
// Takes "<", ">" and ">>" with their file names out of a line; the last one
// of each direction counts.
RedirectedLine ParseRedirection(std::string_view line);

enum class CommandKind { Empty, Drive, Internal, External };
struct CommandWord {
  CommandKind kind = CommandKind::Empty;
  std::string name;  // Internal: upper case; External: the program as typed; Drive: "A:"
  std::string args;  // the rest of the line as typed, its leading delimiter included
};
using IsInternalFn = bool (*)(std::string_view upperName);
// Splits a line into its command word and the rest. An internal command's
// name may run straight into a "." or "\" (ECHO., CD\, CD..).
CommandWord SplitCommand(std::string_view line, IsInternalFn isInternal);

// Argument words: separated by blanks, tabs, ',', ';' and '='. With
// switches, a '/' also starts a new word ("DIR/W" gives "DIR", "/W").
std::vector<std::string> SplitWords(std::string_view text, bool switches);

enum class IfTest { ErrorLevel, Equal, Exist };
struct IfCommand {
  bool ok = false;  // false: syntax error
  bool negate = false;
  IfTest test = IfTest::Equal;
  unsigned level = 0;           // ErrorLevel
  std::string left, right;      // Equal: the two strings; Exist: left is the file
  std::string command;          // what runs when the condition holds
};
// IF [NOT] ERRORLEVEL n command | IF [NOT] a==b command | IF [NOT] EXIST file command
IfCommand ParseIf(std::string_view text);

}  // namespace hub::pc::command
