// The configuration scanner on any file: the first byte picks the HUB.CFG or
// the GAT.CFG tables, the rest is the file, read through DOS as the programs
// read it.
// Asserts beyond no crash: every token's text and written text end in a NUL at
// its length; token lines never go back; the scan reaches the end token
// within one token per input byte, and only at the end of the input: by then
// every CR before the first Ctrl-Z (both taken without their high bit) has
// been counted.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/scanner.h"
#include "lib/testing/text_rig.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::lib;

namespace {
testing::LibTestMachine* gMachine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new testing::LibTestMachine();
  hub::pc::SetFaultHandler(hub::fuzz::AbortOnFault);
  std::atexit([] { delete gMachine; });
  InitScanner();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 32 * 1024) return -1;
  const bool gat = data[0] & 1;
  gMachine->WriteFile("SCAN.CFG", std::string(hub::fuzz::AsText(data + 1, size - 1)));
  SetScanTables(gat ? GatCfgScanTables() : HubCfgScanTables());
  OpenFile(ScanFile(), "C:\\SCAN.CFG", 0);
  FUZZ_CHECK(ScanFile().result == 0);
  uint16_t lines = 1;
  for (size_t i = 1; i < size && (data[i] & 0x7F) != 0x1A; ++i) lines += (data[i] & 0x7F) == '\r';
  StartScanner();
  size_t tokens = 0;
  uint16_t line = 0;
  for (;;) {
    NextToken();
    const ScanToken& t = CurrentToken();
    FUZZ_CHECK(t.text[t.length] == '\0');
    FUZZ_CHECK(t.writtenText[t.length] == '\0');
    FUZZ_CHECK(t.line >= line);
    line = t.line;
    if (t.code == lcEOF) {
      FUZZ_CHECK(t.line == lines);
      break;
    }
    FUZZ_CHECK(++tokens <= size);
  }
  CloseFile(ScanFile());
  return 0;
}
