#include "editor/text_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "editor/file_names.h"
#include "editor/line_blocks.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::typist {
namespace {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr uint16_t kErrFileNotFound = 2;
constexpr uint16_t kErrPathNotFound = 3;
constexpr uint16_t kErrInvalidDrive = 15;

// Nothing of that name exists: the buffer starts empty.
bool Missing(uint16_t err) { return err == kErrFileNotFound || err == kErrPathNotFound || err == kErrInvalidDrive; }

int64_t gBudget = kDefaultTextBudget;
int64_t gUsed = 0;
TextBuffer* gHead = nullptr;
TextBuffer* gCurrent = nullptr;

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameName(const char* stored, std::string_view given) {
  const size_t n = std::min(given.size(), given.find('\0'));
  const size_t stored_n = strnlen(stored, kBufferNameSize);
  // The stored name holds at most 64 characters of the given one.
  if (n > size_t(kBufferNameSize) ? stored_n != size_t(kBufferNameSize) : stored_n != n) return false;
  for (size_t i = 0; i < stored_n; ++i) {
    if (Upper(stored[i]) != Upper(given[i])) return false;
  }
  return true;
}

void FreeReadBuffer(TextBuffer* b) {
  if (b->readBuffer) {
    ReleaseTextMemory(b->readBufferSize);
    delete[] b->readBuffer;
  }
  b->readBuffer = nullptr;
  b->readBufferSize = 0;
  b->readCount = b->readIndex = 0;
}

void CloseSource(TextBuffer* b) {
  if (b->reading) pc::DosClose(b->source);
  b->reading = false;
  FreeReadBuffer(b);
}

// Reads up to 1024 more bytes behind the unread ones. The answer: bytes read,
// or -1 for a failed read (nothing is consumed then).
int32_t Refill(TextBuffer* b) {
  if (b->readIndex > 0) {
    std::memmove(b->readBuffer, b->readBuffer + b->readIndex, size_t(b->readCount - b->readIndex));
    b->readCount -= b->readIndex;
    b->readIndex = 0;
  }
  if (b->readCount + kReadPiece > b->readBufferSize) {
    const int32_t size = std::max(b->readBufferSize * 2, b->readCount + kReadPiece);
    uint8_t* grown = new uint8_t[size_t(size)];
    if (b->readBuffer) std::memcpy(grown, b->readBuffer, size_t(b->readCount));
    ChargeTextMemory(size - b->readBufferSize);
    delete[] b->readBuffer;
    b->readBuffer = grown;
    b->readBufferSize = size;
  }
  pc::Scratch piece(kReadPiece);
  uint16_t got = 0;
  if (pc::DosRead(b->source, piece.ptr(), uint16_t(kReadPiece), &got) != 0) return -1;
  std::memcpy(b->readBuffer + b->readCount, piece.host(), got);
  b->readCount += got;
  return got;
}

// Whether a byte ends a line (or the text).
bool EndsLine(uint8_t c) { return c == kCR || c == kLF || c == kCtrlZ; }

// The first index in [i, end) whose byte ends a line; end when none does.
// Sixteen bytes at a time where the processor compares them at once; then
// eight at a time: a byte of x is zero exactly where the word holds the
// byte searched for, and (x - 0101..) & ~x & 8080.. marks the lowest zero
// byte of x correctly (only bytes above it can be marked wrongly).
int32_t FindLineEnd(const uint8_t* data, int32_t i, int32_t end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(char(kCR));
  const __m128i lf = _mm_set1_epi8(char(kLF));
  const __m128i ctrlZ = _mm_set1_epi8(char(kCtrlZ));
  for (; end - i >= 16; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                      _mm_cmpeq_epi8(bytes, ctrlZ));
    const unsigned mask = unsigned(_mm_movemask_epi8(hits));
    if (mask != 0) return i + std::countr_zero(mask);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighs = 0x8080808080808080u;
    const auto zeroBytes = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    for (; end - i >= 8; i += 8) {
      uint64_t word;
      std::memcpy(&word, data + i, sizeof word);
      const uint64_t hits =
          zeroBytes(word ^ (kOnes * kCR)) | zeroBytes(word ^ (kOnes * kLF)) | zeroBytes(word ^ (kOnes * kCtrlZ));
      if (hits != 0) return i + std::countr_zero(hits) / 8;
    }
  }
  while (i < end && !EndsLine(data[i])) ++i;
  return i;
}

void NoteLineEnd(TextBuffer* b, bool lfAlone) {
  if (b->lineEndKnown) return;
  b->lineEndKnown = true;
  b->lfLineEnds = lfAlone;
}

// A line record with room for n characters in the same allocation, right
// behind the record. The block always reaches past the record, so no text
// allocated later can start where the record ends.
TextLine* NewLineWithRoom(int32_t n) {
  void* block = ::operator new(sizeof(TextLine) + size_t(std::max(n, 1)));
  TextLine* line = new (block) TextLine;
  if (n > 0) {
    line->text = reinterpret_cast<char*>(line + 1);
    line->capacity = n;
  }
  ChargeTextMemory(kLineRecordCost + n);
  return line;
}

