#include "editor/search_replace.h"

#include <cstring>

#include "editor/editor_view.h"
#include "editor/key_binding_table.h"
#include "editor/line_editing.h"
#include "editor/line_match.h"
#include "editor/mark_state.h"
#include "editor/run_state.h"
#include "editor/text_buffer.h"
#include "editor/typist_interface.h"

namespace hub::typist {
namespace {

SearchTexts gTexts;

constexpr int kF1 = 0x13B;

TextBuffer* Buf() { return CurrentBuffer(); }
ViewCursor& Cur() { return View().cursor; }

int32_t SearchLength() { return int32_t(strnlen(gTexts.search, kSearchTextSize)); }

MatchRules Rules() {
  return MatchRules{Options().ignoreCase != 0, Options().wholeWords != 0};
}

// Back to the line the search started from, moving row counter and buffer
// together.
void ReturnTo(int32_t line, int32_t position, int row) {
  TextBuffer* b = Buf();
  while (int32_t(LineNumber(b)) > line && LineUp(b)) {
  }
  while (int32_t(LineNumber(b)) < line && StepDown()) {
  }
  Cur().row = row;
  Cur().position = position;
  PositionToColumn();
}

// The search of `Search`; with stepOff false the cursor's own position is
// the first candidate.
bool Find(bool backward, bool stepOff) {
  const int32_t k = SearchLength();
  if (k == 0) {
    StatusAlert("No search string specified");
    return false;
  }
  TextBuffer* b = Buf();
  const int32_t startLine = int32_t(LineNumber(b));
  const int32_t startPosition = Cur().position;
  const int startRow = Cur().row;
  const MatchRules rules = Rules();
  int32_t pos = Cur().position;
  bool searching = true;
  if (stepOff) {
    if (!backward) {
      ++pos;
    } else if (pos > 0) {
      --pos;
    } else if (LineUp(b)) {
      pos = CurrentLine(b)->length;
      --Cur().row;
    } else {
      searching = false;
    }
  }
  while (searching) {
    TextLine* l = CurrentLine(b);
    if (!l) break;
    const int32_t found = backward ? FindBackwardInLine(l->text, l->length, pos, gTexts.search, k, rules)
                                   : FindForwardInLine(l->text, l->length, pos, gTexts.search, k, rules);
    if (found >= 0) {
      Cur().position = found;
      PositionToColumn();
      Cur().desiredColumn = Cur().column;
      return true;
    }
    if (!backward) {
      if (!StepDown()) break;
      ++Cur().row;
      pos = 0;
    } else {
      if (!LineUp(b)) break;
      --Cur().row;
      pos = CurrentLine(b)->length - k;
      if (pos < 0) pos = 0;
    }
  }
  ReturnTo(startLine, startPosition, startRow);
  return false;
}

bool AskSearchText() { return Prompt("Search for: ", gTexts.search, kSearchTextSize); }

// Goes to the top of the text (forward) or to the end position (backward).
void GoToTextEnd(bool backward) {
  TextBuffer* b = Buf();
  if (backward) {
    while (StepDown()) ++Cur().row;
  } else {
    while (LineUp(b)) --Cur().row;
  }
  Cur().position = 0;
  PositionToColumn();
}

// A mark place taken as it stands in the text: a position beyond its line's
// end counts as the line's end, a line beyond the text as the end position.
void GoToMarkPlace(TextPlace place) { GoToLinePosition(place.line, place.position); }

}  // namespace

SearchTexts& Texts() { return gTexts; }
void ResetSearchTexts() { gTexts = SearchTexts{}; }

bool Search(bool backward) { return Find(backward, true); }

void ShowFound() {
  if (Cur().row < 1 || Cur().row > View().textRows) {
    Cur().row = View().textRows / 2;
    RedrawWindow();
  } else if (Mark().marking) {
    RedrawWindow();
  }
}

void SearchCommand(bool ask, bool backward) {
  if (ask || SearchLength() == 0) {
    if (!AskSearchText()) return;
    if (LastPromptKey() == kF1) backward = true;
  }
  if (Search(backward)) {
    ShowFound();
  } else if (SearchLength() > 0) {
    StatusAlert("String not found");
  }
  Run().lastOperation = RepeatableOperation::kSearch;
}

void SearchWithOptions() {
  if (!AskSearchText()) return;
  OptionsDialog();
  if (!Search(Options().direction == kBackward) && SearchLength() > 0) {
    StatusAlert("String not found");
  }
  Run().lastOperation = RepeatableOperation::kSearch;
}

void ReplaceAtCursor() {
  TextLine* l = CurrentLine(Buf());
  const int32_t k = SearchLength();
  if (!l || !MatchesAt(l->text, l->length, Cur().position, gTexts.search, k, MatchRules{true, false})) {
    StatusAlert("Not positioned to the search string");
    return;
  }
  MarkModified();
  const int32_t at = Cur().position;
  std::memmove(l->text + at, l->text + at + k, size_t(l->length - at - k));
  l->length -= k;
  const int32_t r = int32_t(strnlen(gTexts.replacement, kSearchTextSize));
  for (int32_t i = 0; i < r; ++i) InsertTextChar(l, Cur().position++, gTexts.replacement[i]);
  if (Options().direction == kBackward) Cur().position -= r;
  PositionToColumn();
  DrawCurrentLine();
}

void ReplaceString() {
  if (!Prompt("Replace with: ", gTexts.replacement, kSearchTextSize)) return;
  ReplaceNext();
}

void ReplaceNext() {
  ReplaceAtCursor();
  SearchCommand(false, false);
  Run().lastOperation = RepeatableOperation::kReplace;
}

void ReplaceCommand(bool ask) {
  if (ask) {
    if (!AskSearchText()) return;
    if (!Prompt("Replace with: ", gTexts.replacement, kSearchTextSize)) return;
    OptionsDialog();
  }
  const EditorOptions& o = Options();
  const bool backward = o.direction == kBackward;
  bool testStart = false;
  if (o.scope == kScopeGlobal) {
    GoToTextEnd(backward);
    testStart = !backward;
  } else if (o.scope == kScopeBlock) {
    MarkState& m = Mark();
    if (!m.marking) {
      StatusAlert("No text marked");
      return;
    }
    if (m.follow) {
      m.follow = false;
      m.movingEnd = {int32_t(LineNumber(Buf())), Cur().position};
    }
    GoToMarkPlace(backward ? MarkEnd() : MarkStart());
    testStart = !backward;
  }
  bool prompting = o.prompt != 0;
  bool first = true;
  Run().lastOperation = RepeatableOperation::kReplace;
  for (;;) {
    const int32_t line = int32_t(LineNumber(Buf()));
    const int32_t position = Cur().position;
    const int row = Cur().row;
    bool found = Find(backward, !testStart);
    testStart = false;
    if (found && o.scope == kScopeBlock && !InsideMark({int32_t(LineNumber(Buf())), Cur().position})) {
      ReturnTo(line, position, row);
      found = false;
    }
    if (!found) {
      if (prompting || first) {
        if (SearchLength() > 0) StatusAlert("String not found");
        return;
      }
      break;
    }
    char answer = 'Y';
    if (prompting) {
      ShowFound();
      for (;;) {
        const int key = AskReplace(SearchLength());
        char c = key > 0xFF ? ' ' : char(key);
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c == 'Q' || c == 'Y' || c == 'N') {
          answer = c;
          break;
        }
        if (c == 'A') {
          prompting = false;
          answer = 'Y';
          break;
        }
        Beep();
      }
      RedrawWindow();
    }
    if (answer == 'Q') break;
    if (answer == 'Y') ReplaceAtCursor();
    first = false;
  }
  ShowFound();
  RequestStatusLine();
}

void RepeatSearchOrReplace() {
  switch (Run().lastOperation) {
    case RepeatableOperation::kSearch:
      SearchCommand(false, Options().direction == kBackward);
      break;
    case RepeatableOperation::kReplace:
      ReplaceCommand(false);
      break;
    case RepeatableOperation::kNone:
      Beep();
      break;
  }
}

void OptionsDialog() {
  EditorOptions copy = Options();
  RunOptionsDialog(copy);
  if (copy.dialogLastRow == 0) Options() = copy;
}

}  // namespace hub::typist
