#include "launcher/ems_map.h"

#include "launcher/dos_calls.h"
#include "launcher/resident_data.h"

namespace hub::launcher {

void SaveEmsMap(uint16_t residentSegment, int slot) {
  ResidentData& d = ResidentAt(residentSegment);
  const int i = slot - 1;
  d.mapSaved[i] = 0;
  if (!d.emsPresent) return;
  EmsRegs size;
  size.ax = 0x4F02;
  size.bx = 4;
  if ((Ems(size) >> 8) != 0 || (size.ax & 0xFF) > kMapSaveSize) return;
  d.mapList[0] = 4;
  for (int p = 0; p < 4; ++p) d.mapList[1 + p] = uint16_t(d.areaSegment + 0x400 * p);
  EmsRegs save;
  save.ax = 0x4F00;
  const pc::FarPtr list = HUB_RESIDENT_FIELD(residentSegment, mapList);
  const pc::FarPtr area = pc::FarPtr(residentSegment, uint16_t(offsetof(ResidentData, mapSave) + i * kMapSaveSize));
  save.ds = list.seg;
  save.si = list.off;
  save.es = area.seg;
  save.di = area.off;
  if ((Ems(save) >> 8) == 0) d.mapSaved[i] = 1;
}

void RestoreEmsMap(uint16_t residentSegment, int slot) {
  ResidentData& d = ResidentAt(residentSegment);
  const int i = slot - 1;
  if (!d.emsPresent || !d.mapSaved[i]) return;
  EmsRegs restore;
  restore.ax = 0x4F01;
  const pc::FarPtr area = pc::FarPtr(residentSegment, uint16_t(offsetof(ResidentData, mapSave) + i * kMapSaveSize));
  restore.ds = area.seg;
  restore.si = area.off;
  Ems(restore);
}

}  // namespace hub::launcher
