// The driver-image loader on any driver file: its header read, the fit check
// against a room of memory and the overlay load (DOS 4B03h) with its
// relocations, without calling the entry (driver_entry calls it).
// Asserts beyond no crash, against a model of the MZ rules written here: the
// load succeeds exactly when the model says the image is well formed and fits
// the room; then the room holds the load image with every relocation target
// raised by the factor; otherwise nothing in the room changed. Nothing is ever
// written in the guard zones around the room.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "lib/driver_loader.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_state.h"
#include "platform/testing/machine_rig.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using hub::pc::FarPtr;

constexpr uint16_t kRoom = 0x500;   // paragraphs: a little more than a display driver needs
constexpr uint16_t kGuard = 0x100;  // paragraphs on either side of the room
constexpr uint8_t kFill = 0xA5;

hub::pc::testing::TestMachine* gMachine = nullptr;
uint16_t gBlock = 0;

uint16_t Word(const std::vector<uint8_t>& f, size_t at) { return uint16_t(f[at] | (f[at + 1] << 8)); }

// What the room should hold after loading the file, or nothing when the load
// must be refused.
std::optional<std::vector<uint8_t>> Model(const std::vector<uint8_t>& f, uint16_t factor) {
  if (f.size() >= 2 && f[0] == 'M' && f[1] == 'Z') {
    if (f.size() < 0x1C) return std::nullopt;
    const uint32_t last = Word(f, 2);
    const uint32_t total = uint32_t(Word(f, 4)) * 512 - (last ? 512 - last : 0);
    const uint32_t start = uint32_t(Word(f, 8)) * 16;
    if (total > f.size() || start >= total) return std::nullopt;
    const uint32_t load = total - start;
    const uint32_t paragraphs = (load + 15) / 16 + Word(f, 0x0A);
    if (load > uint32_t(kRoom) * 16 || paragraphs > kRoom) return std::nullopt;
    const size_t table = Word(f, 0x18), count = Word(f, 6);
    if (table + count * 4 > f.size()) return std::nullopt;
    std::vector<uint8_t> image(f.begin() + start, f.begin() + total);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t at = uint32_t(Word(f, table + 4 * i + 2)) * 16 + Word(f, table + 4 * i);
      if (at + 2 > load) return std::nullopt;
    }
    for (size_t i = 0; i < count; ++i) {
      const uint32_t at = uint32_t(Word(f, table + 4 * i + 2)) * 16 + Word(f, table + 4 * i);
      const uint16_t v = uint16_t((image[at] | (image[at + 1] << 8)) + factor);
      image[at] = uint8_t(v);
      image[at + 1] = uint8_t(v >> 8);
    }
    return image;
  }
  if (f.empty() || f.size() > uint32_t(kRoom) * 16) return std::nullopt;
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new hub::pc::testing::TestMachine();
  hub::pc::SetFaultHandler(hub::fuzz::AbortOnFault);
  std::atexit([] { delete gMachine; });
  const uint16_t psp = hub::pc::dos::State().currentPsp;
  gBlock = hub::pc::dos::Allocate(kGuard + kRoom + kGuard, psp).segment;
  FUZZ_CHECK(gBlock != 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  const std::vector<uint8_t> file(data, data + size);
  gMachine->WriteFile("DRIVER.DRV", std::string(file.begin(), file.end()));
  const uint32_t blockBytes = uint32_t(kGuard + kRoom + kGuard) * 16;
  uint8_t* block = hub::pc::RealAt(FarPtr(gBlock, 0).linear(), blockBytes);
  std::memset(block, kFill, blockBytes);

  const uint16_t loadSeg = uint16_t(gBlock + kGuard);
  hub::pc::Scratch name(16);
  hub::pc::Scratch::PutString(name, "C:\\DRIVER.DRV");
  uint8_t error = 0xFF;
  hub::lib::LoadDriverImage(name.ptr(), loadSeg, loadSeg, kRoom, false, FarPtr(), false, error);

  const std::optional<std::vector<uint8_t>> want = Model(file, loadSeg);
  FUZZ_CHECK((error == 0) == want.has_value());
  const uint8_t* room = block + uint32_t(kGuard) * 16;
  const size_t loaded = want ? want->size() : 0;
  if (want) FUZZ_CHECK(std::memcmp(room, want->data(), loaded) == 0);
  for (uint32_t i = 0; i < blockBytes; ++i) {
    if (i >= uint32_t(kGuard) * 16 && i < uint32_t(kGuard) * 16 + loaded) continue;
    FUZZ_CHECK(block[i] == kFill);
  }
  return 0;
}