// A line read from the file: record and text from the line blocks, unless
// the text is too long for them.
TextLine* NewReadLine(int32_t n) {
  const LineRoom room = TakeLineRoom(n);
  if (!room.record) return NewLineWithRoom(n);
  TextLine* line = new (room.record) TextLine;
  if (n > 0) {
    line->text = room.text;
    line->capacity = n;
  }
  ChargeTextMemory(kLineRecordCost + n);
  return line;
}

// Whether the text is an allocation of its own (not behind the record, not
// in a line block).
bool OwnText(const TextLine* line) {
  return line->text && line->text != reinterpret_cast<const char*>(line + 1) && !InLineBlock(line->text);
}

// The unread bytes [readIndex, readIndex + n) become the current line.
void FinishLine(TextBuffer* b, int32_t n) {
  TextLine* line = NewReadLine(n);
  if (n > 0) std::memcpy(line->text, b->readBuffer + b->readIndex, size_t(n));
  line->length = n;
  line->serial = b->nextSerial++;
  line->next = b->below;
  b->below = line;
}

void ForgetSavedLine(TextBuffer* b, const TextLine* line) {
  if (b->savedLine == line) b->savedLine = nullptr;
}

}  // namespace

// --- Memory ---

bool MemoryAvailable() { return gUsed + kMemoryReserve <= gBudget; }
void SetTextBudget(int64_t bytes) { gBudget = bytes; }
int64_t TextBudget() { return gBudget; }
int64_t TextMemoryUsed() { return gUsed; }
void ChargeTextMemory(int64_t bytes) { gUsed += bytes; }
void ReleaseTextMemory(int64_t bytes) { gUsed -= bytes; }

// --- Lines ---

TextLine* NewTextLine() { return NewLineWithRoom(0); }

void FreeTextLine(TextLine* line) {
  if (!line) return;
  // No buffer keeps a freed line as its saved cursor.
  for (TextBuffer* b = gHead; b; b = b->nextBuffer) ForgetSavedLine(b, line);
  ReleaseTextMemory(kLineRecordCost + line->capacity);
  const char* text = line->text;
  const int32_t capacity = line->capacity;
  if (OwnText(line)) delete[] line->text;
  line->~TextLine();
  if (!GiveBackLineRoom(line, text, capacity)) ::operator delete(line);
}

void ReserveText(TextLine* line, int32_t capacity) {
  if (capacity <= line->capacity) return;
  char* text = new char[size_t(capacity)];
  if (line->length > 0) std::memcpy(text, line->text, size_t(line->length));
  if (OwnText(line)) delete[] line->text;
  ChargeTextMemory(capacity - line->capacity);
  line->text = text;
  line->capacity = capacity;
}

void InsertTextChar(TextLine* line, int32_t position, char c) {
  position = std::clamp(position, 0, line->length);
  if (line->length == line->capacity) ReserveText(line, line->length + 4);
  std::memmove(line->text + position + 1, line->text + position, size_t(line->length - position));
  line->text[position] = c;
  ++line->length;
}

void DeleteTextChar(TextLine* line, int32_t position) {
  if (position < 0 || position >= line->length) return;
  std::memmove(line->text + position, line->text + position + 1, size_t(line->length - position - 1));
  --line->length;
}

void AppendText(TextLine* line, const char* chars, int32_t n) {
  if (n <= 0) return;
  if (line->length + n > line->capacity) ReserveText(line, line->length + n + 4);
  std::memcpy(line->text + line->length, chars, size_t(n));
  line->length += n;
}

void TruncateText(TextLine* line, int32_t n) {
  if (n >= 0 && n < line->length) line->length = n;
}

// --- The buffer list ---

TextBuffer* BufferListHead() { return gHead; }
TextBuffer* CurrentBuffer() { return gCurrent; }
void SetCurrentBuffer(TextBuffer* buffer) { gCurrent = buffer; }

TextBuffer* FindOrCreateBuffer(std::string_view name, bool create) {
  name = name.substr(0, std::min(name.size(), name.find('\0')));
  for (TextBuffer* b = gHead; b; b = b->nextBuffer) {
    if (SameName(b->name, name)) return b;
  }
  if (!create) return nullptr;
  const std::string_view stored = name.substr(0, std::min<size_t>(name.size(), kBufferNameSize));
  bool reading = false;
  uint16_t handle = 0;
  if (!stored.empty() && stored[0] != '%') {
    uint16_t err = pc::DosOpen(stored, 2, &handle);
    if (err != 0 && !Missing(err)) err = pc::DosOpen(stored, 0, &handle);
    if (err == 0) {
      reading = true;
    } else if (!Missing(err)) {
      return nullptr;  // the file is there but cannot be opened: no buffer
    }
  }
  TextBuffer* b = new TextBuffer;
  std::memcpy(b->name, stored.data(), stored.size());
  b->source = handle;
  b->reading = reading;
  if (reading) {
    const std::string path = FullDosPath(stored);
    std::memcpy(b->sourcePath, path.data(), std::min(path.size(), sizeof b->sourcePath - 1));
    // The first piece is read at once; a failure leaves the bytes unread.
    Refill(b);
  }
  ReadNextLine(b);
  b->savedLine = b->below;
  b->nextBuffer = gHead;
  gHead = b;
  return b;
}

