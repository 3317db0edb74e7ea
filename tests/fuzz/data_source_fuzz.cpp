// The data-file tool's source compiler on any text: a source it compiles
// prints back to a source that compiles to the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/data_file/data_compiler.h"
#include "tools/data_file/source_printer.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  std::vector<uint8_t> image;
  std::string error;
  if (!hub::datafile::CompileDataSource(hub::fuzz::AsText(data, size), image, error)) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0 || error.find("48,500") != std::string::npos);
    return 0;
  }
  std::string source;
  FUZZ_CHECK(hub::datafile::PrintDataFile(image, source, error));
  std::vector<uint8_t> again;
  FUZZ_CHECK(hub::datafile::CompileDataSource(source, again, error));
  FUZZ_CHECK(again == image);
  return 0;
}
