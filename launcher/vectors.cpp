#include "launcher/vectors.h"

#include <algorithm>

#include "lib/shared_area.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::launcher {

using pc::FarPtr;

namespace {

uint16_t SavedWord(const lib::HubSharedArea& a, unsigned offset) {
  return uint16_t(a.savedVectorTable[offset] | (a.savedVectorTable[offset + 1] << 8));
}

}  // namespace

void SaveIVecs(uint16_t areaSegment) {
  lib::HubSharedArea& a = lib::SharedAreaAt(areaSegment);
  pc::CopyFromReal(a.savedVectorTable, FarPtr(0, 0), sizeof a.savedVectorTable);
}

void RestoreIVecs(uint16_t areaSegment) {
  const lib::HubSharedArea& a = lib::SharedAreaAt(areaSegment);
  for (unsigned n = 0; n < 256; ++n) {
    pc::SetVector(uint8_t(n), FarPtr(SavedWord(a, 4 * n + 2), SavedWord(a, 4 * n)));
  }
}

void SaveShellVectors(uint16_t areaSegment) {
  lib::HubSharedArea& a = lib::SharedAreaAt(areaSegment);
  uint16_t count = 0;
  for (unsigned offset = 0; offset < 1024 && count < lib::kShellVectorPatchCount; offset += 2) {
    const uint16_t current = pc::Peek16(FarPtr(0, uint16_t(offset)));
    const uint16_t saved = SavedWord(a, offset);
    if (current == saved) continue;
    a.shellVectorPatches[count].offset = uint16_t(offset);
    a.shellVectorPatches[count].value = current;
    ++count;
    pc::Poke16(FarPtr(0, uint16_t(offset)), saved);
  }
  a.shellVectorCount = count;
}

void RestoreShellVectors(uint16_t areaSegment) {
  const lib::HubSharedArea& a = lib::SharedAreaAt(areaSegment);
  const uint16_t count = std::min<uint16_t>(a.shellVectorCount, lib::kShellVectorPatchCount);
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t offset = a.shellVectorPatches[i].offset;
    if (offset > 0x3FE) continue;
    pc::Poke16(FarPtr(0, offset), a.shellVectorPatches[i].value);
  }
}

}  // namespace hub::launcher
