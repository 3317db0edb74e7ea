// The program's command tail: switches ("/x"), the "/#" text and up to ten words.
#pragma once
#include <cstdint>

namespace hub::lib {

constexpr int kMaxCommandWords = 10;
constexpr int kCommandWordSize = 65;
constexpr int kHashTextSize = 64;

// Parses the tail once (module initialisation).
void InitCommandLine();

// Parses the current program's command tail (PSP offset 80h) afresh.
void ParseCommandLine();

// Word n (1-based), cut to 65 characters and NUL-padded; empty for n = 0 or
// n above the word count.
void GetCommandWord(int n, char (&word)[kCommandWordSize]);

// The results of the last parse.
bool SwitchFlag(char c);       // flag of a switch character (upper-cased for a-z)
const char* HashText();        // the "/#" text, NUL-terminated
int CommandWordCount();
const char* FirstWord();       // 65 characters, NUL-terminated when shorter
const char* SecondWord();

}  // namespace hub::lib
