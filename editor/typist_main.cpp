// TYPIST.EXE: the full-screen text editor. It edits the file named on its
// command line (with /E it jumps to the first entry of the file's error
// file), keeps its key bindings and search options in TYPIST.KEY and its help
// in TYP.HLP beside the program, and ends with 0, or 1 after Continue or when
// the file could not be opened.
#include <string>

#include "editor/editor_command_line.h"
#include "editor/editing_run.h"
#include "editor/editor_attributes.h"
#include "editor/editor_input.h"
#include "editor/file_names.h"
#include "editor/editor_help_viewer.h"
#include "editor/key_binding_table.h"
#include "editor/key_file.h"
#include "editor/screen_front_end.h"
#include "editor/text_buffer.h"
#include "editor/text_windows.h"
#include "platform/runtime/program.h"

HUBPC_PROGRAM(4096)

int HubMain(int, char**) {
  using namespace hub;
  editor::InitScreen();
  editor::InitInput();
  editor::SelectAttributes(editor::IsColour());
  typist::WorkingKeyTable() = typist::DefaultKeyBindingTable();
  typist::ScreenFrontEnd frontEnd;
  typist::SetFrontEnd(&frontEnd);

  const std::string own = typist::OwnProgramPath();
  const std::string keyPath = typist::KeyFilePath(own);
  typist::ReadKeyFile(keyPath);
  editor::OpenHelpFile(typist::MergeFileName("TYP.HLP", own));

  const typist::EditorCommandLine line = typist::ParseCommandTail(typist::ProgramCommandTail());
  const bool ended = typist::EditingRun(line.fileName, line.goToFirstError);

  editor::ResetScreen();
  if (typist::KeyTableChanged()) typist::WriteKeyFile(keyPath);
  editor::CloseHelpFile();
  typist::RemoveAllBuffers();
  typist::SetFrontEnd(nullptr);
  editor::EndScreen();
  return ended ? 0 : 1;
}
