#include "lib/scanner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/exits.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib {
namespace {

constexpr uint8_t kCtrlZ = 0x1A;

struct ReaderState {
  const ScanTables* tables;
  FileRecord file;
  uint8_t buffer[kScanBlockSize];
  uint16_t fill;     // bytes in the buffer; 0 once the input has ended
  uint16_t index;    // next byte to take
  uint8_t current;   // upper-cased 7-bit character, or kScanEndChar
  char asRead;       // the character as read
  uint16_t line;
  uint8_t column;
  ScanToken token;
};

ReaderState gReader;
int gInitCount = 0;

void Say(std::string_view text) { WriteConsoleString(text); }

void ReadScanChar() {
  ReaderState& r = gReader;
  if (r.index >= r.fill) {
    if (r.fill == 0) {
      r.current = kScanEndChar;
      return;
    }
    // DOS reads into machine memory; the block is kept in the reader's buffer.
    pc::Scratch block(kScanBlockSize);
    uint16_t got = ReadFile(r.file, block.ptr(), kScanBlockSize);
    if (r.file.result != 0) {
      ShowDOSError(r.file.result);
      r.file.atEnd = true;  // a read error ends the input
      got = 0;
    }
    std::memcpy(r.buffer, block.host(), got);
    r.fill = got;
    r.index = 0;
    if (r.fill == 0) {
      r.current = kScanEndChar;
      return;
    }
  }
  const uint8_t c = r.buffer[r.index] & 0x7F;
  if (c == kCtrlZ) {
    r.file.atEnd = true;
    r.current = kScanEndChar;
    r.fill = 0;
    r.index = 0;
    return;
  }
  ++r.index;
  if (c == '\r') {
    ++r.line;
    r.column = 1;
    r.current = c;
    return;
  }
  r.asRead = char(c);
  r.current = c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c;
  ++r.column;
}

uint8_t Next(uint16_t row) { return gReader.tables->transitions[row + gReader.tables->classOf[gReader.current]]; }

bool IsLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }  // the current character is upper-cased

// Appends the current character to the token (at 255 characters the last
// position is overwritten and the token is too long) and reads the next one.
void TakeChar(ScanToken& t, bool& tooLong) {
  const ReaderState& r = gReader;
  t.text[t.length] = char(r.current);
  t.writtenText[t.length] = r.asRead;
  if (t.length == 255) {
    tooLong = true;
  } else {
    ++t.length;
  }
  ReadScanChar();
}

void Terminate(ScanToken& t) {
  t.text[t.length] = '\0';
  t.writtenText[t.length] = '\0';
}

// The end of a program after a syntax error in its configuration file.
[[noreturn]] void SyntaxStop(const char* message) {
  const ScanToken& t = gReader.token;
  ShowLineColumn(t.line, t.column);
  Say(message);
  Say("\r\n");
  RunTimeExit(0);
}

}  // namespace

std::string_view ScanTokenClassName(uint8_t code) {
  switch (code) {
    case lcNUMBER: return "lcNUMBER";
    case lcSTRING: return "lcSTRING";
    case lcSPACES: return "lcSPACES";
    case lcCOMMEN: return "lcCOMMEN";
    case lcEQUAL: return "lcEQUAL ";
    case lcError: return "lcError ";
    case lcEOF: return "lcEOF   ";
    case lcTooLon: return "lcTooLon";
    default: return {};
  }
}

void InitScanner() {
  if (gInitCount++ > 0) return;
  InitDOSServices();
  InitExits();
  const ScanTables* tables = gReader.tables;  // a program may have set its own already
  gReader = ReaderState{};
  gReader.tables = tables ? tables : &HubCfgScanTables();
}

void SetScanTables(const ScanTables& tables) { gReader.tables = &tables; }

FileRecord& ScanFile() { return gReader.file; }
const ScanToken& CurrentToken() { return gReader.token; }

