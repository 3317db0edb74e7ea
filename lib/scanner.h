// The table-driven configuration-file scanner: a character reader over an
// 8192-byte buffer with line and column counting, the automaton that fills the
// token record, and the parse routines that demand a string or a number.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "lib/dos_services.h"
#include "lib/scan_tables.h"

namespace hub::lib {

constexpr uint16_t kScanBlockSize = 8192;
constexpr int kScanTextSize = 256;

struct ScanToken {
  char writtenText[kScanTextSize];  // the characters as written in the file
  uint8_t code;                     // ScanTokenClass
  uint8_t length;                   // characters in text (at most 255)
  char text[kScanTextSize];         // upper-cased, or as written where the state keeps case;
                                    // strings without their quotes
  uint16_t line;                    // position of the token's first character
  uint8_t column;
};

// The 8-character name of a token class ("lcNUMBER" ... "lcTooLon"); empty
// for keyword codes.
std::string_view ScanTokenClassName(uint8_t code);

void InitScanner();

// The program's scanner tables; the scanner uses the HUB.CFG tables until a
// program sets its own.
void SetScanTables(const ScanTables& tables);

// The scanner's file: the caller opens it before StartScanner and closes it
// after the scan.
FileRecord& ScanFile();
// The token that NextToken filled.
const ScanToken& CurrentToken();

void StartScanner();
void NextToken();
void UnquoteToken();

// The next token must be a string: at most `limit` characters of it, then a
// NUL, go to value (whose size also bounds the copy). Otherwise the position,
// ":  String expected" and the end of the program with exit code 0.
void ReadConfigString(std::span<char> value, uint16_t limit);
// The next token must be a number: the value of its first five digits, taken
// while it stays within 65535 (70000 gives 7000). Otherwise the position,
// ":  Numeric Value expected" and the end of the program with exit code 0.
void ReadConfigNumber(uint16_t& value);
// "Line " + line in 3 positions + ", Column " + column in 3 positions.
void ShowLineColumn(uint16_t line, uint16_t column);

// Character copies: count characters of source (from start) to dest, cut to
// both sizes; dest gets a NUL after them when there is room.
void CopyChars(std::span<char> dest, std::string_view source, size_t count);
void CopySubstring(std::span<char> dest, std::string_view source, size_t start, size_t count);

}  // namespace hub::lib
