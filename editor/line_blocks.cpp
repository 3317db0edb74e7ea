#include "editor/line_blocks.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "editor/text_buffer.h"

namespace hub::typist {
namespace {

constexpr size_t kBlockBytes = size_t(256) << 10;
// A longer text gets an allocation of its own, so a block never ends in a
// large unused tail.
constexpr int32_t kLargestText = 4096;

// Lies at the start of its block's bytes.
struct Block {
  uintptr_t end = 0;       // one past the block's last byte
  char* records = nullptr;  // the next record, rising
  char* texts = nullptr;    // the last text taken, falling
  int64_t live = 0;         // records in use
};
static_assert(sizeof(Block) % alignof(TextLine) == 0);
static_assert(sizeof(TextLine) % alignof(TextLine) == 0);

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

std::vector<Block*> gBlocks;  // by address
Block* gFilling = nullptr;    // the block new lines are taken from
Block* gLastFound = nullptr;  // lines are mostly freed in the order they lie in

char* FirstRecord(Block* b) { return reinterpret_cast<char*>(b) + sizeof(Block); }

void Rewind(Block* b) {
  b->records = FirstRecord(b);
  b->texts = reinterpret_cast<char*>(b->end);
}

void StartBlock() {
  Block* b = new (::operator new(kBlockBytes)) Block;
  b->end = Address(b) + kBlockBytes;
  Rewind(b);
  gBlocks.insert(std::upper_bound(gBlocks.begin(), gBlocks.end(), b,
                                  [](const Block* x, const Block* y) { return Address(x) < Address(y); }),
                 b);
  gFilling = b;
}

bool Holds(const Block* b, uintptr_t a) { return a >= Address(b) && a < b->end; }

// The block p points into; null when none.
Block* Find(const void* p) {
  const uintptr_t a = Address(p);
  if (gLastFound && Holds(gLastFound, a)) return gLastFound;
  auto it = std::upper_bound(gBlocks.begin(), gBlocks.end(), a,
                             [](uintptr_t x, const Block* b) { return x < Address(b); });
  if (it == gBlocks.begin() || !Holds(*--it, a)) return nullptr;
  gLastFound = *it;
  return gLastFound;
}

}  // namespace

LineRoom TakeLineRoom(int32_t n) {
  LineRoom room;
  if (n < 0 || n > kLargestText) return room;
  const size_t need = sizeof(TextLine) + size_t(n);
  if (!gFilling || size_t(gFilling->texts - gFilling->records) < need) StartBlock();
  room.record = gFilling->records;
  gFilling->records += sizeof(TextLine);
  if (n > 0) {
    gFilling->texts -= n;
    room.text = gFilling->texts;
  }
  ++gFilling->live;
  return room;
}

bool InLineBlock(const void* p) { return p && Find(p); }

bool GiveBackLineRoom(void* record) {
  Block* b = Find(record);
  if (!b) return false;
  if (--b->live > 0) return true;
  if (b == gFilling) {
    Rewind(b);
  } else {
    gBlocks.erase(std::lower_bound(gBlocks.begin(), gBlocks.end(), b,
                                   [](const Block* x, const Block* y) { return Address(x) < Address(y); }));
    if (gLastFound == b) gLastFound = nullptr;
    b->~Block();
    ::operator delete(b);
  }
  return true;
}

}  // namespace hub::typist
