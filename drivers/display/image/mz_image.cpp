/*
 * Writes a load image and its relocations as an MZ file and takes such a file apart again. The
 * writer lays a fixed 512-byte header before the image and puts the relocation table right behind
 * the header's fixed words. The reader checks the sizes before it fills the result, so a failed
 * read leaves the caller's MzInfo unchanged.
 */
#include "drivers/display/image/mz_image.h"

#include <algorithm>
#include <cstring>

#include "drivers/display/image/image_layout.h"
#include "platform/dos/mz_header.h"

namespace hub::display {
namespace {

constexpr size_t kRelocationTable = 0x1C;
constexpr size_t kPage = 512;

}  // namespace

// The relocation table must end before the load image: (512 - 28) / 4 leaves room for 121 entries.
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
  pc::dos::MzHeader h;
  if (!pc::dos::ReadMzHeader(file, &h)) {
    *error = "not an MZ file";
    return false;
  }
  const uint32_t total = h.fileBytes;
  const uint32_t header = h.headerBytes;
  // Must come before the subtraction below, which would wrap around if the header were larger than
  // the file's total.
  if (total > file.size() || header > total) {
    *error = "the MZ header's sizes do not match the file";
    return false;
  }
  const size_t count = h.relocationCount;
  if (h.relocationTable + count * 4 > header) {
    *error = "the relocation table lies outside the MZ header";
    return false;
  }
  info->headerBytes = header;
  info->loadBytes = total - header;
  info->minAlloc = h.minAlloc;
  info->relocations.clear();
  for (size_t i = 0; i < count; ++i) {
    info->relocations.push_back({pc::dos::MzRelocationOffset(file, h, i), pc::dos::MzRelocationSegment(file, h, i)});
  }
  return true;
}

}  // namespace hub::display
