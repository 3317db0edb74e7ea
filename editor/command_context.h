// What the editing commands share: the current buffer and line, the cursor's
// place, and the screen calls they make through the front end.
#pragma once
#include <cstdint>
#include <string_view>

#include "editor/editor_front_end.h"
#include "editor/mark_state.h"
#include "editor/text_buffer.h"
#include "editor/view_state.h"

namespace hub::typist::commands {

inline TextBuffer* Buf() { return CurrentBuffer(); }
inline TextLine* Line() { return CurrentLine(CurrentBuffer()); }
inline int32_t LineNo() { return LineNumber(CurrentBuffer()); }
inline TextPlace Here() { return {LineNo(), View().position}; }

// The display column from the position.
inline void RecomputeColumn() { View().column = PositionToColumn(Line(), View().position); }

inline void DrawLine() { FrontEnd().DrawCurrentLine(); }
// A redraw puts a following mark end at the cursor.
inline void Redraw() {
  MarkState& m = Mark();
  if (View().displayEnabled && m.marking && m.follow) m.movingEnd = Here();
  FrontEnd().RedrawWindow();
}
inline void Alert(std::string_view text) { FrontEnd().StatusAlert(text); }
inline void Beep() { FrontEnd().Beep(); }

inline bool RowInWindow() { return View().row >= 1 && View().row <= View().textRows; }

// After the current line was taken away: reads on from the file when nothing
// is held below and memory allows, so the text does not end early.
inline TextLine* LineOrReadOn() {
  TextBuffer* b = Buf();
  if (!CurrentLine(b) && b->reading && MemoryAvailable()) ReadNextLine(b);
  return CurrentLine(b);
}

}  // namespace hub::typist::commands
