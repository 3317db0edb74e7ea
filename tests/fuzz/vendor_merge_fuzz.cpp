// The vendor merge on any pair of data files: the input is a 16-bit length,
// a standard file of that length and a vendor file. Each file the loader's
// check passes is merged as the merge does it, in a block of both sizes:
// every copy lands inside the block and the data file's room, the walks
// never meet a pointer they cannot convert, and an image the merge accepts
// passes the loader's check as it is written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/exits.h"
#include "lib/hub_data_layout.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"
#include "platform/testing/machine_rig.h"
#include "shell/designs/vendor_merge.h"
#include "shell/screens/hub_data_check.h"
#include "shell/screens/hub_data_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using hub::pc::FarPtr;
using hub::shell::HubDataImage;

hub::pc::testing::TestMachine* gMachine = nullptr;
uint16_t gStandardBlock = 0;
uint16_t gVendorBlock = 0;
constexpr uint32_t kVendorBlockSize = 2u * hub::lib::kHubDataMaxSize;

HubDataImage Place(uint16_t segment, const std::vector<uint8_t>& bytes, uint32_t capacity) {
  HubDataImage image;
  image.base = FarPtr(segment, 0);
  image.capacity = uint16_t(capacity > 0xFFFF ? 0xFFFF : capacity);
  image.nextFree = image.base + int(bytes.size());
  hub::pc::CopyToReal(image.base, bytes.data(), bytes.size());
  hub::shell::MakeHubPointersAbsolute(image);
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new hub::pc::testing::TestMachine();
  hub::pc::SetFaultHandler(hub::fuzz::AbortOnFault);
  // A fatal error (a pointer the walks cannot convert) is a finding too.
  hub::lib::FatalErrorProc = [](std::string_view text) {
    std::fprintf(stderr, "fatal: %.*s\n", int(text.size()), text.data());
    std::abort();
  };
  std::atexit([] { delete gMachine; });
  const uint16_t psp = hub::pc::dos::State().currentPsp;
  gStandardBlock = hub::pc::dos::Allocate(hub::lib::kHubDataMaxSize / 16 + 1, psp).segment;
  gVendorBlock = hub::pc::dos::Allocate(kVendorBlockSize / 16 + 1, psp).segment;
  FUZZ_CHECK(gStandardBlock != 0 && gVendorBlock != 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return -1;
  const size_t standardSize = data[0] | (data[1] << 8);
  if (standardSize > size - 2) return -1;
  const std::vector<uint8_t> standardFile(data + 2, data + 2 + standardSize);
  const std::vector<uint8_t> vendorFile(data + 2 + standardSize, data + size);
  if (standardFile.size() > hub::lib::kHubDataMaxSize || vendorFile.size() > hub::lib::kHubDataMaxSize) return -1;
  if (!hub::shell::HubDataFault(standardFile).empty() || !hub::shell::HubDataFault(vendorFile).empty()) return 0;

  const HubDataImage standard = Place(gStandardBlock, standardFile, standardFile.size());
  HubDataImage vendor = Place(gVendorBlock, vendorFile, standardFile.size() + vendorFile.size());
  const hub::shell::MergeResult result = hub::shell::MergeVendorImage(standard, vendor);
  FUZZ_CHECK(vendor.Used() <= vendor.capacity && vendor.Used() <= hub::lib::kHubDataMaxSize);
  if (result != hub::shell::MergeResult::Merged) return 0;
  // What the save writes.
  hub::shell::MakeHubPointersRelative(vendor);
  const uint8_t* merged = hub::pc::RealAt(vendor.base, vendor.Used());
  FUZZ_CHECK(hub::shell::HubDataFault(std::vector<uint8_t>(merged, merged + vendor.Used())).empty());
  return 0;
}
