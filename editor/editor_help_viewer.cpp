/*
 * Shows topics of a help file as pages in a window and lets the user move between them by key or
 * mouse. One shared record holds the open file, a read buffer and the count of bytes read, so each
 * search or page goes on where the last read stopped. ShowHelp rewinds, finds the given names
 * level by level, then loops on ShowPage, whose result says whether to go deeper, back or out. The
 * position after each header found is saved, which is how a page can be shown again. A file must
 * have been opened before a page can appear.
 */
#include "editor/editor_help_viewer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/editor_attributes.h"
#include "editor/editor_input.h"
#include "editor/help_lines.h"
#include "editor/message_box.h"
#include "editor/text_windows.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::editor {
namespace {

constexpr size_t kReadBufferSize = 128;
constexpr int kLevels = 5;
constexpr size_t kPathMessageMax = 64;

// The page window and where its selection line goes.
constexpr int kPageLeft = 8, kPageTop = 4, kPageWidth = 64, kPageHeight = 19;
constexpr int kSelectionRow = 16;

enum PageResult { kBack = 0, kWordChosen = 1, kLeave = 2 };

struct HelpFile {
  bool open = false;
  uint16_t handle = 0;
  uint32_t filePosition = 0;  // the bytes read from the file so far
  uint8_t buffer[kReadBufferSize] = {};
  size_t count = 0, next = 0;
};
HelpFile gHelp;

// Gives 0 to 255, or -1 both at the end of the file and after a read error, so the line reader
// sees either one as the end.
int NextByte() {
  if (gHelp.next >= gHelp.count) {
    pc::Scratch bounce(kReadBufferSize);
    uint16_t done = 0;
    if (pc::DosRead(gHelp.handle, bounce.ptr(), uint16_t(kReadBufferSize), &done) || done == 0) return -1;
    std::memcpy(gHelp.buffer, bounce.host(), done);
    gHelp.filePosition += done;
    gHelp.count = done;
    gHelp.next = 0;
  }
  return gHelp.buffer[gHelp.next++];
}

bool NextLine(std::string& line) { return ReadHelpLine(NextByte, line); }

// The buffer is filled ahead of the reader, so its unread bytes are taken off: with 128 read and
// 40 used, the position is 40.
uint32_t CurrentPosition() { return gHelp.filePosition - uint32_t(gHelp.count - gHelp.next); }

// Emptying the buffer makes NextByte read from the new place; otherwise leftover bytes of the old
// place would come first.
void SetPosition(uint32_t position) {
  uint32_t at = 0;
  pc::DosSeek(gHelp.handle, 0, position, &at);
  gHelp.filePosition = at;
  gHelp.count = gHelp.next = 0;
}

// Reads only forward and stops just after the header, where the page's text begins. A topic that
// lies before the current position is not found.
bool FindTopic(int level, std::string_view name) {
  std::string line;
  while (NextLine(line))
    if (IsTopicHeader(line, level, name)) return true;
  return false;
}

std::string Cut(std::string_view text, size_t max) { return std::string(text.substr(0, std::min(text.size(), max))); }

// The page at the current position: its text, then the choice of a subtopic
// when a selection line ends it.
PageResult ShowPage(std::string& word) {
  word.clear();
  Window w = OpenWindow(kPageLeft, kPageTop, kPageWidth, kPageHeight, EditorAttribute(kDialogText), true);
  DrawWindowFrame(*w, EditorAttribute(kDialogFrame));
  SetCursor(*w, 0, 0);
  std::string line;
  // Lines starting with % at the very top are passed over, so a header directly followed by
  // another one shows the text below both.
  bool have = NextLine(line);
  while (have && !line.empty() && line[0] == '%') have = NextLine(line);
  while (have && (line.empty() || line[0] != '%')) {
    NewLine(*w);
    SetCursor(*w, 2, CursorRow(*w));
    WriteText(*w, line, EditorAttribute(kDialogText));
    have = NextLine(line);
  }

  PageResult result = kLeave;
  if (have && IsSelectionLine(line)) {
    // Dropping the two leading characters and writing from column 2 makes a word's index in the
    // line equal to its window column. In "%%Key   Menu" the word Menu is at 8 to 11 in both, so
    // the highlight and the mouse test use the word bounds unchanged.
    SetCursor(*w, 2, kSelectionRow);
    WriteText(*w, std::string_view(line).substr(2), EditorAttribute(kDialogText));
    const std::vector<HelpWord> words = SelectionWords(line);
    SetCursor(*w, 1, kPageHeight - 1);
    WriteText(*w, "PgUp for previous screen, ESC to exit, or select a new topic", EditorAttribute(kDialogFrame));
    size_t selected = 0;
    bool chosen = false, done = false;
    while (!done) {
      for (size_t i = 0; i < words.size(); ++i)
        SetAttribute(*w, kSelectionRow, int(words[i].first), int(words[i].last),
                     EditorAttribute(i == selected ? kDialogSelection : kDialogText));
      const InputEvent e = GetInput(true);
      if (e.kind == EventKind::Key) {
        switch (e.key) {
          case kKeyRight:
            if (selected + 1 < words.size()) ++selected;
            break;
          case kKeyLeft:
            if (selected > 0) --selected;
            break;
          case kKeyEnter:
            // On a selection line without words Enter does nothing and the loop goes on;
            // words[selected] is then never read.
            chosen = !words.empty();
            done = chosen;
            break;
          case kKeyEscape:
            result = kLeave;
            done = true;
            break;
          case kKeyPgUp:
            result = kBack;
            done = true;
            break;
          default:
            break;
        }
      } else if (e.Is(MouseAction::LeftPressed) || e.Is(MouseAction::RightPressed)) {
        const bool inside = e.column >= w->left && e.column <= w->right && e.row >= w->top && e.row <= w->bottom;
        if (!inside) {
          result = kLeave;
          done = true;
        } else if (e.row == w->top + kSelectionRow) {
          const size_t column = size_t(e.column - w->left);
          for (size_t i = 0; i < words.size(); ++i) {
            if (column >= words[i].first && column <= words[i].last) {
              selected = i;
              chosen = done = true;
            }
          }
        }
      }
    }
    if (chosen) {
      const HelpWord& h = words[selected];
      word = Cut(std::string_view(line).substr(h.first, h.last - h.first + 1), kHelpNameMax);
      result = kWordChosen;
    }
  } else {
    SetCursor(*w, 1, kPageHeight - 1);
    WriteText(*w, "PgUp for previous screen, any other key to exit", EditorAttribute(kDialogFrame));
    InputEvent e;
    do {
      e = GetInput(false);
    } while (e.kind != EventKind::Key);
    result = e.key == kKeyPgUp ? kBack : kLeave;
  }
  CloseWindow(w);
  return result;
}

}  // namespace

