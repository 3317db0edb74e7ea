#include "editor/line_blocks.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "editor/text_buffer.h"

#if defined(__SANITIZE_ADDRESS__)
#define HUB_LINE_BLOCKS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HUB_LINE_BLOCKS_ASAN 1
#endif
#endif
#if defined(HUB_LINE_BLOCKS_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace hub::typist {
namespace {

constexpr size_t kBlockBytes = size_t(256) << 10;
// A longer text gets an allocation of its own, so a block never ends in a
// large unused tail.
constexpr int32_t kLargestText = 4096;

#if defined(HUB_LINE_BLOCKS_ASAN)
// Texts start on the sanitizer's 8-byte granules, 16 poisoned bytes apart.
constexpr uintptr_t kTextAlign = 8;
constexpr size_t kTextGap = 16;
void Poison(const void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(const void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
constexpr uintptr_t kTextAlign = 1;
constexpr size_t kTextGap = 0;
void Poison(const void*, size_t) {}
void Unpoison(const void*, size_t) {}
#endif

// Lies at the start of its block's bytes.
struct Block {
  uintptr_t end = 0;        // one past the block's last byte
  char* records = nullptr;  // the next record, rising
  char* texts = nullptr;    // the last text taken, falling
  int64_t live = 0;         // records in use
};
static_assert(sizeof(Block) % alignof(TextLine) == 0);
static_assert(sizeof(TextLine) % alignof(TextLine) == 0);

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
bool Before(const void* x, const void* y) { return Address(x) < Address(y); }

std::vector<Block*> gBlocks;  // by address
Block* gFilling = nullptr;    // the block new lines are taken from
Block* gLastFound = nullptr;  // lines are mostly freed in the order they lie in

char* FirstRecord(Block* b) { return reinterpret_cast<char*>(b) + sizeof(Block); }

void Rewind(Block* b) {
  b->records = FirstRecord(b);
  b->texts = reinterpret_cast<char*>(b->end);
  Poison(b->records, size_t(b->texts - b->records));
}

void StartBlock() {
  Block* b = new (::operator new(kBlockBytes)) Block;
  b->end = Address(b) + kBlockBytes;
  Rewind(b);
  gBlocks.insert(std::upper_bound(gBlocks.begin(), gBlocks.end(), b, Before), b);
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
  const size_t need = sizeof(TextLine) + size_t(n) + kTextGap + kTextAlign;
  if (!gFilling || size_t(gFilling->texts - gFilling->records) < need) StartBlock();
  room.record = gFilling->records;
  gFilling->records += sizeof(TextLine);
  Unpoison(room.record, sizeof(TextLine));
  if (n > 0) {
    const uintptr_t text = (Address(gFilling->texts) - kTextGap - size_t(n)) & ~(kTextAlign - 1);
    gFilling->texts -= Address(gFilling->texts) - text;
    room.text = gFilling->texts;
    Unpoison(room.text, size_t(n));
  }
  ++gFilling->live;
  return room;
}

bool InLineBlock(const void* p) { return p && Find(p); }

bool GiveBackLineRoom(void* record, const char* text, int32_t n) {
  Block* b = Find(record);
  if (!b) return false;
  Poison(record, sizeof(TextLine));
  if (text && n > 0 && Find(text) == b) Poison(text, size_t(n));
  if (--b->live > 0) return true;
  if (b == gFilling) {
    Rewind(b);
  } else {
    gBlocks.erase(std::lower_bound(gBlocks.begin(), gBlocks.end(), b, Before));
    if (gLastFound == b) gLastFound = nullptr;
    Unpoison(b, kBlockBytes);
    b->~Block();
    ::operator delete(b);
  }
  return true;
}

}  // namespace hub::typist