void StartScanner() {
  ReaderState& r = gReader;
  if (!r.tables) r.tables = &HubCfgScanTables();
  r.line = 1;
  r.column = 0;
  // An empty buffer that is not the end of the input: the first character reads a block.
  r.fill = kScanBlockSize;
  r.index = kScanBlockSize;
  r.asRead = '\0';
  r.token = ScanToken{};
  ReadScanChar();
}

void NextToken() {
  ReaderState& r = gReader;
  ScanToken& t = r.token;
  const ScanTables& tables = *r.tables;
  for (;;) {
    t.line = r.line;
    t.column = r.column;
    t.length = 0;
    bool tooLong = false;
    uint8_t state = kNoTransition;
    uint8_t next = Next(tables.startRow);
    while (next != kNoTransition) {
      TakeChar(t, tooLong);
      state = next;
      next = Next(tables.rowOffset[state]);
    }

    if (state != kNoTransition && tables.isFinal[state]) {
      if (tooLong) {
        if (tables.skips[state]) continue;
        t.code = lcTooLon;
        t.length = 0;
        Terminate(t);
        return;
      }
      t.code = tables.tokenCode[state];
      if (tables.keepCase[state]) std::memcpy(t.text, t.writtenText, t.length);
      Terminate(t);
      if (t.code == lcSTRING) UnquoteToken();
      if (tables.returns[state]) return;
      continue;
    }

    // Only the end of the input ends the scan; a character that starts no
    // token is an error token anywhere in the file, and scanning goes on.
    if (t.length == 0) {
      if (r.current == kScanEndChar) {
        t.code = lcEOF;
        Terminate(t);
        return;
      }
      TakeChar(t, tooLong);
    }
    // An unknown word (a misspelt key, a keyword prefix, a word of no
    // keyword) is one error token up to its last letter; otherwise the
    // characters taken so far (an unterminated string or comment).
    if (IsLetter(uint8_t(t.text[0]))) {
      while (IsLetter(r.current)) TakeChar(t, tooLong);
    }
    t.code = lcError;
    Terminate(t);
    return;
  }
}

void UnquoteToken() {
  ScanToken& t = gReader.token;
  if (t.length < 3) {
    t.length = 0;
    Terminate(t);
    return;
  }
  const int end = t.length - 1;  // the closing quote
  int kept = 0;
  for (int i = 1; i < end; ++i) {
    if (t.text[i] == '\'' && i + 1 < end && t.text[i + 1] == '\'') ++i;
    t.text[kept] = t.text[i];
    t.writtenText[kept] = t.writtenText[i];
    ++kept;
  }
  t.length = uint8_t(kept);
  Terminate(t);
}

void ReadConfigString(std::span<char> value, uint16_t limit) {
  NextToken();
  const ScanToken& t = gReader.token;
  if (t.code != lcSTRING) SyntaxStop(":  String expected");
  CopyChars(value, std::string_view(t.text, t.length), std::min<size_t>(t.length, limit));
}

void ReadConfigNumber(uint16_t& value) {
  NextToken();
  const ScanToken& t = gReader.token;
  if (t.code != lcNUMBER) SyntaxStop(":  Numeric Value expected");
  uint32_t v = 0;
  for (int i = 0; i < t.length && i < 5; ++i) {
    const uint32_t w = v * 10 + uint32_t(t.text[i] - '0');
    if (w > 65535) break;
    v = w;
  }
  value = uint16_t(v);
}

void ShowLineColumn(uint16_t line, uint16_t column) {
  char text[40];
  std::snprintf(text, sizeof text, "Line %3u, Column %3u", unsigned(line), unsigned(column));
  Say(text);
}

void CopyChars(std::span<char> dest, std::string_view source, size_t count) {
  CopySubstring(dest, source, 0, count);
}

void CopySubstring(std::span<char> dest, std::string_view source, size_t start, size_t count) {
  if (dest.empty()) return;
  const std::string_view part = start < source.size() ? source.substr(start, count) : std::string_view();
  const size_t n = std::min(part.size(), dest.size());
  std::copy_n(part.data(), n, dest.data());
  if (n < dest.size()) dest[n] = '\0';
}

}  // namespace hub::lib
