/*
 * Sets the editor's screen aside, echoes a command line through the BIOS and has DOS execute the
 * command interpreter on it. DosCommand gets the text from a prompt and passes it to RunCommand,
 * which does the rest in a fixed order: save, reset, echo, execute, wait if asked, restore. The
 * interpreter's path is read straight from the environment block in DOS memory.
 */
#include "editor/dos_command.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "editor/editor_input.h"
#include "editor/prompt.h"
#include "editor/text_windows.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::editor {
namespace {

// Offset in the program segment prefix of the word that holds the environment's segment.
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr size_t kEnvironmentMax = 0x8000;
constexpr size_t kCommandTextMax = 125;
constexpr size_t kCommandAnswerSize = 64;

// The value of NAME in the program's environment, or "" when it is not set.
std::string EnvironmentValue(std::string_view name) {
  const uint16_t segment = pc::Peek16(pc::FarPtr(pc::DosCurrentPsp(), kPspEnvironment));
  if (segment == 0) return "";
  size_t at = 0;
  while (at < kEnvironmentMax) {
    // Segment and offset are worked out anew for each entry: at 300 they are segment + 18 and
    // offset 12, so the offset stays below 16.
    const std::string entry = pc::PeekString(pc::FarPtr(uint16_t(segment + at / 16), uint16_t(at % 16)), 1024);
    // An empty entry marks the end of the block.
    if (entry.empty()) break;
    // The '=' must follow directly, so a longer name that begins with this one does not match.
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=')
      return entry.substr(name.size() + 1);
    at += entry.size() + 1;
  }
  return "";
}

// Text through the BIOS teletype.
void Teletype(std::string_view text) {
  for (char c : text) {
    pc::Regs r;
    r.ax = uint16_t(0x0E00 | uint8_t(c));
    r.bx = 0;
    pc::Int(0x10, r);
  }
}

void Exec(const std::string& program, const std::string& tail) {
  pc::Scratch path(program.size() + 1);
  pc::Scratch::PutString(path, program);
  pc::Scratch command(tail.size() + 2);
  // The count leaves out the closing carriage return: "/C DIR" is stored as 6, the six characters,
  // then 0x0D.
  command.host()[0] = uint8_t(tail.size());
  std::memcpy(command.host() + 1, tail.data(), tail.size());
  command.host()[tail.size() + 1] = 0x0D;
  pc::Scratch fcb(16);
  std::memset(fcb.host(), 0, 16);
  pc::Scratch block(14);
  pc::Poke16(block.ptr(), 0);  // the editor's own environment
  pc::PokeFar(block.ptr() + 2, command.ptr());
  pc::PokeFar(block.ptr() + 6, fcb.ptr());
  pc::PokeFar(block.ptr() + 10, fcb.ptr());
  pc::DosExec(path.ptr(), block.ptr());
}

}  // namespace

void DosCommand() {
  PromptAnswer answer;
  answer.size = kCommandAnswerSize;
  if (!Prompt("Dos command: ", answer)) return;
  RunCommand(answer.text, true);
}

void RunCommand(std::string_view text, bool wait) {
  // The image is large: it lives on the heap while the command runs.
  const auto image = std::make_unique<ScreenImage>();
  SaveScreen(*image);
  ResetScreen();
  Teletype(text);
  Teletype("\r\n");
  std::string interpreter = EnvironmentValue("COMSPEC");
  if (interpreter.empty()) interpreter = "\\command.com";
  std::string tail = "/C ";
  tail += text.substr(0, std::min(text.size(), kCommandTextMax));
  Exec(interpreter, tail);
  if (wait) {
    Teletype("\r\n\r\nPress any key to continue");
    // Keys typed while the command ran would otherwise end the wait at once.
    FlushKeyboard();
    WaitKeyOrButton();
  }
  RestoreScreen(*image);
}

}  // namespace hub::editor
