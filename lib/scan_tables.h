// The configuration scanner's automaton in table form, one set per program,
// generated from the program's keyword list.
#pragma once
#include <cstdint>

namespace hub::lib {

constexpr int kScanEndChar = 128;    // the character code of the end of input
constexpr int kMaxScanClasses = 40;
constexpr int kMaxScanStates = 120;  // states; the start row comes on top
constexpr uint8_t kNoTransition = 255;

// ScanTokenClass: the class code of a token; keywords take the codes from 5.
enum ScanTokenClass : uint8_t {
  lcNUMBER = 0,
  lcSTRING = 1,
  lcSPACES = 2,
  lcCOMMEN = 3,
  lcEQUAL = 4,
  lcFirstKeyword = 5,
  lcError = 253,
  lcEOF = 254,
  lcTooLon = 255,
};

struct ScanTables {
  uint8_t classOf[kScanEndChar + 1];  // by upper-cased 7-bit character, 128 = end
  uint8_t classCount;
  uint8_t stateCount;                 // final states are numbered first
  uint8_t finalCount;
  // One row of classCount bytes per state, then the start row; the next state or 255.
  uint8_t transitions[(kMaxScanStates + 1) * kMaxScanClasses];
  uint16_t rowOffset[kMaxScanStates];  // per state, into transitions
  uint16_t startRow;                   // the row used for a token's first character
  uint8_t isFinal[kMaxScanStates];
  uint8_t tokenCode[kMaxScanStates];   // final states only
  uint8_t returns[kMaxScanStates];     // the token is handed to the caller
  uint8_t skips[kMaxScanStates];       // the token is dropped and scanning goes on
  uint8_t keepCase[kMaxScanStates];    // the token text is the text as written
};

// Builds the tables for up to 100 keywords of capital letters, none a prefix of
// another, with codes from 5 in list order. keepStringCase: string tokens keep
// the case as written (otherwise they arrive upper-cased).
// False when the keyword list does not fit the table layout.
bool BuildScanTables(const char* const* keywords, int count, bool keepStringCase, ScanTables& tables);

// The tables of the HUB.CFG readers (HUBMAIN, HUB_C: PDRV 5, DD 6, EDITOR,
// PRSC, REVMSY, PIMG, DESIGN, VENDOR, REDIR, CNTEXT, COTEXT, CHDR, CCFG, CTOOL,
// CEDIT, CPROC, CTRAN, CLIB, CREP, CUSER 24; strings keep their case) and of
// GAT_C (GAT.CFG: PSRC 5, PDST, PMDL, PLIB, DISPGAT, DISPVCT, LIST, LPPAG,
// SYNTH, REDUCE, VERIFY, TIME, FBIT, OUT, SECURE, VECTRS, INV, ERR, JWID 23;
// strings arrive upper-cased).
const ScanTables& HubCfgScanTables();
const ScanTables& GatCfgScanTables();

}  // namespace hub::lib
