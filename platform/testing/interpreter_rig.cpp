#include "platform/testing/interpreter_rig.h"

#include <filesystem>

#include "platform/dos/dos_process.h"
#include "platform/machine/scratch.h"

namespace hub::pc::command::testing {
namespace {

std::vector<std::string> WithDefaults(const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\BIN"};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

}  // namespace

ShellMachine::ShellMachine(const std::vector<std::string>& env) : m_(WithDefaults(env)) {
  std::filesystem::copy_file(COMMAND_BINARY, m_.HostPath("COMMAND.COM"));
  std::filesystem::create_directory(m_.HostPath("BIN"));
}

bool ShellMachine::Exists(const std::string& rel) const { return std::filesystem::exists(m_.HostPath(rel)); }

ShellRun ShellMachine::Run(const std::string& tail) {
  ShellRun run;
  size_t before = m_.ConsoleLog().size();
  uint16_t word = 0;
  run.execError = dos::ExecProgram("C:\\COMMAND.COM", tail.empty() ? "" : " " + tail, &word);
  run.code = uint8_t(word);
  run.console = m_.ConsoleLog().substr(before);
  return run;
}

ShellRun ShellMachine::RunWithInput(const std::string& input, const std::string& tail) {
  m_.WriteFile("BIN/INPUT.TXT", input);
  Scratch name(32);
  Regs open;
  open.ax = 0x3D00;
  open.ds = Scratch::PutString(name, "C:\\BIN\\INPUT.TXT").seg;
  open.dx = name.ptr().off;
  open = hub::pc::testing::Int21(open);
  Regs save;
  save.ax = 0x4500;
  save.bx = 0;
  save = hub::pc::testing::Int21(save);
  Regs force;
  force.ax = 0x4600;
  force.bx = open.ax;
  force.cx = 0;
  hub::pc::testing::Int21(force);
  ShellRun run = Run(tail);
  Regs back;
  back.ax = 0x4600;
  back.bx = save.ax;
  back.cx = 0;
  hub::pc::testing::Int21(back);
  for (uint16_t h : {open.ax, save.ax}) {
    Regs close;
    close.ax = 0x3E00;
    close.bx = h;
    hub::pc::testing::Int21(close);
  }
  return run;
}

}  // namespace hub::pc::command::testing
