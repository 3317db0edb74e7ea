#include "lib/scan_tables.h"

#include <cstring>
#include <iterator>

namespace hub::lib {
namespace {

// Character classes below the keyword letters.
enum : uint8_t {
  kClassControl = 0,  // control characters other than TAB, LF, CR
  kClassLineSpace,    // TAB, LF, CR
  kClassBlank,
  kClassOther,        // printable characters that start no token, letters of no keyword
  kClassQuote,
  kClassDigit,
  kClassEquals,
  kClassFirstLetter,
};

// Final states in token-code order: number, string, spaces, comment, equals,
// then one per keyword.
enum : uint8_t { kStateNumber = 0, kStateString, kStateSpaces, kStateComment, kStateEquals, kStateFirstKeyword };

class Builder {
 public:
  explicit Builder(ScanTables& t) : t_(t) {}

  bool Build(const char* const* keywords, int count, bool keepStringCase) {
    std::memset(&t_, 0, sizeof t_);
    if (count < 0 || count > 100) return false;
    // Letters of the keywords, each with a class of its own in alphabetical order.
    bool used[26] = {};
    for (int k = 0; k < count; ++k) {
      const char* w = keywords[k];
      if (!w || !*w) return false;
      for (const char* c = w; *c; ++c) {
        if (*c < 'A' || *c > 'Z') return false;
        used[*c - 'A'] = true;
      }
    }
    uint8_t letterClass[26] = {};
    uint8_t next = kClassFirstLetter;
    for (int l = 0; l < 26; ++l) {
      if (used[l]) letterClass[l] = next++;
    }
    const uint8_t openBrace = next++, closeBrace = next++, lastClass = next++;
    t_.classCount = next;
    if (t_.classCount > kMaxScanClasses) return false;
    for (int c = 0; c <= kScanEndChar; ++c) {
      uint8_t cls = kClassOther;
      if (c == '\t' || c == '\n' || c == '\r') cls = kClassLineSpace;
      else if (c < 0x20) cls = kClassControl;
      else if (c == ' ') cls = kClassBlank;
      else if (c == '\'') cls = kClassQuote;
      else if (c >= '0' && c <= '9') cls = kClassDigit;
      else if (c == '=') cls = kClassEquals;
      else if (c >= 'A' && c <= 'Z' && used[c - 'A']) cls = letterClass[c - 'A'];
      else if (c == '{') cls = openBrace;
      else if (c == '}') cls = closeBrace;
      else if ((c >= 'a' && c <= 'z') || c >= 0x7F) cls = lastClass;
      t_.classOf[c] = cls;
    }

    t_.finalCount = uint8_t(kStateFirstKeyword + count);
    stateCount_ = t_.finalCount;
    const int stringOpen = NewState(), commentOpen = NewState();
    if (stringOpen < 0 || commentOpen < 0) return false;
    std::memset(t_.transitions, kNoTransition, sizeof t_.transitions);

    // Spaces, numbers and "=".
    for (uint8_t cls : {kClassLineSpace, kClassBlank}) {
      SetStart(cls, kStateSpaces);
      Set(kStateSpaces, cls, kStateSpaces);
    }
    SetStart(kClassDigit, kStateNumber);
    Set(kStateNumber, kClassDigit, kStateNumber);
    SetStart(kClassEquals, kStateEquals);
    // Strings: printable characters but the quote; a doubled quote stands for one.
    SetStart(kClassQuote, uint8_t(stringOpen));
    for (uint8_t cls = kClassBlank; cls < lastClass; ++cls) {
      if (cls != kClassQuote) Set(uint8_t(stringOpen), cls, uint8_t(stringOpen));
    }
    Set(uint8_t(stringOpen), kClassQuote, kStateString);
    Set(kStateString, kClassQuote, uint8_t(stringOpen));
    // Comments: anything but the closing brace and DEL, line ends included.
    SetStart(openBrace, uint8_t(commentOpen));
    for (uint8_t cls = 0; cls < lastClass; ++cls) {
      if (cls != closeBrace) Set(uint8_t(commentOpen), cls, uint8_t(commentOpen));
    }
    Set(uint8_t(commentOpen), closeBrace, kStateComment);

    // Keywords: a trie of their prefixes.
    for (int k = 0; k < count; ++k) {
      const size_t len = std::strlen(keywords[k]);
      int row = -1;  // the start row
      for (size_t i = 0; i < len; ++i) {
        const uint8_t cls = letterClass[keywords[k][i] - 'A'];
        uint8_t to = Get(row, cls);
        const bool last = i + 1 == len;
        if (to == kNoTransition) {
          int s = last ? kStateFirstKeyword + k : NewState();
          if (s < 0) return false;
          to = uint8_t(s);
          row < 0 ? SetStart(cls, to) : Set(uint8_t(row), cls, to);
        } else if (last || to < t_.finalCount) {
          return false;  // one keyword is a prefix of another
        }
        row = to;
      }
    }

    t_.stateCount = stateCount_;
    for (int s = 0; s < stateCount_; ++s) t_.rowOffset[s] = uint16_t(s * t_.classCount);
    t_.startRow = uint16_t(stateCount_ * t_.classCount);
    // Rows were laid out with kMaxScanStates rows before the start row; move it up.
    std::memmove(t_.transitions + t_.startRow, t_.transitions + StartBase(), t_.classCount);
    std::memset(t_.transitions + t_.startRow + t_.classCount, kNoTransition,
                sizeof t_.transitions - t_.startRow - t_.classCount);

    for (int s = 0; s < t_.finalCount; ++s) {
      t_.isFinal[s] = 1;
      t_.tokenCode[s] = uint8_t(s);
      const bool skip = s == kStateSpaces || s == kStateComment;
      t_.skips[s] = skip;
      t_.returns[s] = !skip;
      t_.keepCase[s] = s == kStateComment || (keepStringCase && s == kStateString);
    }
    return true;
  }

