// DriverEntryRecord: the record a loader passes by far address to a driver
// image's entry. The entry fills in the kind, the slot table's address and
// (for the two magic words below) the colour count; the loader sets the magic.
#pragma once
#include <cstddef>
#include <cstdint>

#include "lib/record_fields.h"
#include "platform/machine/farptr.h"

namespace hub::lib {

struct DriverEntryRecord {
  uint16_t kind;           // 0 out: kDriverKindDisplay or kDriverKindFormatter
  pc::FarPtr slotTable;    // 2 out: the DriverSlotTable (offset at 2, segment at 4)
  uint16_t magic;          // 6 in
  uint16_t colourCount;    // 8 out: display drivers, magic A55Ah or A55Bh only
} __attribute__((packed));

static_assert(offsetof(DriverEntryRecord, kind) == 0);
static_assert(offsetof(DriverEntryRecord, slotTable) == 2);
static_assert(offsetof(DriverEntryRecord, slotTable) + offsetof(pc::FarPtr, seg) == 4);
static_assert(offsetof(DriverEntryRecord, magic) == 6);
static_assert(offsetof(DriverEntryRecord, colourCount) == 8);
static_assert(sizeof(DriverEntryRecord) == 10);

constexpr uint16_t kDriverKindDisplay = 13;
constexpr uint16_t kDriverKindFormatter = 4;
// A quiet load into a caller's area: the entry resizes no block and prints
// nothing. A dialog program's load into its own block: the entry may do both.
constexpr uint16_t kDriverMagicQuiet = 0xA55A;
constexpr uint16_t kDriverMagicDialog = 0xA55B;

inline DriverEntryRecord& EntryRecordAt(pc::FarPtr p) { return RecordAt<DriverEntryRecord>(p); }

}  // namespace hub::lib