bool OpenHelpFile(std::string_view path) {
  // An earlier file is closed first, so a failed open leaves help unavailable even if it was
  // available before.
  CloseHelpFile();
  uint16_t handle = 0;
  if (pc::DosOpen(path, 2, &handle)) return false;
  gHelp.open = true;
  gHelp.handle = handle;
  return true;
}

void CloseHelpFile() {
  if (gHelp.open) pc::DosClose(gHelp.handle);
  gHelp = HelpFile{};
}

bool HelpAvailable() { return gHelp.open; }

void ShowHelp(std::string_view level1, std::string_view level2, std::string_view level3) {
  if (!gHelp.open) {
    MessageBox("Could not open help file");
    return;
  }
  SetPosition(0);
  // Levels 1 to 5 at indices 1 to 5.
  std::array<std::string, kLevels + 1> names;
  std::array<uint32_t, kLevels + 1> saved{};
  names[1] = Cut(level1, kHelpNameMax);
  names[2] = Cut(level2, kHelpNameMax);
  names[3] = Cut(level3, kHelpNameMax);
  // From here on k is the level of the next choice, and the page on screen belongs to level k - 1.
  // One name given leaves k at 2, three leave it at 4.
  int k = 1;
  for (; k <= 3 && !names[k].empty(); ++k) {
    if (!FindTopic(k, names[k])) {
      MessageBox("Help not found");
      std::string path = names[1];
      path += ", ";
      path += names[2];
      path += ", ";
      path += names[3];
      MessageBox(Cut(path, kPathMessageMax));
      return;
    }
    saved[k] = CurrentPosition();
  }
  for (;;) {
    switch (ShowPage(names[k])) {
      case kBack:
        // With Editor at level 1 and Key at level 2 on screen, k is 3: it drops to 2 and saved[1]
        // brings back Editor. From Editor itself k drops to 1, which ends the help.
        names[k].clear();
        --k;
        if (k <= 1) return;
        SetPosition(saved[k - 1]);
        break;
      case kWordChosen:
        if (!FindTopic(k, names[k])) {
          MessageBox("Help not found");
          return;
        }
        saved[k] = CurrentPosition();
        // k stops at 5, the last index of both arrays, so a word chosen there overwrites entry 5.
        if (k < kLevels) ++k;
        break;
      case kLeave:
        return;
    }
  }
}

void HelpOnMenuWord(std::string_view menuLine, std::string_view level1) {
  // The mouse column serves directly as an index into the menu line, so the line has to start at
  // screen column 0. In " File  Split" column 9 widens to 7 through 11 and gives "MenuSplit"; a
  // blank or a column past the text leaves the name empty, and level1 itself is shown.
  const size_t x = LastMouseColumn();
  std::string name;
  if (x < menuLine.size() && menuLine[x] != ' ') {
    size_t from = x, to = x;
    while (from > 0 && menuLine[from - 1] != ' ') --from;
    while (to + 1 < menuLine.size() && menuLine[to + 1] != ' ') ++to;
    name = "Menu";
    name += menuLine.substr(from, to - from + 1);
    name = Cut(name, kHelpNameMax);
  }
  ShowHelp(level1, name, "");
}

}  // namespace hub::editor
