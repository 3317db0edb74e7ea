// Search and replace: one search text and one replacement per run, searched
// line by line in either direction, replaced at the cursor, step by step, or
// by a walk through the rest of the text, the whole text or the marked block.
#pragma once
#include <cstdint>
#include <string>

namespace hub::typist {

constexpr int kSearchTextSize = 64;

struct SearchTexts {
  std::string search;       // at most 64 characters
  std::string replacement;  // likewise
};

// The texts of the current run; both empty at its start.
SearchTexts& Texts();
void ResetSearchTexts();

// Moves the cursor to the next match; the cursor stays when there is none.
bool Search(bool backward);
void SearchCommand(bool ask, bool backward);
// Ctrl-Q F: asks for the text and the options, then searches.
void SearchWithOptions();
void ReplaceAtCursor();
// "Replace string" (asks for the replacement) and "Replace next".
void ReplaceString();
void ReplaceNext();
void ReplaceCommand(bool ask);
// "Repeat search/repl": the last search or replace again; a beep when none.
void RepeatSearchOrReplace();
// Edits the options; they change only when the dialog ends with Okay.
void OptionsDialog();
// Brings the cursor line into view.
void ShowFound();

}  // namespace hub::typist
