#include "platform/ems/ems.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/machine/gates.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory.h"

namespace hub::pc::ems {
namespace {

constexpr uint32_t kMagic = 0x534D4D45;  // "EMMS"
constexpr uint16_t kNothing = 0xFFFF;    // handle and page of an unmapped physical page
constexpr uint8_t kFreePage = 0xFF;      // owner of an unallocated pool page (no handle is 255)
constexpr uint16_t kCheckSeed = 0x4C49;

struct Handle {
  uint8_t open;
  uint8_t reserved;
  uint16_t pages;
  uint8_t name[8];
};

struct Mapping {
  uint16_t handle;
  uint16_t logical;
  bool operator==(const Mapping&) const = default;
};
constexpr Mapping kUnmapped{kNothing, kNothing};

struct EmsState {
  uint32_t magic;
  uint16_t poolPages;               // pages of the pool in use (at most kMaxPoolPages)
  uint8_t failArmed, failAh, failStatus;
  Handle handles[kMaxHandles];
  Mapping frame[kPhysicalPages];    // what each physical page shows
  uint8_t owner[kMaxPoolPages];     // handle of each pool page, kFreePage when unallocated
  uint16_t logical[kMaxPoolPages];  // the page's logical number within its handle
};
static_assert(std::is_trivially_copyable_v<EmsState>);
static_assert(sizeof(EmsState) <= RegionSize(StateRegion::Ems));

EmsState& S() { return StateOf<EmsState>(StateRegion::Ems); }

bool Version4() { return Machine::Header().config.emsVersion != 0x32; }

uint8_t* Window(unsigned physical) {
  return RealAt(FarPtr(uint16_t(kFrameSegment + physical * kPhysicalPageParagraphs), 0), kEmsPageSize);
}

// The pool page behind a handle's logical page, or -1.
int PoolPage(Mapping m) {
  const EmsState& s = S();
  for (unsigned i = 0; i < s.poolPages; ++i) {
    if (s.owner[i] == m.handle && s.logical[i] == m.logical) return int(i);
  }
  return -1;
}

uint8_t* PoolAt(int page) { return Machine::EmsPool() + size_t(page) * kEmsPageSize; }

// Copies a window to its logical page, and from there to the other windows
// that show the same page.
void WriteBack(unsigned physical) {
  const EmsState& s = S();
  const Mapping m = s.frame[physical];
  if (m.handle == kNothing) return;
  int page = PoolPage(m);
  if (page < 0) return;
  std::memcpy(PoolAt(page), Window(physical), kEmsPageSize);
  for (unsigned q = 0; q < kPhysicalPages; ++q) {
    if (q != physical && s.frame[q] == m) std::memcpy(Window(q), PoolAt(page), kEmsPageSize);
  }
}

// Changes what a physical page shows, keeping the frame rule of the header.
void SetMapping(unsigned physical, Mapping next) {
  EmsState& s = S();
  if (s.frame[physical] == next) return;
  WriteBack(physical);
  s.frame[physical] = next;
  if (next.handle == kNothing) return;
  for (unsigned q = 0; q < kPhysicalPages; ++q) {
    if (q != physical && s.frame[q] == next) {
      WriteBack(q);  // a window already showing the page holds its newest bytes
      break;
    }
  }
  int page = PoolPage(next);
  if (page >= 0) std::memcpy(Window(physical), PoolAt(page), kEmsPageSize);
}

bool ValidHandle(uint16_t h) { return h < kMaxHandles && S().handles[h].open; }

uint16_t FreePages() {
  const EmsState& s = S();
  return uint16_t(std::count(s.owner, s.owner + s.poolPages, kFreePage));
}

// Physical page of a mappable segment, or -1.
int PhysicalOf(uint16_t segment) {
  for (unsigned p = 0; p < kPhysicalPages; ++p) {
    if (segment == kFrameSegment + p * kPhysicalPageParagraphs) return int(p);
  }
  return -1;
}

bool NameIsEmpty(const uint8_t* name) {
  return std::all_of(name, name + 8, [](uint8_t c) { return c == 0; });
}

// --- the functions; each returns the status for AH ------------------------

uint8_t Allocate(Regs& r) {
  EmsState& s = S();
  const uint16_t n = r.bx;
  if (n == 0) return kZeroPages;
  if (n > s.poolPages) return kMoreThanTotal;
  if (n > FreePages()) return kMoreThanFree;
  uint16_t h = 1;
  while (h < kMaxHandles && s.handles[h].open) ++h;
  if (h == kMaxHandles) return kNoMoreHandles;
  uint16_t given = 0;
  for (unsigned i = 0; i < s.poolPages && given < n; ++i) {
    if (s.owner[i] != kFreePage) continue;
    s.owner[i] = uint8_t(h);
    s.logical[i] = given++;
  }
  s.handles[h] = Handle{1, 0, n, {}};
  r.dx = h;
  return kOk;
}

uint8_t Map(Regs& r) {
  const uint16_t h = r.dx;
  if (!ValidHandle(h)) return kInvalidHandle;
  if (r.al() >= kPhysicalPages) return kPhysicalPageRange;
  if (r.bx == 0xFFFF && Version4()) {
    SetMapping(r.al(), kUnmapped);
    return kOk;
  }
  if (r.bx >= S().handles[h].pages) return kLogicalPageRange;
  SetMapping(r.al(), Mapping{h, r.bx});
  return kOk;
}

uint8_t Deallocate(Regs& r) {
  EmsState& s = S();
  const uint16_t h = r.dx;
  if (!ValidHandle(h)) return kInvalidHandle;
  for (unsigned i = 0; i < s.poolPages; ++i) {
    if (s.owner[i] == h) s.owner[i] = kFreePage;
  }
  // The pages are gone: their windows are not written back.
  for (Mapping& m : s.frame) {
    if (m.handle == h) m = kUnmapped;
  }
  if (h == 0) {
    s.handles[0].pages = 0;  // the operating system's handle stays open
  } else {
    s.handles[h] = Handle{};
  }
  return kOk;
}

uint8_t AllHandlePages(Regs& r) {
  const EmsState& s = S();
  FarPtr out(r.es, r.di);
  uint16_t count = 0;
  for (uint16_t h = 0; h < kMaxHandles; ++h) {
    if (!s.handles[h].open) continue;
    Poke16(out, h);
    Poke16(out + 2, s.handles[h].pages);
    out = out + 4;
    ++count;
  }
  r.bx = count;
  return kOk;
}

uint16_t RecordCheck(FarPtr record, unsigned words) {
  uint16_t sum = kCheckSeed;
  for (unsigned i = 0; i < words; ++i) sum = uint16_t(sum + Peek16(record + int(2 * i)));
  return sum;
}

uint8_t PartialMap(Regs& r) {
  EmsState& s = S();
  switch (r.al()) {
    case 0x00: {  // save the mapping of the listed segments into ES:DI
      FarPtr list(r.ds, r.si);
      const uint16_t count = Peek16(list);
      if (count > kPhysicalPages) return kMapCorrupted;
      int physical[kPhysicalPages];
      for (unsigned i = 0; i < count; ++i) {
        physical[i] = PhysicalOf(Peek16(list + int(2 + 2 * i)));
        if (physical[i] < 0) return kPhysicalPageRange;
      }
      FarPtr out(r.es, r.di);
      Poke16(out, count);
      for (unsigned i = 0; i < count; ++i) {
        const unsigned p = unsigned(physical[i]);
        WriteBack(p);
        FarPtr e = out + int(2 + 6 * i);
        Poke16(e, uint16_t(kFrameSegment + p * kPhysicalPageParagraphs));
        Poke16(e + 2, s.frame[p].handle);
        Poke16(e + 4, s.frame[p].logical);
      }
      Poke16(out + int(2 + 6 * count), RecordCheck(out, 1 + 3 * count));
      return kOk;
    }
    case 0x01: {  // restore from the record at DS:SI
      FarPtr record(r.ds, r.si);
      const uint16_t count = Peek16(record);
      if (count > kPhysicalPages) return kMapCorrupted;
      if (Peek16(record + int(2 + 6 * count)) != RecordCheck(record, 1 + 3 * count)) return kMapCorrupted;
      int physical[kPhysicalPages];
      Mapping wanted[kPhysicalPages];
      for (unsigned i = 0; i < count; ++i) {
        FarPtr e = record + int(2 + 6 * i);
        physical[i] = PhysicalOf(Peek16(e));
        if (physical[i] < 0) return kMapCorrupted;
        wanted[i] = Mapping{Peek16(e + 2), Peek16(e + 4)};
      }
      for (unsigned i = 0; i < count; ++i) {
        Mapping m = wanted[i];
        if (!ValidHandle(m.handle) || m.logical >= s.handles[m.handle].pages) m = kUnmapped;
        SetMapping(unsigned(physical[i]), m);
      }
      return kOk;
    }
    case 0x02:  // size of a save record for BX pages
      if (r.bx > kPhysicalPages) return kPhysicalPageRange;
      r.set_al(uint8_t(4 + 6 * r.bx));
      return kOk;
    default:
      return kUndefinedSubfunction;
  }
}

uint8_t HandleName(Regs& r) {
  EmsState& s = S();
  if (r.al() > 0x01) return kUndefinedSubfunction;
  const uint16_t h = r.dx;
  if (!ValidHandle(h)) return kInvalidHandle;
  if (r.al() == 0x00) {
    CopyToReal(FarPtr(r.es, r.di), s.handles[h].name, 8);
    return kOk;
  }
  uint8_t name[8];
  CopyFromReal(name, FarPtr(r.ds, r.si), 8);
  if (!NameIsEmpty(name)) {
    for (uint16_t other = 0; other < kMaxHandles; ++other) {
      if (other != h && s.handles[other].open && std::memcmp(s.handles[other].name, name, 8) == 0) {
        return kDuplicateName;
      }
    }
  }
  std::memcpy(s.handles[h].name, name, 8);
  return kOk;
}

uint8_t HandleDirectory(Regs& r) {
  const EmsState& s = S();
  switch (r.al()) {
    case 0x00: {
      FarPtr out(r.es, r.di);
      uint8_t count = 0;
      for (uint16_t h = 0; h < kMaxHandles; ++h) {
        if (!s.handles[h].open) continue;
        Poke16(out, h);
        CopyToReal(out + 2, s.handles[h].name, 8);
        out = out + 10;
        ++count;
      }
      r.set_al(count);
      return kOk;
    }
    case 0x01: {
      uint8_t name[8];
      CopyFromReal(name, FarPtr(r.ds, r.si), 8);
      if (NameIsEmpty(name)) return kDuplicateName;  // LIM: "a handle found had no name"
      for (uint16_t h = 0; h < kMaxHandles; ++h) {
        if (s.handles[h].open && std::memcmp(s.handles[h].name, name, 8) == 0) {
          r.dx = h;
          return kOk;
        }
      }
      return kNameNotFound;
    }
    case 0x02:
      r.bx = kMaxHandles;
      return kOk;
    default:
      return kUndefinedSubfunction;
  }
}

uint8_t Dispatch(Regs& r) {
  EmsState& s = S();
  if (s.magic != kMagic) return kInternalError;
  const uint8_t ah = r.ah();
  if (s.failArmed && ah == s.failAh) {
    s.failArmed = 0;
    return s.failStatus;
  }
  if (ah >= 0x4F && !Version4()) return kUndefinedFunction;
  switch (ah) {
    case 0x40:
      return kOk;
    case 0x41:
      r.bx = kFrameSegment;
      return kOk;
    case 0x42:
      r.bx = FreePages();
      r.dx = s.poolPages;
      return kOk;
    case 0x43:
      return Allocate(r);
    case 0x44:
      return Map(r);
    case 0x45:
      return Deallocate(r);
    case 0x46:
      r.set_al(Version4() ? 0x40 : 0x32);
      return kOk;
    case 0x4B:
      r.bx = uint16_t(std::count_if(s.handles, s.handles + kMaxHandles, [](const Handle& h) { return h.open; }));
      return kOk;
    case 0x4C:
      if (!ValidHandle(r.dx)) return kInvalidHandle;
      r.bx = s.handles[r.dx].pages;
      return kOk;
    case 0x4D:
      return AllHandlePages(r);
    case 0x4F:
      return PartialMap(r);
    case 0x53:
      return HandleName(r);
    case 0x54:
      return HandleDirectory(r);
    default:
      return kUndefinedFunction;
  }
}

void Int67Gate(GateCall& c) { c.regs.set_ah(Dispatch(c.regs)); }
HUB_GATE(kGateInt67, Int67Gate)

}  // namespace

void InitEms() {
  EmsState& s = S();
  std::memset(static_cast<void*>(&s), 0, sizeof s);
  s.magic = kMagic;
  s.poolPages = uint16_t(std::min<uint32_t>(Machine::EmsPages(), kMaxPoolPages));
  std::fill(s.owner, s.owner + kMaxPoolPages, kFreePage);
  std::fill(s.frame, s.frame + kPhysicalPages, kUnmapped);
  s.handles[0].open = 1;
}

bool EmsPresent() { return Machine::Attached() && Machine::Header().config.emsKB > 0; }

void FailNextOnce(uint8_t ah, uint8_t status) {
  EmsState& s = S();
  s.failArmed = status != 0;
  s.failAh = ah;
  s.failStatus = status;
}

}  // namespace hub::pc::ems
