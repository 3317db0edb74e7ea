// The interrupt vector table against the copy kept in the shared area.
#pragma once
#include <cstdint>

namespace hub::launcher {

// SaveIVecs: the whole table into savedVectorTable.
void SaveIVecs(uint16_t areaSegment);
// RestoreIVecs: the whole savedVectorTable back, one vector at a time.
void RestoreIVecs(uint16_t areaSegment);

// SaveHUBMainIVecs: records each table word that differs from the saved
// table (byte offset and the current value, at most 32 records; comparing
// stops after the 32nd) and writes the saved value back in its place.
void SaveShellVectors(uint16_t areaSegment);
// RestoreHUBMainIVecs: writes every recorded word back into the table.
void RestoreShellVectors(uint16_t areaSegment);

}  // namespace hub::launcher
