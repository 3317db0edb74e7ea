#include "drivers/display/image/mz_image.h"

#include <algorithm>
#include <cstring>

#include "drivers/display/image/image_layout.h"

namespace hub::display {
namespace {

constexpr size_t kRelocationTable = 0x1C;
constexpr size_t kPage = 512;

}  // namespace

std::vector<uint8_t> WriteMzFile(std::span<const uint8_t> loadImage, const std::vector<Relocation>& relocations,
                                 uint16_t minAlloc) {
  std::vector<uint8_t> file(kMzHeaderBytes + loadImage.size(), 0);
  std::span<uint8_t> f(file);
  const size_t size = file.size();
  f[0] = 'M';
  f[1] = 'Z';
  Put16(f, 0x02, uint16_t(size % kPage));
  Put16(f, 0x04, uint16_t((size + kPage - 1) / kPage));
  Put16(f, 0x06, uint16_t(relocations.size()));
  Put16(f, 0x08, kMzHeaderParagraphs);
  Put16(f, 0x0A, minAlloc);
  Put16(f, 0x0C, minAlloc);
  // SS:SP, checksum and CS:IP stay 0: the image is no program.
  Put16(f, 0x18, uint16_t(kRelocationTable));
  size_t at = kRelocationTable;
  for (const Relocation& r : relocations) {
    Put16(f, at, r.offset);
    Put16(f, at + 2, r.segment);
    at += 4;
  }
  std::copy(loadImage.begin(), loadImage.end(), file.begin() + kMzHeaderBytes);
  return file;
}

bool ReadMzInfo(std::span<const uint8_t> file, MzInfo* info, std::string* error) {
  if (file.size() < 0x1C || file[0] != 'M' || file[1] != 'Z') {
    *error = "not an MZ file";
    return false;
  }
  const uint32_t pages = Get16(file, 0x04), last = Get16(file, 0x02);
  const uint32_t total = pages * kPage - (last ? kPage - last : 0);
  const uint32_t header = uint32_t(Get16(file, 0x08)) * 16;
  if (total > file.size() || header > total) {
    *error = "the MZ header's sizes do not match the file";
    return false;
  }
  const size_t table = Get16(file, 0x18), count = Get16(file, 0x06);
  if (table + count * 4 > header) {
    *error = "the relocation table lies outside the MZ header";
    return false;
  }
  info->headerBytes = header;
  info->loadBytes = total - header;
  info->minAlloc = Get16(file, 0x0A);
  info->relocations.clear();
  for (size_t i = 0; i < count; ++i)
    info->relocations.push_back({Get16(file, table + 4 * i), Get16(file, table + 4 * i + 2)});
  return true;
}

}  // namespace hub::display
