// The data-file tool's printer on any bytes: it reads the image in a buffer
// of exactly its size, and what it prints compiles back to the same bytes
// unless the compiler refuses it.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/data_file/data_compiler.h"
#include "tools/data_file/source_printer.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  const std::vector<uint8_t> image(data, data + size);
  std::string source, error;
  if (!hub::datafile::PrintDataFile(image, source, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  std::vector<uint8_t> again;
  if (hub::datafile::CompileDataSource(source, again, error)) FUZZ_CHECK(again == image);
  return 0;
}
