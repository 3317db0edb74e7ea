// The editor program's readers of outside input: the error file of Find
// error, TYPIST.KEY and the command tail. The first byte picks the reader;
// the rest is the input.
// Asserts beyond no crash: Find error ends (every call reads on or answers
// false), its messages keep at most 79 characters and the cursor stays on
// its line; the key table's option bytes are in range; the tail's name keeps
// at most 64 characters and no '/'.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/editor_command_line.h"
#include "editor/error_file.h"
#include "editor/key_binding_table.h"
#include "editor/key_file.h"
#include "editor/testing/scripted_front_end.h"
#include "editor/text_buffer.h"
#include "editor/view_state.h"
#include "platform/testing/machine_rig.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::typist;

namespace {

hub::pc::testing::TestMachine* gMachine = nullptr;
testing::ScriptedFrontEnd* gScreen = nullptr;

void ErrorFile(std::string_view bytes) {
  std::string source;
  for (int i = 1; i <= 30; ++i) source += std::string("line ") + std::to_string(i) + "\r\n";
  gMachine->WriteFile("F.C", source);
  gMachine->WriteFile("F.ERR", std::string(bytes));
  RemoveAllBuffers();
  ResetView();
  TextBuffer* b = FindOrCreateBuffer("F.C", true);
  FUZZ_CHECK(b != nullptr);
  SelectBuffer(b, false);
  size_t calls = 0;
  while (FindError()) {
    FUZZ_CHECK(++calls <= bytes.size());
    FUZZ_CHECK(gScreen->LastMessage().size() <= 79);
    const TextLine* line = CurrentLine(b);
    FUZZ_CHECK(View().position >= 0 && View().position <= (line ? line->length : 0));
  }
  CloseErrorFile();
  RemoveAllBuffers();
  SetCurrentBuffer(nullptr);
}

void KeyFile(std::string_view bytes) {
  gMachine->WriteFile("TYPIST.KEY", std::string(bytes));
  WorkingKeyTable() = DefaultKeyBindingTable();
  ReadKeyFile("C:\\TYPIST.KEY");
  const EditorOptions& o = WorkingKeyTable().options;
  FUZZ_CHECK(o.direction <= 1 && o.scope <= 2 && o.prompt <= 1 && o.ignoreCase <= 1 && o.wholeWords <= 1 &&
             o.dialogLastRow <= 1);
  FUZZ_CHECK(!KeyTableChanged());
}

void Tail(std::string_view bytes) {
  const EditorCommandLine line = ParseCommandTail(bytes);
  FUZZ_CHECK(line.fileName.size() <= kCommandTailLimit);
  FUZZ_CHECK(line.fileName.find('/') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new hub::pc::testing::TestMachine();
  gScreen = new testing::ScriptedFrontEnd();
  hub::pc::SetFaultHandler(hub::fuzz::AbortOnFault);
  std::atexit([] {
    delete gScreen;
    delete gMachine;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 16 * 1024) return -1;
  const std::string_view input = hub::fuzz::AsText(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: ErrorFile(input); break;
    case 1: KeyFile(input); break;
    default: Tail(input); break;
  }
  return 0;
}
