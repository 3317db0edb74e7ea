/*
 * Runs one editing session, from opening the file to asking about unsaved buffers. EditingRun
 * resets the shared state, opens the paste buffer and the named file, and enters CommandLoop,
 * which refreshes the screen, takes one event and hands it to DispatchEvent until that answers
 * false. DispatchEvent types printable characters, handles the fixed keys and menu codes itself,
 * and sends other keys through CommandForKey to RunSlot. Most commands take no arguments and work
 * on the current buffer, view and mark, so a buffer has to be selected before they run.
 * ClosingWalk then goes through the buffer list.
 */
#include "editor/editing_run.h"

#include <cctype>
#include <string>

#include "editor/blocks.h"
#include "editor/buffer_file.h"
#include "editor/command_context.h"
#include "editor/dos_command.h"
#include "editor/editor_display.h"
#include "editor/editor_windows.h"
#include "editor/error_file.h"
#include "editor/file_names.h"
#include "editor/editor_help_viewer.h"
#include "editor/key_binding_dialog.h"
#include "editor/key_binding_table.h"
#include "editor/line_editing.h"
#include "editor/mark_state.h"
#include "editor/message_box.h"
#include "editor/run_state.h"
#include "editor/search_replace.h"

namespace hub::typist {
namespace {

using editor::InputEvent;
using editor::MouseAction;

constexpr char kHelpTopic[] = "Editor";
constexpr int kFileNameField = 64;
constexpr int32_t kDragLastColumn = 77;

// The Alt codes of the letters A to Z.
constexpr uint16_t kAltCodes[26] = {0x11E, 0x130, 0x12E, 0x120, 0x112, 0x121, 0x122, 0x123, 0x117,
                                    0x124, 0x125, 0x126, 0x132, 0x131, 0x118, 0x119, 0x110, 0x113,
                                    0x11F, 0x114, 0x116, 0x12F, 0x111, 0x12D, 0x115, 0x12C};

// The same values as in kAltCodes, so a click on a menu word reaches the same case as its key: F
// is index 5 there, 0x121.
enum : uint16_t {
  kAltF = 0x121,
  kAltS = 0x11F,
  kAltW = 0x111,
  kAltN = 0x131,
  kAltO = 0x118,
  kAltD = 0x120,
  kAltH = 0x123,
  kAltQ = 0x110,
  kAltK = 0x125,
  kAltC = 0x12E,
  kAltE = 0x112,
  kAltR = 0x113,
  kAltV = 0x12F,
  kAltP = 0x119,
};

struct RunFlags {
  // Set by Alt-C and kept after the run, until the next EditingRun clears it.
  bool continueChosen = false;
  uint16_t menuCode = 0;  // an Alt code from a click on the menu line
  // Remembered so that Quit and ClosingWalk can tell the paste buffer from the files.
  TextBuffer* paste = nullptr;
};

RunFlags gRun;

// Leaves no buffer current, so callers must select one before any editing goes on.
void ResetEditorState() {
  ResetSearchTexts();
  SetCurrentBuffer(nullptr);
  ResetMark();
  ResetRunState();
  CloseErrorFile();
  ResetView();
  ResetToOneWindow();
}

void ReportSaveFailure(SaveResult r) {
  if (r == kSaveCannotCreate) editor::MessageBox("Cannot create file");
  if (r == kSaveShortWrite) editor::MessageBox("Insufficient disk space");
}

// The letter after a prefix key: a control character counts as its letter,
// letters upper-cased; mouse events are skipped.
uint16_t PrefixLetter() {
  for (;;) {
    const InputEvent e = editor::GetAnyInput(false);
    if (e.kind != editor::EventKind::Key) continue;
    uint16_t c = e.key;
    // Code 0x02 gives 'A' + 1 = 'B', so a prefix followed by Ctrl-B or by b does the same.
    if (c >= 0x01 && c <= 0x1A) return uint16_t('A' + c - 1);
    if (c < 0x100) return uint16_t(std::toupper(c));
    // Extended keys come back unchanged, match no letter in the callers and end in a beep.
    return c;
  }
}

void BlockPrefix() {
  switch (PrefixLetter()) {
    case 'B': StartMark(); break;
    case 'K': FixMarkEnd(); break;
    case 'H': ToggleMarkShown(); break;
    case 'L': MarkLine(); break;
    case 'T': MarkWord(); break;
    case 'C': CopyBlock(); break;
    case 'V': MoveBlock(); break;
    case 'Y': CutMarked(); break;
    case 'R': ReadFileIntoText(); break;
    case 'W': WriteBlock(); break;
    default: commands::Beep(); break;
  }
}

void QuickPrefix() {
  switch (PrefixLetter()) {
    case 'A': ReplaceCommand(true); break;
    case 'F': SearchWithOptions(); break;
    case 'Y': DeleteToEndOfLine(); break;
    default: commands::Beep(); break;
  }
}

void OptionsPrefix() {
  if (PrefixLetter() == 'W')
    TabWidthPrompts();
  else
    commands::Beep();
}

// Some commands own two slots, so that two different keys can be bound to them.
void RunSlot(int slot) {
  switch (slot) {
    case kCmdBeginningOfLine: LineStart(); break;
    case kCmdEndOfLine: LineEnd(); break;
    case kCmdPageUp:
    case kCmdPageUp2: PageUp(); break;
    case kCmdPageDown:
    case kCmdPageDown2: PageDown(); break;
    case kCmdTopOfFile: TopOfText(); break;
    case kCmdBottomOfFile: BottomOfText(); break;
    case kCmdDeleteCharacter:
    case kCmdDeleteCharacter2: DeleteCharacter(); break;
    case kCmdDeleteLine:
    case kCmdDeleteLine2: DeleteLine(); break;
    case kCmdSearchString: SearchCommand(true, false); break;
    case kCmdSearchForward: SearchCommand(false, false); break;
    case kCmdSearchBackward: SearchCommand(false, true); break;
    case kCmdReplaceString: ReplaceString(); break;
    case kCmdReplaceNext: ReplaceNext(); break;
    case kCmdFindLine: FindLine(); break;
    case kCmdFindError: FindError(); break;
    case kCmdMarkText: MarkText(); break;
    case kCmdCutText: CutMarked(); break;
    case kCmdPasteText: Paste(); break;
    case kCmdShiftLineLeft: ShiftLineLeft(); break;
    case kCmdShiftLineRight: ShiftLineRight(); break;
    case kCmdShiftPrevLine: ShiftPreviousLine(); break;
    case kCmdShiftNextLine: ShiftNextLine(); break;
    case kCmdPrevChar: CursorLeft(); break;
    case kCmdNextChar: CursorRight(); break;
    case kCmdPrevLine: CursorUp(); break;
    case kCmdNextLine: CursorDown(); break;
    case kCmdPrevWord: WordLeft(); break;
    case kCmdNextWord: WordRight(); break;
    case kCmdToggleOverwrite: ToggleOverwrite(); break;
    case kCmdInsertAtCursor: SplitLine(); break;
    case kCmdInsertAbove: InsertAbove(); break;
    case kCmdDeleteWord: DeleteWord(); break;
    case kCmdMakeUpperCase: MakeUpperCase(); break;
    case kCmdRepeatSearch: RepeatSearchOrReplace(); break;
    case kCmdBlockPrefix: BlockPrefix(); break;
    case kCmdQuickPrefix: QuickPrefix(); break;
    case kCmdOptionsPrefix: OptionsPrefix(); break;
    default: break;  // slot 37 and 42 to 46 do nothing
  }
}

// Alt-Q; false when the loop ends.
bool Quit() {
  TextBuffer* b = CurrentBuffer();
  if (!b) return false;
  if (!b->saved) {
    // The blank default means that a bare Enter, like Esc, keeps the editor running.
    std::string answer = " ";
    if (!FrontEnd().Prompt("Changes will be lost, still Quit? ", answer, 1).accepted) return true;
    if (answer != "Y" && answer != "y") return true;
  }
  // The paste buffer is never removed: the run goes on using it.
  const bool removable = b != gRun.paste;
  if (View().windowCount == 1) {
    if (removable) {
      RemoveBuffer(b);
      // The buffer is gone, so the current pointer must not go on naming it.
      SetCurrentBuffer(nullptr);
    }
    return false;
  }
  // When both windows show the same buffer it stays, because the remaining window still needs it.
  if (WindowBuffer(1) != WindowBuffer(2) && removable) {
    RemoveBuffer(b);
    SetCurrentBuffer(nullptr);
  }
  // 3 - 1 = 2 and 3 - 2 = 1: the other window becomes current before OneWindow runs, as this one
  // may have just lost its buffer.
  View().currentWindow = 3 - View().currentWindow;
  OneWindow();
  return true;
}

void Output() {
  KeepCursorInBuffer();
  ReportSaveFailure(WriteBuffer(true));
  if (TextBuffer* b = CurrentBuffer()) SelectBuffer(b, false);
}

// Changes the name held in the buffer; no file on disk is touched here.
void Rename() {
  TextBuffer* b = CurrentBuffer();
  if (!b) return;
  std::string name(FieldText(b->name, kBufferNameSize));
  if (!FrontEnd().Prompt("New file name: ", name, kFileNameField).accepted) return;
  // copy writes no terminator, so the field is cleared first: "A.TXT" over "LONGNAME.TXT" would
  // otherwise read "A.TXTAME.TXT".
  std::fill(std::begin(b->name), std::end(b->name), '\0');
  name.copy(b->name, kBufferNameSize);
  View().statusRedrawPending = true;
}

// The window under screen row `row` becomes current (with two windows);
// answers the row within it.
int32_t WindowRow(int row) {
  if (View().windowCount == 2) {
    const int k = row >= WindowTop(2) ? 2 : 1;
    if (k != View().currentWindow) SwitchToWindow(k);
  }
  // Taken after a possible switch, so it counts from the window clicked. With its top at 12,
  // screen row 15 gives 3 and row 12 gives 0, the menu line.
  return row - WindowTop(View().currentWindow);
}

void MouseEvent(const InputEvent& e) {
  switch (e.action) {
    case MouseAction::LeftPressed: {
      const int32_t y = WindowRow(e.row);
      if (y == 0)
        gRun.menuCode = MenuWordCode(e.column);
      else
        MousePress(e.column, y);
      break;
    }
    case MouseAction::RightPressed:
      if (e.row == WindowTop(View().currentWindow))
        editor::HelpOnMenuWord(kMenuLine, kHelpTopic);
      else
        editor::ShowHelp(kHelpTopic, "", "");
      break;
    case MouseAction::Moved: {
      // Unlike a press, a move does not go through WindowRow: dragging over the other window is
      // ignored and does not switch to it.
      const int32_t y = e.row - WindowTop(View().currentWindow);
      if ((e.buttons & editor::kButtonLeft) && e.column >= 1 && e.column <= kDragLastColumn && y >= 1 &&
          y <= View().textRows) {
        // The first move of a drag starts the mark, before MouseInText handles the new place;
        // later moves find it started.
        if (!Mark().marking) StartMark();
        MouseInText(e.column, y);
      }
      break;
    }
    default:
      break;  // releases and the middle button do nothing
  }
}

void CommandLoop() {
  for (;;) {
    // Running out of memory ends the loop just as Alt-E does, and the closing questions still
    // follow.
    if (!MemoryAvailable()) return;
    // Cleared before each command and handed on after it, so a command can tell whether the one
    // just before it set the flag.
    Run().thisCommandShifted = false;
    View().displayEnabled = true;
    if (CurrentBuffer()) commands::RecomputeColumn();
    KeepCursorVisible();
    // With a redraw pending while a message shows, neither branch draws: the message stays until
    // the next event arrives.
    if (!View().statusRedrawPending)
      DrawStatusFields();
    else if (!StatusShowsMessage())
      DrawStatusLine();
    PlaceTextCursor();
    InputEvent e;
    if (gRun.menuCode) {
      e.kind = editor::EventKind::Key;
      e.key = gRun.menuCode;
      // Cleared before the dispatch, so one click runs its command once.
      gRun.menuCode = 0;
    } else {
      e = editor::GetAnyInput(true);
    }
    // Comes after the input, so the message could be read, and before the command, so that a
    // message of its own is not wiped.
    if (View().statusRedrawPending) DrawStatusLine();
    const bool goOn = DispatchEvent(e);
    Run().previousCommandShifted = Run().thisCommandShifted;
    if (!goOn) return;
  }
}

// Each changed buffer asked about once; one whose write failed is asked
// again.
void ClosingWalk() {
  bool again = true;
  while (again) {
    again = false;
    for (TextBuffer* b = BufferListHead(); b; b = b->nextBuffer) {
      if (b->modified && b != gRun.paste && !b->saved) {
        if (SaveBufferPrompt(b)) b->modified = false;
        // The walk starts again from the head after every question. With two changed buffers, the
        // first pass asks about one, the second about the other, and the third finds nothing and
        // ends.
        again = true;
        break;
      }
      b->modified = false;
    }
  }
}

}  // namespace

int CommandForKey(uint16_t code) {
  // Extended codes become their low byte plus 0x20, clear of the control codes: Alt-U, 0x116,
  // gives 0x36.
  const uint8_t key = code < 0x20 ? uint8_t(code) : uint8_t((code - 0x100 + 0x20) & 0xFF);
  if (code >= 0x20 && code <= 0xFF) return -1;
  const KeyBindingTable& t = WorkingKeyTable();
  // Key 0 is not looked up, so slots holding 0 match nothing. The lowest slot with the key wins.
  if (key != 0)
    for (int slot = 0; slot < kCommandSlots; ++slot)
      if (t.keys[slot] == key) return slot;
  // Built-in keys, reached when no slot holds the key, so a binding in the table takes precedence.
  switch (key) {
    case 0x60: return kCmdDeleteLine;
    case 0x63: return kCmdBeginningOfLine;
    case 0x64: return kCmdEndOfLine;
    case 0x72: return kCmdToggleOverwrite;
    case 0x36: return kCmdMakeUpperCase;
    default: return -1;
  }
}

uint16_t MenuWordCode(int x) {
  const std::string_view menu = kMenuLine;
  if (x < 0 || size_t(x) >= menu.size() || menu[size_t(x)] == ' ') return 0;
  size_t from = size_t(x);
  while (from > 0 && menu[from - 1] != ' ') --from;
  const char letter = char(std::toupper(static_cast<unsigned char>(menu[from])));
  // Relies on each word of kMenuLine beginning with a letter; another character would index
  // outside the table.
  return kAltCodes[letter - 'A'];
}

bool DispatchEvent(const InputEvent& e) {
  if (e.kind == editor::EventKind::Mouse) {
    MouseEvent(e);
    return true;
  }
  const uint16_t code = e.key;
  // TAB goes into the text here and so cannot be bound; 0x7F is left out because it is a backspace
  // below.
  if ((code >= 0x20 && code <= 0x7E) || (code >= 0x80 && code <= 0xFF) || code == 0x09) {
    TypeCharacter(char(code));
    return true;
  }
  // These cases come before the key table, so a binding cannot take over Enter, the arrows or the
  // Alt keys listed.
  switch (code) {
    case 0x0D: SplitLine(); return true;
    case 0x08:
    case 0x7F: Backspace(); return true;
    case editor::kKeyLeft: CursorLeft(); return true;
    case editor::kKeyRight: CursorRight(); return true;
    case editor::kKeyUp: CursorUp(); return true;
    case editor::kKeyDown: CursorDown(); return true;
    case kAltF: OpenFileInWindow(View().currentWindow); return true;
    case kAltS:
      if (View().windowCount == 1)
        OpenFileInWindow(2);
      else
        OneWindow();
      return true;
    case kAltW:
      if (View().windowCount == 2)
        SwitchToWindow(3 - View().currentWindow);
      else
        commands::Beep();
      return true;
    case kAltN: NextBuffer(); return true;
    case kAltO: Output(); return true;
    case kAltD: editor::DosCommand(); return true;
    case kAltH: editor::ShowHelp(kHelpTopic, "", ""); return true;
    case kAltQ: return Quit();
    case kAltK: KeyBindingDialog(); return true;
    case kAltC: gRun.continueChosen = true; return false;
    case kAltE: return false;
    case kAltR: Rename(); return true;
    case kAltV: commands::Alert("Editor version 4.1"); return true;
    case kAltP: OptionsDialog(); return true;
    default: break;
  }
  const int slot = CommandForKey(code);
  // A key without a command is dropped silently.
  if (slot >= 0) RunSlot(slot);
  return true;
}

// True when the matter is settled, by a write or by No; false when the write failed, which leaves
// the buffer marked as changed for ClosingWalk to ask again.
bool SaveBufferPrompt(TextBuffer* buffer) {
  for (;;) {
    ResetEditorState();
    // The remembered place goes back to the start of the text before the buffer is selected.
    buffer->savedLine = nullptr;
    buffer->savedLineNumber = 1;
    buffer->savedColumn = 1;
    buffer->savedRow = 1;
    SetWindowBuffer(1, buffer);
    SelectBuffer(buffer, true);
    DrawStatusLine();
    std::string answer;
    for (;;) {
      answer.assign(1, 'Y');
      // Esc does not get past this question; it brings the message and the prompt again.
      if (FrontEnd().Prompt("Save this file (Yes,No)? ", answer, 1).accepted) break;
      editor::MessageBox("You must answer this prompt");
    }
    const char c = answer.empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(answer[0])));
    if (c == 'Y') {
      const SaveResult r = WriteBuffer(buffer, true);
      ReportSaveFailure(r);
      return r == kSaveWritten;
    }
    if (c == 'N') return true;
    commands::Beep();
  }
}

