// SaveEMSMap and RestoreEMSMap: the mapping of the four physical pages from
// the area segment on, kept in one of two 40-byte save areas of the resident
// data (slot 1 brackets the launcher's life, slot 2 each chained program).
// Without EMS, or when the memory manager's save record would not fit, both
// do nothing.
#pragma once
#include <cstdint>

namespace hub::launcher {

void SaveEmsMap(uint16_t residentSegment, int slot);
void RestoreEmsMap(uint16_t residentSegment, int slot);

}  // namespace hub::launcher
