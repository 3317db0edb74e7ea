/*
 * Reads the error file one character at a time and keeps it open between calls, so each jump goes
 * on behind the last message. FindError opens the file on first use, looks for a line number in
 * parentheses and perhaps a column, moves the cursor, and shows what follows the next colon. After
 * CloseErrorFile the next call opens a file again, named for the buffer current then.
 */
#include "editor/error_file.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "editor/command_context.h"
#include "editor/editor_input.h"
#include "editor/file_names.h"
#include "editor/line_editing.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::typist {
namespace {

constexpr uint8_t kOpenReadWrite = 2;
constexpr size_t kMessageLimit = 79;
constexpr int kEnd = -1;

struct ErrorFile {
  bool open = false;
  uint16_t handle = 0;
  // The mark for none is -2, apart from the bytes 0 to 255 and from kEnd at -1, so an end of file
  // can be put back too.
  int pending = kEnd - 1;  // a character read ahead, or none
};

ErrorFile gFile;

int NextChar() {
  if (gFile.pending != kEnd - 1) {
    const int c = gFile.pending;
    gFile.pending = kEnd - 1;
    return c;
  }
  pc::Scratch byte(1);
  uint16_t done = 0;
  if (pc::DosRead(gFile.handle, byte.ptr(), 1, &done) != 0 || done != 1) return kEnd;
  return byte.host()[0];
}

void PutBack(int c) { gFile.pending = c; }

// Digits up to ')': false when the file ends first. 32 bits, as the serials.
bool ReadNumber(uint32_t* value) {
  uint32_t n = 0;
  for (;;) {
    const int c = NextChar();
    if (c == kEnd) return false;
    if (c == ')') break;
    n = n * 10 + uint32_t(c - '0');
  }
  *value = n;
  return true;
}

bool Open() {
  const TextBuffer* b = CurrentBuffer();
  // Only the extension is given, so drive, directory and base name come from the buffer: x.c gives
  // x.err.
  const std::string name = MergeFileName(".err", b ? FieldText(b->name, kBufferNameSize) : std::string_view());
  if (pc::DosOpen(name, kOpenReadWrite, &gFile.handle) != 0) return false;
  gFile.open = true;
  gFile.pending = kEnd - 1;
  editor::InputEvent dropped;
  editor::PollInput(&dropped);
  return true;
}

}  // namespace

bool FindError() {
  if (!gFile.open && !Open()) {
    commands::Alert("Error file could not be opened");
    return false;
  }
  int c = 0;
  do {
    c = NextChar();
  } while (c != kEnd && c != '(');
  uint32_t line = 0, column = 0;
  bool entry = c == '(' && ReadNumber(&line);
  if (entry) {
    // The character after the line number may be the colon searched for below, as in "(3): gone",
    // so it is put back unless it opens a column.
    c = NextChar();
    if (c == '(')
      entry = ReadNumber(&column);
    else
      PutBack(c);
  }
  if (!entry) {
    commands::Alert("No more errors");
    return false;
  }
  GoToSerialLine(line);
  if (column > 0 && commands::Line()) {
    // Columns count from 1 and positions from 0: column 5 gives 4, and column 40 on a line of 6
    // characters gives 6. The inner limit keeps the cast within int32_t.
    View().position = std::min<int32_t>(int32_t(std::min<uint32_t>(column - 1, INT32_MAX)), commands::Line()->length);
    commands::RecomputeColumn();
    View().desiredColumn = View().column;
  }
  do {
    c = NextChar();
  } while (c != kEnd && c != ':');
  std::string message;
  if (c == ':') {
    for (;;) {
      c = NextChar();
      if (c == kEnd || c == '\n') break;
      if (c == '\r') {
        // CR LF is one line end. After a lone CR the character read belongs to the next entry and
        // is put back.
        const int after = NextChar();
        if (after != '\n' && after != kEnd) PutBack(after);
        break;
      }
      // Characters past the limit are read but dropped, so the next search starts behind this
      // line.
      if (message.size() < kMessageLimit) message += char(c);
    }
  }
  commands::Alert(message);
  return true;
}

void CloseErrorFile() {
  if (gFile.open) pc::DosClose(gFile.handle);
  gFile = ErrorFile{};
}

bool ErrorFileOpen() { return gFile.open; }

}  // namespace hub::typist
