/*
 * Runs a DOS directory search to its end and copies each match out of the transfer area, which the
 * next find overwrites.
 */
#include "shell/designs/directory_scan.h"

#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::shell {

namespace {
// The DTA's fields that find first and find next fill.
constexpr uint16_t kDtaSize = 43;
constexpr int kDtaAttributes = 0x15, kDtaTime = 0x16, kDtaDate = 0x18, kDtaFileSize = 0x1A, kDtaName = 0x1E;
}  // namespace

uint16_t ScanDirectory(std::string_view pattern, uint8_t attributes, std::vector<FoundEntry>& found) {
  // Cleared first, so a failed find first leaves the list empty.
  found.clear();
  pc::Scratch dta(kDtaSize);
  pc::DosSetDta(dta.ptr());
  const uint16_t err = pc::DosFindFirst(pattern, attributes);
  if (err) return err;
  do {
    FoundEntry e;
    e.attributes = pc::Peek8(dta.ptr() + kDtaAttributes);
    e.time = pc::Peek16(dta.ptr() + kDtaTime);
    e.date = pc::Peek16(dta.ptr() + kDtaDate);
    e.size = pc::Peek32(dta.ptr() + kDtaFileSize);
    // Eight characters, a dot, three more and the terminating zero make 13.
    e.name = pc::PeekString(dta.ptr() + kDtaName, 13);
    // Any error from find next ends the scan, and the entries found so far are returned with 0.
    found.push_back(std::move(e));
  } while (pc::DosFindNext() == 0);
  return 0;
}

}  // namespace hub::shell
