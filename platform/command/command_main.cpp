// COMMAND.COM: the platform's command interpreter, a DOS program of this
// system that works only through DOS calls.
//   COMMAND [/E:n] [/C line]
// /C runs one line and ends with the return code of the last program run;
// without it the interpreter prompts and reads lines until EXIT.
#include "platform/command/command_syntax.h"
#include "platform/command/critical_prompt.h"
#include "platform/command/environment_block.h"
#include "platform/command/interpreter.h"
#include "platform/command/interpreter_services.h"
#include "platform/dos/dos_process.h"
#include "platform/runtime/dos_calls.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(hub::pc::command::kDataAreaSize)

int HubMain(int, char**) {
  using namespace hub::pc;
  using namespace hub::pc::command;
  UseOwnDta();
  InstallCriticalErrorHandler();
  ShellOptions options = ParseShellTail(dos::TailOf(ProgramPsp()));
  Environment env(ProgramPsp());
  if (options.badEnvironmentSize) Err("Invalid environment size specified\r\n");
  if (options.environmentSize && !env.Reserve(options.environmentSize)) Err("Out of environment space\r\n");
  Shell shell(env);
  if (options.runOnce) shell.RunOnce(options.command);
  else shell.RunInteractive();
  return shell.ReturnCode();
}
