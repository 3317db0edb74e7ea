/*
 * Sets up the whole editor on the screen rig for tests that drive real windows. ResetEngine clears
 * the engine's global state before and after each rig, and the screen front end is installed
 * between the two. ShowLines builds a buffer and hands it to Show, which puts it in window 1 and
 * selects it.
 */
#include "editor/testing/program_rig.h"

#include "editor/editor_display.h"
#include "editor/editor_windows.h"
#include "editor/error_file.h"
#include "editor/key_binding_table.h"
#include "editor/key_file.h"
#include "editor/mark_state.h"
#include "editor/run_state.h"
#include "editor/search_replace.h"
#include "editor/testing/buffer_rig.h"
#include "editor/view_state.h"

namespace hub::typist::testing {
namespace {

void ResetEngine() {
  CloseErrorFile();
  CloseEditorWindows();
  RemoveAllBuffers();
  SetCurrentBuffer(nullptr);
  SetTextBudget(kDefaultTextBudget);
  ResetView();
  ResetRunState();
  ResetMark();
  ResetSearchTexts();
  // Both tables are restored, so key changes made by one test do not reach the next.
  WorkingKeyTable() = DefaultKeyBindingTable();
  BaselineKeyTable() = DefaultKeyBindingTable();
}

}  // namespace

ProgramRig::ProgramRig(pc::MachineConfig config) : ScreenRig(config) {
  ResetEngine();
  SetFrontEnd(&frontEnd_);
}

ProgramRig::~ProgramRig() {
  // The reset runs with the front end still installed; the pointer is then dropped before the
  // member frontEnd_ is destroyed.
  ResetEngine();
  SetFrontEnd(nullptr);
}

void ProgramRig::Show(TextBuffer* buffer) {
  ResetView();
  ResetToOneWindow();
  SetWindowBuffer(1, buffer);
  SelectBuffer(buffer, true);
  DrawStatusLine();
}

TextBuffer* ProgramRig::ShowLines(const std::string& name, const std::vector<std::string>& lines) {
  TextBuffer* b = BufferWithLines(name, lines);
  // BufferWithLines left the buffer current. Clearing that lets Show select it with no buffer
  // current beforehand.
  SetCurrentBuffer(nullptr);
  Show(b);
  return b;
}

}  // namespace hub::typist::testing
