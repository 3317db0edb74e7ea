/*
 * Starts a test from an empty editor and reads a buffer back as plain vectors. The machine resets
 * the engine's shared state when built and again when destroyed, while the DOS machine beneath it
 * still exists to close open files. BufferWithLines builds a text through the ordinary editing
 * calls, and Held gives both readers the same line order.
 */
#include "editor/testing/buffer_rig.h"

#include <algorithm>

#include "editor/run_state.h"
#include "editor/view_state.h"

namespace hub::typist::testing {

EditorTestMachine::EditorTestMachine() {
  RemoveAllBuffers();
  SetCurrentBuffer(nullptr);
  SetTextBudget(kDefaultTextBudget);
  ResetView();
  ResetRunState();
}

EditorTestMachine::~EditorTestMachine() {
  RemoveAllBuffers();
  SetCurrentBuffer(nullptr);
  SetTextBudget(kDefaultTextBudget);
}

std::string LineText(const TextLine* line) { return line ? std::string(line->text, size_t(line->length)) : ""; }

namespace {
// The lines above the cursor are linked nearest first, so they are turned round before those below
// are added. With a, b, c and the cursor on c, the walk gives b, a, which becomes a, b, and then c
// follows.
std::vector<const TextLine*> Held(const TextBuffer* b) {
  std::vector<const TextLine*> lines;
  for (const TextLine* l = b->above; l; l = l->next) lines.push_back(l);
  std::reverse(lines.begin(), lines.end());
  for (const TextLine* l = b->below; l; l = l->next) lines.push_back(l);
  return lines;
}
}  // namespace

std::vector<std::string> HeldLines(const TextBuffer* buffer) {
  std::vector<std::string> out;
  for (const TextLine* l : Held(buffer)) out.push_back(LineText(l));
  return out;
}

std::vector<uint32_t> HeldSerials(const TextBuffer* buffer) {
  std::vector<uint32_t> out;
  for (const TextLine* l : Held(buffer)) out.push_back(l->serial);
  return out;
}

TextBuffer* BufferWithLines(const std::string& name, const std::vector<std::string>& lines) {
  TextBuffer* b = FindOrCreateBuffer(name, true);
  for (const std::string& text : lines) {
    InsertEmptyLine(b);
    AppendText(CurrentLine(b), text.data(), int32_t(text.size()));
    // Stepping past the filled line makes the next one go in after it; otherwise the lines would
    // end up in reverse.
    LineDown(b);
  }
  GoToFirstLine(b);
  // Every InsertEmptyLine set this flag, so it is cleared once the text is complete.
  b->modified = false;
  b->savedLine = CurrentLine(b);
  SetCurrentBuffer(b);
  return b;
}

}  // namespace hub::typist::testing
