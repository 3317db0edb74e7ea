// The bytes of the stand-in display driver's image file.
#include <cstring>

#include "launcher/testing/test_driver_rig.h"
#include "platform/machine/gate_numbers.h"

namespace hub::launcher::testing {

namespace {

constexpr uint16_t kEntryOffset = kSlotTableOffset + 2 * 52;  // the entry follows the table
constexpr uint16_t kSlotGatesOffset = kEntryOffset + 4;
constexpr uint16_t kNameOffset = 0x0030;
constexpr uint16_t kStubsOffset = 0x0040;

struct TestSlot {
  unsigned slot;
  uint16_t gate;
};
constexpr TestSlot kTestSlots[] = {
    {6, kGateTestGetScreenSize},   {8, kGateTestSetColor},
    {28, kGateTestDrawLine},       {37, kGateTestDrawCountedText},
    {43, kGateTestClearRectangle},
};

// Argument bytes each of slots 0-51 removes.
constexpr uint8_t kArgumentBytes[52] = {
    10, 0, 10, 0, 0, 0, 8,  0,  2,  0,  2,  8, 4, 6,  4,  0,  0, 16, 6, 8, 4, 10, 10, 8, 4, 2,
    6,  6, 8,  4, 4, 4, 18, 10, 10, 12, 12, 8, 8, 10, 10, 12, 8, 8,  8, 8, 0, 0,  0,  8, 0, 8,
};

}  // namespace

std::string TestDriverImage() {
  std::string image(kTestDriverImageSize, '\0');
  auto put16 = [&](size_t at, uint16_t v) {
    image[at] = char(v & 0xFF);
    image[at + 1] = char(v >> 8);
  };
  auto putGate = [&](size_t at, uint16_t number) {
    image[at] = char(0xFE);
    image[at + 1] = char(0x38);
    put16(at + 2, number);
  };
  image[0] = char(0xE9);
  put16(1, uint16_t(kEntryOffset - 3));
  put16(3, kNameOffset);
  put16(5, 0);  // the name's segment: relocated
  const char banner[] = "Launcher test driver\r\n$";
  std::memcpy(&image[7], banner, sizeof banner - 1);
  const char name[] = "Launcher Test Display 640x480";
  std::memcpy(&image[kNameOffset], name, sizeof name);
  // Ten stubs: far returns removing 0, 2, ..., 18 argument bytes.
  uint16_t stub[10];
  size_t at = kStubsOffset;
  for (unsigned i = 0; i < 10; ++i) {
    stub[i] = uint16_t(at);
    if (i == 0) {
      image[at++] = char(0xCB);
    } else {
      image[at] = char(0xCA);
      put16(at + 1, uint16_t(2 * i));
      at += 3;
    }
  }
  for (unsigned slot = 0; slot < 52; ++slot) put16(kSlotTableOffset + 2 * slot, stub[kArgumentBytes[slot] / 2]);
  putGate(kEntryOffset, kGateTestDriverEntry);
  for (unsigned i = 0; i < sizeof kTestSlots / sizeof kTestSlots[0]; ++i) {
    const uint16_t off = uint16_t(kSlotGatesOffset + 4 * i);
    putGate(off, kTestSlots[i].gate);
    put16(kSlotTableOffset + 2 * kTestSlots[i].slot, off);
  }

  // The MZ header: 32 paragraphs, one relocation (the name's segment word).
  std::string header(512, '\0');
  auto h16 = [&](size_t pos, uint16_t v) {
    header[pos] = char(v & 0xFF);
    header[pos + 1] = char(v >> 8);
  };
  const uint32_t total = 512 + kTestDriverImageSize;
  header[0] = 'M';
  header[1] = 'Z';
  h16(2, uint16_t(total % 512));
  h16(4, uint16_t((total + 511) / 512));
  h16(6, 1);
  h16(8, 32);
  h16(0x0C, 0xFFFF);
  h16(0x18, 0x1C);
  h16(0x1C, 5);
  h16(0x1E, 0);
  return header + image;
}

}  // namespace hub::launcher::testing