void RemoveBuffer(TextBuffer* buffer) {
  for (TextBuffer** p = &gHead; *p; p = &(*p)->nextBuffer) {
    if (*p == buffer) {
      *p = buffer->nextBuffer;
      break;
    }
  }
  if (gCurrent == buffer) gCurrent = nullptr;
  ClearBuffer(buffer, true);
}

void RemoveAllBuffers() {
  while (gHead) RemoveBuffer(gHead);
}

// --- Reading ---

void ReadNextLine(TextBuffer* b) {
  if (!b->reading) return;
  int32_t looked = 0;  // unread bytes already looked at, none of them a line end
  for (;;) {
    const int32_t start = b->readIndex;
    const uint8_t* data = b->readBuffer;
    const int32_t i = FindLineEnd(data, start + looked, b->readCount);
    looked = i - start;
    if (i == b->readCount) {
      const int32_t got = Refill(b);
      if (got < 0) return;  // a failed read: still reading, nothing consumed
      if (got == 0) {
        if (looked > 0) FinishLine(b, looked);
        CloseSource(b);
        return;
      }
      continue;
    }
    const uint8_t end = data[i];
    if (end == kCtrlZ) {
      // The end of the text: what follows is never read.
      if (looked > 0) FinishLine(b, looked);
      CloseSource(b);
      return;
    }
    if (end == kCR && i + 1 == b->readCount) {
      // Whether a LF follows decides where the next line starts.
      const int32_t got = Refill(b);
      if (got < 0) return;
      if (got == 0) {
        FinishLine(b, looked);
        NoteLineEnd(b, false);
        CloseSource(b);
        return;
      }
      continue;
    }
    FinishLine(b, looked);
    int32_t next = i + 1;
    if (end == kCR && data[next] == kLF) ++next;
    NoteLineEnd(b, end == kLF);
    b->readIndex = next;
    return;
  }
}

// --- Moving ---

TextLine* CurrentLine(const TextBuffer* buffer) { return buffer->below; }
int32_t LineNumber(const TextBuffer* buffer) { return buffer->lineNumber; }

bool AtLastHeldLine(const TextBuffer* buffer) {
  return buffer->below != nullptr && buffer->below->next == nullptr;
}

bool LineDown(TextBuffer* b) {
  TextLine* line = b->below;
  if (!line) return false;
  b->below = line->next;
  line->next = b->above;
  b->above = line;
  ++b->lineNumber;
  if (b->below == nullptr && b->reading) {
    if (MemoryAvailable()) ReadNextLine(b);
    // Still reading with nothing read: the line could not be followed.
    if (b->below == nullptr && b->reading) {
      LineUp(b);
      return false;
    }
  }
  return true;
}

bool LineUp(TextBuffer* b) {
  TextLine* line = b->above;
  if (!line) return false;
  b->above = line->next;
  line->next = b->below;
  b->below = line;
  --b->lineNumber;
  return true;
}

int32_t GoToFirstLine(TextBuffer* buffer) {
  int32_t moved = 0;
  while (LineUp(buffer)) ++moved;
  return moved;
}

int32_t GoToEnd(TextBuffer* buffer) {
  int32_t moved = 0;
  while (LineDown(buffer)) ++moved;
  return moved;
}

int32_t GoToLineNumber(TextBuffer* buffer, int32_t n) {
  int32_t moved = 0;
  while (buffer->lineNumber > n && LineUp(buffer)) --moved;
  while (buffer->lineNumber < n && LineDown(buffer)) ++moved;
  return moved;
}

int32_t GoToSerial(TextBuffer* buffer, uint32_t serial) {
  int32_t moved = -GoToFirstLine(buffer);
  while (buffer->below && buffer->below->serial != serial && LineDown(buffer)) ++moved;
  return moved;
}

// --- Editing ---

void InsertEmptyLine(TextBuffer* buffer) {
  TextLine* line = NewTextLine();
  line->next = buffer->below;
  buffer->below = line;
  buffer->modified = true;
}

void DeleteCurrentLine(TextBuffer* buffer) {
  TextLine* line = buffer->below;
  if (!line) return;
  buffer->below = line->next;
  ForgetSavedLine(buffer, line);
  FreeTextLine(line);
  buffer->modified = true;
}

void TransferLine(TextBuffer* from, TextBuffer* to) {
  TextLine* line = from->below;
  if (!line) return;
  from->below = line->next;
  ForgetSavedLine(from, line);
  line->next = to->above;
  to->above = line;
  ++to->lineNumber;
  to->modified = true;
}

void ClearBuffer(TextBuffer* buffer, bool free) {
  CloseSource(buffer);
  GoToFirstLine(buffer);
  while (buffer->below) DeleteCurrentLine(buffer);
  buffer->savedLine = nullptr;
  buffer->lineNumber = 1;
  buffer->modified = true;
  if (free) delete buffer;
}

void MarkModified() {
  if (!gCurrent) return;
  gCurrent->modified = true;
  gCurrent->saved = false;
}

}  // namespace hub::typist