 private:
  int NewState() { return stateCount_ < kMaxScanStates ? stateCount_++ : -1; }
  size_t StartBase() const { return size_t(kMaxScanStates) * t_.classCount; }
  void Set(uint8_t state, uint8_t cls, uint8_t to) { t_.transitions[state * t_.classCount + cls] = to; }
  void SetStart(uint8_t cls, uint8_t to) { t_.transitions[StartBase() + cls] = to; }
  uint8_t Get(int row, uint8_t cls) const {
    return row < 0 ? t_.transitions[StartBase() + cls] : t_.transitions[row * t_.classCount + cls];
  }

  ScanTables& t_;
  uint8_t stateCount_ = 0;
};

const char* const kHubCfgKeywords[] = {
    "PDRV", "DD",    "EDITOR", "PRSC",  "REVMSY", "PIMG",  "DESIGN", "VENDOR", "REDIR", "CNTEXT",
    "COTEXT", "CHDR", "CCFG",  "CTOOL", "CEDIT",  "CPROC", "CTRAN",  "CLIB",   "CREP",  "CUSER",
};
const char* const kGatCfgKeywords[] = {
    "PSRC", "PDST", "PMDL",   "PLIB",   "DISPGAT", "DISPVCT", "LIST", "LPPAG", "SYNTH", "REDUCE",
    "VERIFY", "TIME", "FBIT", "OUT",    "SECURE",  "VECTRS",  "INV",  "ERR",   "JWID",
};

}  // namespace

bool BuildScanTables(const char* const* keywords, int count, bool keepStringCase, ScanTables& tables) {
  return Builder(tables).Build(keywords, count, keepStringCase);
}

const ScanTables& HubCfgScanTables() {
  static ScanTables tables;
  static const bool built = BuildScanTables(kHubCfgKeywords, int(std::size(kHubCfgKeywords)), true, tables);
  (void)built;
  return tables;
}

const ScanTables& GatCfgScanTables() {
  static ScanTables tables;
  static const bool built = BuildScanTables(kGatCfgKeywords, int(std::size(kGatCfgKeywords)), false, tables);
  (void)built;
  return tables;
}

}  // namespace hub::lib
