#include "platform/dos/dos_memory.h"

#include <cstring>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {
namespace {

struct Mcb {
  uint16_t seg;
  uint8_t Type() const { return Peek8(FarPtr(seg, 0)); }
  uint16_t Owner() const { return Peek16(FarPtr(seg, 1)); }
  uint16_t Size() const { return Peek16(FarPtr(seg, 3)); }
  void SetType(uint8_t t) const { Poke8(FarPtr(seg, 0), t); }
  void SetOwner(uint16_t o) const { Poke16(FarPtr(seg, 1), o); }
  void SetSize(uint16_t s) const { Poke16(FarPtr(seg, 3), s); }
  bool Last() const { return Type() == 'Z'; }
  uint16_t Next() const { return uint16_t(seg + Size() + 1); }
  void Init(uint8_t type, uint16_t owner, uint16_t size) const {
    uint8_t* b = RealAt(FarPtr(seg, 0), 16);
    std::memset(b, 0, 16);
    SetType(type);
    SetOwner(owner);
    SetSize(size);
  }
};

bool Sane(const Mcb& m) {
  if (m.Type() != 'M' && m.Type() != 'Z') return false;
  uint32_t end = uint32_t(m.seg) + m.Size() + 1;
  if (end > kMemoryTopSegment) return false;
  return m.Last() ? end == kMemoryTopSegment : true;
}

// Merges free blocks that follow m into it. False on a corrupt chain.
bool MergeFreeFollowers(Mcb m) {
  while (!m.Last()) {
    Mcb n{m.Next()};
    if (!Sane(n)) return false;
    if (n.Owner() != kOwnerFree) break;
    m.SetSize(uint16_t(m.Size() + n.Size() + 1));
    m.SetType(n.Type());
  }
  return true;
}

// Finds the MCB of the block at segment; false when segment is no block.
bool FindBlock(uint16_t segment, Mcb* out, bool* corrupt) {
  *corrupt = false;
  Mcb m{kFirstMcbSegment};
  for (;;) {
    if (!Sane(m)) {
      *corrupt = true;
      return false;
    }
    if (uint16_t(m.seg + 1) == segment) {
      *out = m;
      return true;
    }
    if (m.Last()) return false;
    m = Mcb{m.Next()};
  }
}

// Splits block m so that it keeps `paragraphs`; the rest becomes a free block.
void Split(Mcb m, uint16_t paragraphs) {
  if (m.Size() <= paragraphs) return;
  Mcb rest{uint16_t(m.seg + paragraphs + 1)};
  rest.Init(m.Type(), kOwnerFree, uint16_t(m.Size() - paragraphs - 1));
  m.SetType('M');
  m.SetSize(paragraphs);
}

}  // namespace

void InitMemory() {
  Mcb m{kFirstMcbSegment};
  m.Init('Z', kOwnerFree, uint16_t(kMemoryTopSegment - kFirstMcbSegment - 1));
}

bool ChainValid() {
  Mcb m{kFirstMcbSegment};
  for (int guard = 0; guard < 0xA000; ++guard) {
    if (!Sane(m)) return false;
    if (m.Last()) return true;
    m = Mcb{m.Next()};
  }
  return false;
}

MemResult Allocate(uint16_t paragraphs, uint16_t owner) {
  MemResult res;
  if (!ChainValid()) {
    res.error = kErrMcbDestroyed;
    return res;
  }
  uint16_t largest = 0;
  Mcb m{kFirstMcbSegment};
  for (;;) {
    if (m.Owner() == kOwnerFree) {
      if (!MergeFreeFollowers(m)) {
        res.error = kErrMcbDestroyed;
        return res;
      }
      if (m.Size() >= paragraphs) {
        Split(m, paragraphs);
        m.SetOwner(owner);
        res.segment = uint16_t(m.seg + 1);
        return res;
      }
      if (m.Size() > largest) largest = m.Size();
    }
    if (m.Last()) break;
    m = Mcb{m.Next()};
  }
  res.error = kErrNoMemory;
  res.largest = largest;
  return res;
}

uint16_t Free(uint16_t segment) {
  Mcb m{0};
  bool corrupt = false;
  if (!FindBlock(segment, &m, &corrupt)) return corrupt ? kErrMcbDestroyed : kErrInvalidBlock;
  m.SetOwner(kOwnerFree);
  return 0;
}

MemResult Resize(uint16_t segment, uint16_t paragraphs) {
  MemResult res;
  Mcb m{0};
  bool corrupt = false;
  if (!FindBlock(segment, &m, &corrupt)) {
    res.error = corrupt ? kErrMcbDestroyed : kErrInvalidBlock;
    return res;
  }
  if (paragraphs > m.Size()) {
    if (!MergeFreeFollowers(m)) {
      res.error = kErrMcbDestroyed;
      return res;
    }
    // A merged free tail is split off again below, so a failed grow leaves
    // the chain as it was apart from joined free neighbours.
    if (paragraphs > m.Size()) {
      res.error = kErrNoMemory;
      res.largest = m.Size();
      return res;
    }
  }
  Split(m, paragraphs);
  res.segment = segment;
  return res;
}

void FreeOwnedBy(uint16_t owner, uint16_t except) {
  if (!ChainValid()) return;
  Mcb m{kFirstMcbSegment};
  for (;;) {
    if (m.Owner() == owner && uint16_t(m.seg + 1) != except) m.SetOwner(kOwnerFree);
    if (m.Last()) break;
    m = Mcb{m.Next()};
  }
}

void SetBlockOwner(uint16_t segment, uint16_t owner) { Poke16(FarPtr(uint16_t(segment - 1), 1), owner); }

void SetBlockName(uint16_t segment, const char* name) {
  uint8_t* b = RealAt(FarPtr(uint16_t(segment - 1), 8), 8);
  std::memset(b, 0, 8);
  for (int i = 0; i < 8 && name[i] && name[i] != '.'; ++i) b[i] = uint8_t(name[i]);
}

uint16_t BlockSize(uint16_t segment) { return Peek16(FarPtr(uint16_t(segment - 1), 3)); }

bool IsLiveBlock(uint16_t segment) {
  Mcb m{0};
  bool corrupt = false;
  return FindBlock(segment, &m, &corrupt) && m.Owner() != kOwnerFree;
}


// INT 21h functions, called through the dispatch table (int21_table.cpp).
void Fn48Allocate(Regs& r) {
  MemResult res = Allocate(r.bx, State().currentPsp);
  if (res.error) {
    Fail(r, res.error);
    r.bx = res.largest;
    return;
  }
  r.ax = res.segment;
  Succeed(r);
}
void Fn49Free(Regs& r) {
  uint16_t err = Free(r.es);
  if (err) return Fail(r, err);
  Succeed(r);
}
void Fn4AResize(Regs& r) {
  MemResult res = Resize(r.es, r.bx);
  if (res.error) {
    Fail(r, res.error);
    if (res.error == kErrNoMemory) r.bx = res.largest;
    return;
  }
  Succeed(r);
}


}  // namespace hub::pc::dos