void TabWidthPrompts() {
  // The remainder keeps the offered width to one digit, which is all the prompt takes.
  std::string answer(1, char('0' + Run().tabWidth % 10));
  if (FrontEnd().Prompt("Enter new Tab width ", answer, 1).accepted && answer.size() == 1 &&
      std::isdigit(static_cast<unsigned char>(answer[0]))) {
    // A width of 0 would stop no TAB anywhere: the old width stays.
    if (answer[0] == '0')
      commands::Beep();
    else
      Run().tabWidth = answer[0] - '0';
  }
  // Asked even when the first prompt was left with Esc. Unlike the tab width, a shift width of 0
  // is accepted.
  answer.assign(1, char('0' + Run().shiftWidth % 10));
  if (FrontEnd().Prompt("Enter new Shift width ", answer, 1).accepted && answer.size() == 1 &&
      std::isdigit(static_cast<unsigned char>(answer[0])))
    Run().shiftWidth = answer[0] - '0';
}

bool ContinueChosen() { return gRun.continueChosen; }

// False either when the file got no buffer or when Alt-C ended the run; ContinueChosen tells the
// two apart.
bool EditingRun(std::string_view fileName, bool goToFirstError) {
  gRun = RunFlags{};
  ResetEditorState();
  gRun.paste = FindOrCreateBuffer(kPasteBufferName, true);
  TextBuffer* b = FindOrCreateBuffer(fileName, true);
  if (!b) {
    editor::MessageBox("No more file handles");
    return false;
  }
  SetWindowBuffer(1, b);
  View().displayEnabled = true;
  SelectBuffer(b, true);
  if (goToFirstError) {
    FindError();
    KeepCursorVisible();
    RedrawWindow();
    InputEvent dropped;
    // One waiting event, if there is one, is taken and thrown away before the loop starts.
    editor::PollInput(&dropped);
  }
  CommandLoop();
  CloseErrorFile();
  KeepCursorInBuffer();
  // Runs however the loop ended, Alt-C included.
  ClosingWalk();
  return !gRun.continueChosen;
}

}  // namespace hub::typist
