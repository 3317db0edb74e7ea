// The MZ header reader of driver images on any file.
// Asserts beyond no crash: a header it accepts describes a header, a load
// image and a relocation table that all lie inside the file, with the
// relocation count of the header; and writing the image back as an MZ file
// with the same relocations and minimum allocation reads back identically.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drivers/display/image/image_layout.h"
#include "drivers/display/image/mz_image.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::display;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 128 * 1024) return -1;
  std::span<const uint8_t> file(data, size);
  MzInfo info;
  std::string error;
  if (!ReadMzInfo(file, &info, &error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(size >= 0x1C);
  FUZZ_CHECK(info.headerBytes + info.loadBytes <= size);
  FUZZ_CHECK(info.relocations.size() == Get16(file, 0x06));
  FUZZ_CHECK(Get16(file, 0x18) + info.relocations.size() * 4 <= info.headerBytes);
  FUZZ_CHECK(info.minAlloc == Get16(file, 0x0A));

  // The writer's header holds (512 - 1Ch) / 4 relocations.
  if (info.relocations.size() > (kMzHeaderBytes - 0x1C) / 4) return 0;
  std::span<const uint8_t> image = file.subspan(info.headerBytes, info.loadBytes);
  const std::vector<uint8_t> again = WriteMzFile(image, info.relocations, info.minAlloc);
  MzInfo back;
  FUZZ_CHECK(ReadMzInfo(again, &back, &error));
  FUZZ_CHECK(back.headerBytes == kMzHeaderBytes);
  FUZZ_CHECK(back.loadBytes == info.loadBytes);
  FUZZ_CHECK(back.minAlloc == info.minAlloc);
  FUZZ_CHECK(back.relocations.size() == info.relocations.size());
  for (size_t i = 0; i < back.relocations.size(); ++i) {
    FUZZ_CHECK(back.relocations[i].offset == info.relocations[i].offset);
    FUZZ_CHECK(back.relocations[i].segment == info.relocations[i].segment);
  }
  FUZZ_CHECK(std::equal(image.begin(), image.end(), again.begin() + kMzHeaderBytes));
  return 0;
}
