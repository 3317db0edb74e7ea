#include "lib/command_tail.h"

#include <cstring>

#include "platform/dos/dos_kernel.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

constexpr int kMaxTail = 127;

struct CommandLineState {
  bool switches[128];
  char hashText[kHashTextSize + 1];
  int wordCount;
  int wordStart[kMaxCommandWords];
  int wordEnd[kMaxCommandWords];  // one past the last character
  char tail[kMaxTail + 1];
  char firstWord[kCommandWordSize + 1];
  char secondWord[kCommandWordSize + 1];
};

CommandLineState gLine;
int gInitCount = 0;

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

void InitCommandLine() {
  if (gInitCount++ > 0) return;
  ParseCommandLine();
}

void ParseCommandLine() {
  CommandLineState& s = gLine;
  std::memset(&s, 0, sizeof s);
  const uint16_t psp = pc::DosCurrentPsp();
  int length = pc::Peek8(pc::FarPtr(psp, 0x80));
  if (length > kMaxTail) length = kMaxTail;
  pc::CopyFromReal(s.tail, pc::FarPtr(psp, 0x81), size_t(length));

  int i = 0;
  while (i < length && s.wordCount < kMaxCommandWords) {
    const char c = s.tail[i];
    if (c == ' ') {
      ++i;
    } else if (c == '/') {
      if (i + 1 >= length) {  // a slash at the very end sets nothing
        ++i;
        continue;
      }
      const char sw = s.tail[i + 1];
      i += 2;
      if (sw == '#') {
        s.switches[uint8_t('#')] = true;
        if (i < length && s.tail[i] == ' ') ++i;
        int n = 0;
        while (i < length && s.tail[i] != '/' && s.tail[i] != ' ') {
          if (n < kHashTextSize) s.hashText[n++] = s.tail[i];
          ++i;
        }
      } else if (uint8_t(sw) < 128) {
        s.switches[uint8_t(Upper(sw))] = true;
      }
    } else {
      s.wordStart[s.wordCount] = i;
      while (i < length && s.tail[i] != ' ' && s.tail[i] != '/') ++i;
      s.wordEnd[s.wordCount] = i;
      ++s.wordCount;
    }
  }
  char word[kCommandWordSize];
  GetCommandWord(1, word);
  std::memcpy(s.firstWord, word, kCommandWordSize);
  GetCommandWord(2, word);
  std::memcpy(s.secondWord, word, kCommandWordSize);
}

void GetCommandWord(int n, char (&word)[kCommandWordSize]) {
  std::memset(word, 0, kCommandWordSize);
  if (n <= 0 || n > gLine.wordCount) return;
  int len = gLine.wordEnd[n - 1] - gLine.wordStart[n - 1];
  if (len > kCommandWordSize) len = kCommandWordSize;
  std::memcpy(word, gLine.tail + gLine.wordStart[n - 1], size_t(len));
}

bool SwitchFlag(char c) { return uint8_t(c) < 128 && gLine.switches[uint8_t(c)]; }
const char* HashText() { return gLine.hashText; }
int CommandWordCount() { return gLine.wordCount; }
const char* FirstWord() { return gLine.firstWord; }
const char* SecondWord() { return gLine.secondWord; }

}  // namespace hub::lib
