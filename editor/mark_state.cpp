/*
 * Keeps one mark in a single shared state and moves its two ends as edits change the text. The
 * moving end may lie before the anchor, so MarkStart and MarkEnd put them in order on each call.
 * Split, join and line deletion treat both ends by the same rule, even while no mark is active.
 */
#include "editor/mark_state.h"

#include <initializer_list>

namespace hub::typist {
namespace {
MarkState gMark;
}  // namespace

MarkState& Mark() { return gMark; }
void ResetMark() { gMark = MarkState{}; }

TextPlace MarkStart() { return gMark.movingEnd < gMark.anchor ? gMark.movingEnd : gMark.anchor; }
TextPlace MarkEnd() { return gMark.movingEnd < gMark.anchor ? gMark.anchor : gMark.movingEnd; }

bool InsideMark(TextPlace place) {
  // The end is exclusive, so an empty mark contains no place.
  return !(place < MarkStart()) && place < MarkEnd();
}

void MarkOnInsertCharacter(TextPlace at) {
  MarkState& m = gMark;
  if (!m.marking) return;
  if (m.anchor.line == at.line && at.position <= m.anchor.position &&
      m.anchor.position != m.movingEnd.position) {
    ++m.anchor.position;
  }
  if (m.movingEnd.line == at.line && at.position <= m.movingEnd.position) ++m.movingEnd.position;
}

void MarkOnBackspace(TextPlace at) {
  MarkState& m = gMark;
  if (!m.marking) return;
  if (m.anchor.line == at.line && m.anchor.position > at.position) --m.anchor.position;
  if (m.movingEnd.line == at.line && m.movingEnd.position > at.position) --m.movingEnd.position;
  if (m.anchor == m.movingEnd) m.marking = false;
}

void MarkOnSplitLine(int32_t line, int32_t position) {
  for (TextPlace* p : {&gMark.anchor, &gMark.movingEnd}) {
    if (p->line > line) {
      ++p->line;
    } else if (p->line == line && p->position >= position) {
      ++p->line;
      p->position -= position;
    }
  }
}

void MarkOnAppendLine(int32_t line) {
  MarkState& m = gMark;
  if (!m.marking) return;
  if (m.anchor.line == line) {
    ++m.anchor.line;
  } else if (m.movingEnd.line == line) {
    ++m.movingEnd.line;
  }
}

void MarkOnJoinLines(int32_t line, int32_t length) {
  for (TextPlace* p : {&gMark.anchor, &gMark.movingEnd}) {
    if (p->line == line + 1) {
      p->line = line;
      p->position += length;
    } else if (p->line > line + 1) {
      --p->line;
    }
  }
}

void MarkOnDeleteLine(int32_t line) {
  for (TextPlace* p : {&gMark.anchor, &gMark.movingEnd}) {
    if (p->line > line) {
      --p->line;
    } else if (p->line == line) {
      // The line number stays, because the next line moves up into it and the end then lies at
      // that line's start.
      p->position = 0;
    }
  }
}

}  // namespace hub::typist
