#include "launcher/ems_map.h"

#include "launcher/resident_data.h"
#include "platform/runtime/dos_calls.h"

namespace hub::launcher {

void SaveEmsMap(uint16_t residentSegment, int slot) {
  ResidentData& d = ResidentAt(residentSegment);
  const int i = slot - 1;
  d.mapSaved[i] = 0;
  if (!d.emsPresent) return;
  const uint16_t size = pc::EmsPartialMapSize(4);
  if (pc::EmsStatus(size) != 0 || (size & 0xFF) > kMapSaveSize) return;
  d.mapList[0] = 4;
  for (int p = 0; p < 4; ++p) d.mapList[1 + p] = uint16_t(d.areaSegment + 0x400 * p);
  const pc::FarPtr list = HUB_RESIDENT_FIELD(residentSegment, mapList);
  const pc::FarPtr area = pc::FarPtr(residentSegment, uint16_t(offsetof(ResidentData, mapSave) + i * kMapSaveSize));
  if (pc::EmsStatus(pc::EmsSavePartialMap(list, area)) == 0) d.mapSaved[i] = 1;
}

void RestoreEmsMap(uint16_t residentSegment, int slot) {
  ResidentData& d = ResidentAt(residentSegment);
  const int i = slot - 1;
  if (!d.emsPresent || !d.mapSaved[i]) return;
  const pc::FarPtr area = pc::FarPtr(residentSegment, uint16_t(offsetof(ResidentData, mapSave) + i * kMapSaveSize));
  pc::EmsRestorePartialMap(area);
}

}  // namespace hub::launcher
