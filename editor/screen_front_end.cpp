/*
 * Carries out the editing commands' requests on the screen. Drawing and status calls pass straight
 * to free functions, while prompts and the options dialog are translated between the commands'
 * types and those of the dialog code, with the results copied back. ReplaceKey marks the match,
 * puts up its question and waits for a key, leaving the judgement of the answer to its caller.
 */
#include "editor/screen_front_end.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "editor/choice_dialog.h"
#include "editor/editor_attributes.h"
#include "editor/editor_display.h"
#include "editor/editor_input.h"
#include "editor/editor_windows.h"
#include "editor/prompt.h"
#include "editor/search_replace.h"
#include "editor/text_windows.h"
#include "editor/view_state.h"

namespace hub::typist {

const char kEditorOptionsDialog[] =
    "6;53;3;27;37;47;Editor Options; Search direction          Forward   Backward        ; Replace occurences  "
    "      To end    Global    Block ; Prompt before replacing   No        Yes             ; Ignore case         "
    "      No        Yes             ; Whole words only          No        Yes             ;                   "
    "        Okay      Cancel          ;";

namespace {

constexpr char kReplaceQuestion[] = "Replace (Yes,No,Quit,All)? ";

// The matched characters at the cursor with the text attribute's intensity
// bit inverted.
void ShowMatch() {
  editor::TextWindow* w = CurrentTextWindow();
  TextBuffer* b = CurrentBuffer();
  if (!w || !b || !CurrentLine(b)) return;
  const ViewState& v = View();
  const TextLine* line = CurrentLine(b);
  const int32_t from = PositionToColumn(line, v.position);
  const int32_t to = PositionToColumn(line, v.position + int32_t(Texts().search.size())) - 1;
  // Clipped to the visible columns: with 10 as the first visible column, a match on columns 8 to
  // 12 is shown from 10 to 12, which are window columns 1 to 3.
  const int32_t first = std::max(from, v.firstVisibleColumn);
  const int32_t last = std::min(to, v.firstVisibleColumn + kVisibleWidth - 1);
  if (v.row < 1 || v.row > v.textRows || first > last) return;
  const uint8_t a = editor::EditorAttribute(editor::kEditText) ^ 0x08;
  editor::SetAttribute(*w, v.row, first - v.firstVisibleColumn + 1, last - v.firstVisibleColumn + 1, a);
}

}  // namespace

// The namespace prefix on this call and the ones below is needed: a bare name would find the
// member itself and recurse.
void ScreenFrontEnd::StatusMessage(std::string_view text) { typist::StatusMessage(text); }
void ScreenFrontEnd::StatusAlert(std::string_view text) { typist::StatusAlert(text); }
void ScreenFrontEnd::Beep() { editor::Beep(); }
void ScreenFrontEnd::DrawCurrentLine() { typist::DrawCurrentLine(); }
void ScreenFrontEnd::RedrawWindow() { typist::RedrawWindow(); }
void ScreenFrontEnd::DrawStatusLine() { typist::DrawStatusLine(); }

PromptResult ScreenFrontEnd::Prompt(std::string_view text, std::string& answer, int width) {
  editor::PromptAnswer a{answer, size_t(width)};
  if (a.text.size() > a.size) a.text.resize(a.size);
  PromptResult r;
  r.accepted = editor::Prompt(text, a);
  r.key = editor::LastInputEnd();
  if (r.accepted) answer = a.text;
  return r;
}

int ScreenFrontEnd::OptionsDialog(EditorOptions& options) {
  // The order must follow the dialog's rows, since the values are read back by index; the last one
  // is the Okay and Cancel row.
  uint8_t values[6] = {options.direction, options.scope,      options.prompt,
                       options.ignoreCase, options.wholeWords, options.dialogLastRow};
  const int code = editor::ChoiceDialog(kEditorOptionsDialog, std::span<uint8_t>(values));
  options.direction = values[0];
  options.scope = values[1];
  options.prompt = values[2];
  options.ignoreCase = values[3];
  options.wholeWords = values[4];
  options.dialogLastRow = values[5];
  return code;
}

char ScreenFrontEnd::ReplaceKey() {
  ShowMatch();
  typist::StatusMessage(kReplaceQuestion);
  if (editor::TextWindow* w = CurrentTextWindow()) {
    // sizeof counts the closing zero, hence the - 1: the question's 27 characters put the cursor
    // at column 28.
    editor::SetCursor(*w, 1 + int(sizeof kReplaceQuestion - 1), w->bottom - w->top);
    editor::PlaceCursor(*w);
  }
  for (;;) {
    const editor::InputEvent e = editor::GetInput(false);
    if (e.kind != editor::EventKind::Key) continue;
    // Tested before toupper, which takes only the values of an unsigned char or EOF. A blank is no
    // valid answer, so ReplaceCommand beeps and asks again.
    if (e.key > 0xFF) return ' ';
    return char(std::toupper(e.key));
  }
}

}  // namespace hub::typist
