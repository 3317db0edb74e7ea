// A text to run editing commands on: an in-process machine with the text as
// the file T.TXT on its drive, read into a buffer that is current with the
// cursor at a given place, and the scripted front end. Header-only.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "editor/key_binding_table.h"
#include "editor/mark_state.h"
#include "editor/run_state.h"
#include "editor/search_replace.h"
#include "editor/testing/scripted_front_end.h"
#include "editor/text_buffer.h"
#include "editor/view_state.h"
#include "platform/testing/machine_rig.h"

namespace hub::typist {

// Places print as line,position in test failures.
inline void PrintTo(const TextPlace& p, std::ostream* os) { *os << p.line << "," << p.position; }

}  // namespace hub::typist

namespace hub::typist::testing {

class TextRig {
 public:
  // `lines` joined with CR LF (none after the last when `lastLineEnd` is
  // false); the cursor at line `line`, position `position`, row 1.
  explicit TextRig(const std::vector<std::string>& lines, int32_t line = 1, int32_t position = 0,
                   bool lastLineEnd = true) {
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) {
      bytes += lines[i];
      if (lastLineEnd || i + 1 < lines.size()) bytes += "\r\n";
    }
    Open(bytes, line, position);
  }
  // The file's bytes as given.
  struct FileBytes {
    std::string bytes;
  };
  TextRig(const FileBytes& file, int32_t line, int32_t position) { Open(file.bytes, line, position); }

  ~TextRig() {
    RemoveAllBuffers();
    SetCurrentBuffer(nullptr);
    SetTextBudget(kDefaultTextBudget);
  }

  pc::testing::TestMachine& machine() { return machine_; }
  ScriptedFrontEnd& screen() { return screen_; }
  TextBuffer* buffer() { return buffer_; }

  // Every line of the text, read to its end; the cursor's line stays.
  std::vector<std::string> Lines() {
    const int32_t here = LineNumber(buffer_);
    GoToEnd(buffer_);
    GoToFirstLine(buffer_);
    std::vector<std::string> out;
    for (const TextLine* l = buffer_->below; l; l = l->next) out.emplace_back(l->text, size_t(l->length));
    GoToLineNumber(buffer_, here);
    return out;
  }
  // The lines held now, without reading on.
  std::vector<std::string> HeldLines() const {
    std::vector<const TextLine*> above;
    for (const TextLine* l = buffer_->above; l; l = l->next) above.push_back(l);
    std::vector<std::string> out;
    for (auto it = above.rbegin(); it != above.rend(); ++it) out.emplace_back((*it)->text, size_t((*it)->length));
    for (const TextLine* l = buffer_->below; l; l = l->next) out.emplace_back(l->text, size_t(l->length));
    return out;
  }
  static std::vector<std::string> LinesOf(TextBuffer* b) {
    GoToFirstLine(b);
    std::vector<std::string> out;
    for (const TextLine* l = b->below; l; l = l->next) out.emplace_back(l->text, size_t(l->length));
    return out;
  }

  TextPlace Cursor() const { return {LineNumber(buffer_), View().position}; }

 private:
  void Open(const std::string& bytes, int32_t line, int32_t position) {
    RemoveAllBuffers();
    SetCurrentBuffer(nullptr);
    SetTextBudget(kDefaultTextBudget);
    ResetRunState();
    ResetMark();
    ResetSearchTexts();
    ResetView();
    WorkingKeyTable() = DefaultKeyBindingTable();
    machine_.WriteFile("T.TXT", bytes);
    buffer_ = FindOrCreateBuffer("T.TXT", true);
    SetCurrentBuffer(buffer_);
    GoToLineNumber(buffer_, line);
    const TextLine* l = CurrentLine(buffer_);
    View().position = l && position > l->length ? l->length : position;
    View().column = View().desiredColumn = PositionToColumn(l, View().position);
    View().row = 1;
  }

  pc::testing::TestMachine machine_;
  ScriptedFrontEnd screen_;
  TextBuffer* buffer_ = nullptr;
};

}  // namespace hub::typist::testing
