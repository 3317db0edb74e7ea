/*
 * Finds the search text by walking the buffer from the cursor and replaces it where the cursor
 * stands. Find does the walking for plain searches and for ReplaceCommand, whose loop alternates
 * it with an optional question and ReplaceAtCursor. The buffer's line and View().row have to move
 * together: the row may leave the window during a walk, and ShowFound or ReturnTo puts it right.
 * The last operation is kept in the run state for RepeatSearchOrReplace.
 */
#include "editor/search_replace.h"

#include <cstring>
#include <string>
#include <string_view>

#include "editor/command_context.h"
#include "editor/key_binding_table.h"
#include "editor/line_editing.h"
#include "editor/line_match.h"
#include "editor/run_state.h"

namespace hub::typist {
namespace {

SearchTexts gTexts;

using namespace commands;

int32_t SearchLength() { return int32_t(gTexts.search.size()); }

MatchRules Rules() {
  return MatchRules{Options().ignoreCase != 0, Options().wholeWords != 0};
}

// Back to the line the search started from, moving row counter and buffer
// together.
void ReturnTo(int32_t line, int32_t position, int row) {
  GoToLineNumber(Buf(), line);
  View().row = row;
  View().position = position;
  RecomputeColumn();
}

// The search of `Search`; with stepOff false the cursor's own position is
// the first candidate.
bool Find(bool backward, bool stepOff) {
  const int32_t k = SearchLength();
  if (k == 0) {
    Alert("No search string specified");
    return false;
  }
  TextBuffer* b = Buf();
  const int32_t startLine = LineNumber(b);
  const int32_t startPosition = View().position;
  const int startRow = View().row;
  const MatchRules rules = Rules();
  int32_t pos = View().position;
  bool searching = true;
  // Without this step a repeated search would find the match under the cursor again. Backward from
  // position 0 it goes on at the end of the line above; on the first line there is nothing left to
  // search.
  if (stepOff) {
    if (!backward) {
      ++pos;
    } else if (pos > 0) {
      --pos;
    } else if (LineUp(b)) {
      pos = CurrentLine(b)->length;
      --View().row;
    } else {
      searching = false;
    }
  }
  while (searching) {
    TextLine* l = CurrentLine(b);
    // The end position has no line, so a forward search from there stops here.
    if (!l) break;
    const int32_t found = backward ? FindBackwardInLine(l->text, l->length, pos, gTexts.search.data(), k, rules)
                                   : FindForwardInLine(l->text, l->length, pos, gTexts.search.data(), k, rules);
    if (found >= 0) {
      View().position = found;
      RecomputeColumn();
      View().desiredColumn = View().column;
      return true;
    }
    if (!backward) {
      if (!StepDown()) break;
      ++View().row;
      pos = 0;
    } else {
      if (!LineUp(b)) break;
      --View().row;
      // The last place where k characters still fit: 3 for "ab" in "abcab". A line shorter than k
      // gives a negative value, which is raised to 0.
      pos = CurrentLine(b)->length - k;
      if (pos < 0) pos = 0;
    }
  }
  ReturnTo(startLine, startPosition, startRow);
  return false;
}

// A prompt on one of the texts; false after Esc. `endKey` gets the key that
// ended it.
bool AskText(std::string_view prompt, std::string& text, int* endKey = nullptr) {
  const PromptResult r = FrontEnd().Prompt(prompt, text, kSearchTextSize);
  if (endKey) *endKey = r.key;
  if (r.accepted && text.size() > size_t(kSearchTextSize)) text.resize(kSearchTextSize);
  return r.accepted;
}

bool AskSearchText(int* endKey = nullptr) { return AskText("Search for: ", gTexts.search, endKey); }

// Goes to the top of the text (forward) or to the end position (backward).
void GoToTextEnd(bool backward) {
  if (backward) {
    // The go-to calls return the number of lines moved, which keeps the row in step.
    View().row += GoToEnd(Buf());
  } else {
    View().row -= GoToFirstLine(Buf());
  }
  View().position = 0;
  RecomputeColumn();
}

// A mark place taken as it stands in the text: a position beyond its line's
// end counts as the line's end, a line beyond the text as the end position.
void GoToMarkPlace(TextPlace place) { GoToLinePosition(place.line, place.position); }

}  // namespace

SearchTexts& Texts() { return gTexts; }
void ResetSearchTexts() { gTexts = SearchTexts{}; }

bool Search(bool backward) { return Find(backward, true); }

void ShowFound() {
  if (View().row < 1 || View().row > View().textRows) {
    View().row = View().textRows / 2;
    Redraw();
  } else if (Mark().marking) {
    Redraw();
  }
}

void SearchCommand(bool ask, bool backward) {
  if (ask || SearchLength() == 0) {
    int key = 0;
    if (!AskSearchText(&key)) return;
    if (key == kKeyF1) backward = true;
  }
  if (Search(backward)) {
    ShowFound();
  } else if (SearchLength() > 0) {
    // Search has already alerted when the text is empty, so only a real miss is reported here.
    Alert("String not found");
  }
  Run().lastOperation = RepeatableOperation::kSearch;
}

void SearchWithOptions() {
  if (!AskSearchText()) return;
  OptionsDialog();
  if (!Search(Options().direction == kBackward) && SearchLength() > 0) {
    Alert("String not found");
  }
  Run().lastOperation = RepeatableOperation::kSearch;
}

void ReplaceAtCursor() {
  TextLine* l = CurrentLine(Buf());
  const int32_t k = SearchLength();
  // The rules are fixed to ignore case and word limits, whatever the options say, so "abc" is
  // replaced for "ABC" even with ignoreCase off.
  if (!l || !MatchesAt(l->text, l->length, View().position, gTexts.search.data(), k, MatchRules{true, false})) {
    Alert("Not positioned to the search string");
    return;
  }
  MarkModified();
  const int32_t at = View().position;
  // The ranges can overlap, which memmove allows and memcpy does not. The match test above has
  // made sure that at + k lies within the line.
  std::memmove(l->text + at, l->text + at + k, size_t(l->length - at - k));
  l->length -= k;
  const int32_t r = int32_t(gTexts.replacement.size());
  for (int32_t i = 0; i < r; ++i) InsertTextChar(l, View().position++, gTexts.replacement[i]);
  // The loop left the cursor behind the new text; going back to its start lets a backward walk go
  // on in front of it.
  if (Options().direction == kBackward) View().position -= r;
  RecomputeColumn();
  DrawLine();
}

void ReplaceString() {
  if (!AskText("Replace with: ", gTexts.replacement)) return;
  ReplaceNext();
}

void ReplaceNext() {
  ReplaceAtCursor();
  SearchCommand(false, false);
  // SearchCommand records a search as the last operation, so this has to come after it.
  Run().lastOperation = RepeatableOperation::kReplace;
}

void ReplaceCommand(bool ask) {
  if (ask) {
    if (!AskSearchText()) return;
    if (!AskText("Replace with: ", gTexts.replacement)) return;
    OptionsDialog();
  }
  const EditorOptions& o = Options();
  const bool backward = o.direction == kBackward;
  bool testStart = false;
  if (o.scope == kScopeGlobal) {
    GoToTextEnd(backward);
    // Forward, the cursor stands on the first candidate, which Find would otherwise step over.
    testStart = !backward;
  } else if (o.scope == kScopeBlock) {
    MarkState& m = Mark();
    if (!m.marking) {
      Alert("No text marked");
      return;
    }
    // The walk moves the cursor, so a mark end that follows it is fixed first.
    if (m.follow) {
      m.follow = false;
      m.movingEnd = {LineNo(), View().position};
    }
    GoToMarkPlace(backward ? MarkEnd() : MarkStart());
    testStart = !backward;
  }
  bool prompting = o.prompt != 0;
  bool first = true;
  Run().lastOperation = RepeatableOperation::kReplace;
  for (;;) {
    // Remembered so that a step to a match beyond the block can be taken back: the cursor returns
    // to where this round began.
    const int32_t line = LineNo();
    const int32_t position = View().position;
    const int row = View().row;
    bool found = Find(backward, !testStart);
    testStart = false;
    if (found && o.scope == kScopeBlock && !InsideMark({LineNo(), View().position})) {
      ReturnTo(line, position, row);
      found = false;
    }
    if (!found) {
      // While asking, running out of matches is reported; without questions, only when the first
      // search already fails.
      if (prompting || first) {
        if (SearchLength() > 0) Alert("String not found");
        return;
      }
      break;
    }
    char answer = 'Y';
    if (prompting) {
      ShowFound();
      for (;;) {
        const char c = FrontEnd().ReplaceKey();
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
      Redraw();
    }
    if (answer == 'Q') break;
    if (answer == 'Y') ReplaceAtCursor();
    first = false;
  }
  ShowFound();
  FrontEnd().DrawStatusLine();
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
  // The dialog works on a copy, so Cancel leaves even the last row's value as it was.
  EditorOptions copy = Options();
  FrontEnd().OptionsDialog(copy);
  if (copy.dialogLastRow == 0) Options() = copy;
}

}  // namespace hub::typist
