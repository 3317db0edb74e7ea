// Test support for the editor's engine: a test machine whose buffers, text
// budget, view and front end start afresh, and the text of a buffer as lines.
#pragma once
#include <string>
#include <vector>

#include "editor/testing/scripted_front_end.h"
#include "editor/text_buffer.h"
#include "platform/testing/machine_rig.h"

namespace hub::typist::testing {

class EditorTestMachine : public pc::testing::TestMachine {
 public:
  EditorTestMachine();
  ~EditorTestMachine();
  ScriptedFrontEnd frontEnd;
};

// The lines held in memory, first to last, wherever the cursor stands.
std::vector<std::string> HeldLines(const TextBuffer* buffer);
std::string LineText(const TextLine* line);
// The serials of the held lines, first to last.
std::vector<uint32_t> HeldSerials(const TextBuffer* buffer);
// A buffer (no file) holding the lines, made current, cursor on line 1.
TextBuffer* BufferWithLines(const std::string& name, const std::vector<std::string>& lines);

}  // namespace hub::typist::testing
