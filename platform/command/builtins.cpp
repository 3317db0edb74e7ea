#include "platform/command/builtins.h"

#include <cstdio>

#include "platform/command/command_syntax.h"
#include "platform/command/dir_command.h"
#include "platform/command/file_commands.h"
#include "platform/command/interpreter.h"
#include "platform/command/interpreter_services.h"
#include "platform/command/text_util.h"
#include "platform/dos/dos_state.h"
#include "platform/runtime/dos_calls.h"

namespace hub::pc::command {
namespace {

// The text after a command that may be written with "=" (PATH=..., PROMPT=...).
std::string_view ValueText(std::string_view args) {
  while (!args.empty() && IsBlank(args.front())) args.remove_prefix(1);
  if (!args.empty() && args.front() == '=') args.remove_prefix(1);
  while (!args.empty() && IsBlank(args.front())) args.remove_prefix(1);
  return args;
}

void SetOrComplain(Shell& shell, std::string_view name, std::string_view value) {
  if (!shell.env().Set(name, value)) Err("Out of environment space\r\n");
}

void Cd(Shell&, const std::string& args) {
  std::vector<std::string> p = Params(args);
  if (p.empty() || (p[0].size() == 2 && p[0][1] == ':')) {
    uint8_t drive = p.empty() ? DosCurrentDrive() : uint8_t(UpperChar(p[0][0]) - 'A');
    std::string dir;
    if (drive >= 26 || GetCurrentDirectory(drive, &dir) != 0) {
      Err("Invalid drive specification\r\n");
      return;
    }
    Out(std::string(1, char('A' + drive)) + ":" + dir + "\r\n");
    return;
  }
  uint16_t err = DosChangeDirectory(p[0]);
  if (err == dos::kErrInvalidDrive) Err("Invalid drive specification\r\n");
  else if (err) Err("Invalid directory\r\n");
}

void Md(Shell&, const std::string& args) {
  std::vector<std::string> p = Params(args);
  if (p.empty()) return Err("Required parameter missing\r\n");
  if (DosMakeDirectory(p[0]) != 0) Err("Unable to create directory\r\n");
}

void Rd(Shell&, const std::string& args) {
  std::vector<std::string> p = Params(args);
  if (p.empty()) return Err("Required parameter missing\r\n");
  if (DosRemoveDirectory(p[0]) != 0) Err("Invalid path, not directory,\r\nor directory not empty\r\n");
}

void Cls(Shell&, const std::string&) {
  uint16_t info = 0;
  // Output to a file gets the ANSI clear-screen sequence instead.
  if (DosDeviceInfo(1, &info) == 0 && !((info & 0x80) && (info & 0x02))) Out("\x1B[2J");
  else ClearScreen();
}

void Echo(Shell& shell, const std::string& args) {
  std::string_view t = TrimBlanks(args);
  if (t.empty()) {
    Out(shell.echo() ? "ECHO is on\r\n" : "ECHO is off\r\n");
  } else if (EqualsNoCase(t, "ON")) {
    shell.SetEcho(true);
  } else if (EqualsNoCase(t, "OFF")) {
    shell.SetEcho(false);
  } else {
    // The character after ECHO (a blank, or "." for ECHO.) is not part of the text.
    Out(args.substr(1) + "\r\n");
  }
}

void Exit(Shell& shell, const std::string&) { shell.RequestExit(); }

void Path(Shell& shell, const std::string& args) {
  std::string_view v = TrimBlanks(ValueText(args));
  if (v.empty()) {
    std::optional<std::string> p = shell.env().Get("PATH");
    Out(p ? "PATH=" + *p + "\r\n" : std::string("No Path\r\n"));
  } else {
    SetOrComplain(shell, "PATH", v == ";" ? std::string() : Upper(v));
  }
}

void Prompt(Shell& shell, const std::string& args) { SetOrComplain(shell, "PROMPT", ValueText(args)); }

void Rem(Shell&, const std::string&) {}

void Set(Shell& shell, const std::string& args) {
  std::string_view t = args;
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  if (TrimBlanks(t).empty()) {
    for (const std::string& s : shell.env().Strings()) Out(s + "\r\n");
    return;
  }
  size_t eq = t.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    Err("Syntax error\r\n");
    return;
  }
  SetOrComplain(shell, Upper(t.substr(0, eq)), t.substr(eq + 1));
}

void Ver(Shell&, const std::string&) {
  uint8_t major = 0, minor = 0;
  DosVersion(&major, &minor);
  char line[64];
  std::snprintf(line, sizeof line, "\r\nMS-DOS Version %u.%02u\r\n", unsigned(major), unsigned(minor));
  Out(line);
}

void If(Shell& shell, const std::string& args) { shell.RunIf(args); }
void Call(Shell& shell, const std::string& args) { shell.RunCall(args); }
void Shift(Shell& shell, const std::string&) { shell.Shift(); }

constexpr Builtin kBuiltins[] = {
    {"CALL", Call},   {"CD", Cd},         {"CHDIR", Cd},  {"CLS", Cls},     {"COPY", CopyCommand},
    {"DEL", DelCommand}, {"DIR", DirCommand}, {"ECHO", Echo}, {"ERASE", DelCommand}, {"EXIT", Exit},
    {"IF", If},       {"MD", Md},         {"MKDIR", Md},  {"PATH", Path},   {"PROMPT", Prompt},
    {"RD", Rd},       {"REM", Rem},       {"REN", RenCommand}, {"RENAME", RenCommand}, {"RMDIR", Rd},
    {"SET", Set},     {"SHIFT", Shift},   {"TYPE", TypeCommand}, {"VER", Ver},
};

}  // namespace

const Builtin* FindBuiltin(std::string_view name) {
  for (const Builtin& b : kBuiltins)
    if (name == b.name) return &b;
  return nullptr;
}

bool IsBuiltin(std::string_view name) { return FindBuiltin(name) != nullptr; }

std::vector<std::string> Params(const std::string& args) {
  std::vector<std::string> out;
  for (std::string& w : SplitWords(args, true))
    if (w.front() != '/') out.push_back(std::move(w));
  return out;
}

}  // namespace hub::pc::command
