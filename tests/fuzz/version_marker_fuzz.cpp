// The version-marker search on any program file. The first byte sets where
// the file is cut into blocks, as the reads of a longer file cut it.
// Asserts beyond no crash: the result does not depend on where the blocks
// end; the text keeps at most 50 characters and no double quote; and the
// file's bytes hold "VERSION" whenever a marker was found.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/designs/model_libraries.h"
#include "shell/designs/program_version.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::shell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 64 * 1024) return -1;
  const size_t step = size_t(data[0]) + 1;
  const std::string_view file = hub::fuzz::AsText(data + 1, size - 1);
  VersionMarkerScan whole, pieces;
  whole.Feed(file);
  for (size_t at = 0; at < file.size(); at += step) pieces.Feed(file.substr(at, step));
  FUZZ_CHECK(whole.found() == pieces.found());
  FUZZ_CHECK(whole.text() == pieces.text());
  FUZZ_CHECK(whole.text().size() <= 50);
  FUZZ_CHECK(whole.text().find('"') == std::string::npos);
  FUZZ_CHECK(!whole.found() || file.find("VERSION") != std::string_view::npos);
  // The same bytes as an EMU.BCF: a directory of at most 64 characters, no NUL.
  const std::string dir = ModelLibraryDirOf(file);
  FUZZ_CHECK(dir.size() <= 64 && dir.find('\0') == std::string::npos);
  return 0;
}
