// Text buffers: one edited text as a chain of line records split at the
// cursor into two stacks (the lines at and below the cursor, and the lines
// above it, nearest first), read lazily from its file. Every buffer of the
// run is on one list, newest first; internal buffers ("%PASTE") share the
// structure.
//
// The text lives in the editor's own memory; MemoryAvailable answers against
// a text budget that counts line records, text capacities, read buffers and
// whatever else the editor charges to it (the screen's save-under buffers).
// Line numbers, serials, lengths and positions are 32-bit.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hub::typist {

struct TextLine {
  TextLine* next = nullptr;  // next record of the stack it lies on
  int32_t length = 0;        // number of characters
  int32_t capacity = 0;      // bytes allocated for the text
  uint32_t serial = 0;       // position (from 1) in the file as read; 0 when made in the editor
  char* text = nullptr;      // the characters, no terminator; null when capacity is 0
};

constexpr int kBufferNameSize = 64;
constexpr int32_t kReadPiece = 1024;  // bytes asked of DOS per read

struct TextBuffer {
  char name[kBufferNameSize + 1] = {};  // as given, NUL-terminated
  TextLine* below = nullptr;            // the current line; null at the end position
  TextLine* above = nullptr;            // the line just above the cursor
  // The file being read lazily.
  uint16_t source = 0;
  bool reading = false;  // the source is open and not read to its end
  // The full name of the file the source reads now (a save that renames the
  // file to its backup follows it), upper-case with "\" separators.
  char sourcePath[128] = {};
  // Unread bytes of the source: read buffer [readIndex, readCount). A line is
  // taken from it only once its end has been seen, so nothing read is lost
  // when a read fails; a line longer than the buffer grows it.
  uint8_t* readBuffer = nullptr;
  int32_t readBufferSize = 0;
  int32_t readCount = 0;
  int32_t readIndex = 0;
  // How held lines are written: LF alone when the first line end read was a
  // LF alone, else CR LF.
  bool lineEndKnown = false;
  bool lfLineEnds = false;
  int32_t lineNumber = 1;   // 1 + the lines above the cursor
  uint32_t nextSerial = 1;  // serial of the next line read from the file
  // The cursor kept while the buffer is not shown. The saved line is never a
  // freed or moved line: deleting or transferring it clears it, and then the
  // saved line number stands for it.
  int32_t savedColumn = 1;
  int32_t savedRow = 1;
  TextLine* savedLine = nullptr;
  int32_t savedLineNumber = 1;
  bool modified = false;  // changed since the buffer was made
  bool saved = true;      // no change since made or last written
  TextBuffer* nextBuffer = nullptr;
};

// --- Memory ---

constexpr int64_t kDefaultTextBudget = int64_t(1) << 30;
// What one line record costs in the budget, besides its text capacity.
constexpr int64_t kLineRecordCost = 16;
constexpr int64_t kMemoryReserve = 1024;

// TRUE while a block of 1024 bytes still fits in the text budget.
bool MemoryAvailable();
void SetTextBudget(int64_t bytes);
int64_t TextBudget();
int64_t TextMemoryUsed();
// Other holders of editor memory (save-under buffers) charge and release it.
void ChargeTextMemory(int64_t bytes);
void ReleaseTextMemory(int64_t bytes);

// --- The buffer list ---

TextBuffer* BufferListHead();
// The buffer of that name (ASCII letters compared case-folded); else, with
// create, a new one at the head of the list, reading its file when the name
// is not empty and does not begin with '%'. A missing file (DOS errors 2, 3,
// and 15 for a drive that does not exist)
// gives an empty buffer; a file that refuses read-write access is read
// read-only; a file that cannot be opened at all gives null.
TextBuffer* FindOrCreateBuffer(std::string_view name, bool create);
// Unlinks the buffer and frees it with all its lines.
void RemoveBuffer(TextBuffer* buffer);
// Removes every buffer (the end of the program; tests).
void RemoveAllBuffers();

// The buffer commands work on (set by SelectBuffer).
TextBuffer* CurrentBuffer();
void SetCurrentBuffer(TextBuffer* buffer);

// --- Lines ---

TextLine* NewTextLine();
void FreeTextLine(TextLine* line);
// Makes room for at least `capacity` characters (charged to the budget).
void ReserveText(TextLine* line, int32_t capacity);
// Grows the text by 4 when full, shifts the characters from position right.
void InsertTextChar(TextLine* line, int32_t position, char c);
void DeleteTextChar(TextLine* line, int32_t position);
// Appends n characters (growing to length + n + 4 when they do not fit).
void AppendText(TextLine* line, const char* chars, int32_t n);
// Cuts the line to n characters (the capacity stays).
void TruncateText(TextLine* line, int32_t n);

// Reads one line from the source onto the below stack when reading.
void ReadNextLine(TextBuffer* buffer);

TextLine* CurrentLine(const TextBuffer* buffer);
int32_t LineNumber(const TextBuffer* buffer);
// No current line: the cursor stands after the last line.
inline bool AtEndPosition(const TextBuffer* buffer) { return buffer->below == nullptr; }
// The current line is the last line held (nothing follows it in memory).
bool AtLastHeldLine(const TextBuffer* buffer);

// Moves the current line onto the above stack (nothing at the end position);
// when nothing is held below, reads the next line while memory is available,
// else moves back. TRUE when the cursor moved down, so walks stop on FALSE.
bool LineDown(TextBuffer* buffer);
// FALSE at the first line; else moves the line above onto the below stack.
bool LineUp(TextBuffer* buffer);

// The walks: each answers how many lines the cursor moved.
int32_t GoToFirstLine(TextBuffer* buffer);
// Down to the end position, or as far as memory allows.
int32_t GoToEnd(TextBuffer* buffer);
// Up or down to line number n (down at most to the end position).
int32_t GoToLineNumber(TextBuffer* buffer, int32_t n);
// From the first line down to the first line whose serial is `serial`, or the
// end position; the signed number of lines moved (up is negative).
int32_t GoToSerial(TextBuffer* buffer, uint32_t serial);

// A new empty line becomes the current line; the old one follows it.
void InsertEmptyLine(TextBuffer* buffer);
// Unlinks and frees the current line (the caller ensures there is one).
void DeleteCurrentLine(TextBuffer* buffer);
// from's current line moves onto to's above stack.
void TransferLine(TextBuffer* from, TextBuffer* to);
// Closes the source, drops the unread rest and deletes every line; frees the
// record when free (only for a buffer already off the list).
void ClearBuffer(TextBuffer* buffer, bool free);
// modified := TRUE, saved := FALSE on the current buffer.
void MarkModified();

}  // namespace hub::typist
