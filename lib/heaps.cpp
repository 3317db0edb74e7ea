#include "lib/heaps.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "lib/dos_services.h"
#include "lib/exits.h"

namespace hub::lib {
namespace {

// One block of StackHeap or Heap. A spare descriptor has block offset FFFFh.
struct Descriptor {
  FarPtr block = kNilPtr;
  int next = -1;  // next descriptor in address order; -1 ends the list
  uint32_t size = 0;
  bool free = false;
};

struct Messages {
  const char* outOfSpace;
  const char* outOfPointers;
};

// First fit over a fixed descriptor table; every block lies in one segment.
template <int N>
class FirstFitTable {
 public:
  void Clear() {
    for (Descriptor& d : d_) d = Descriptor{};
    head_ = -1;
  }
  // The whole area as one free block, described by the first spare descriptor.
  void Start(FarPtr area, uint32_t size) {
    const int i = Spare();
    d_[i] = Descriptor{area, -1, size, true};
    head_ = i;
  }
  bool Empty() const { return head_ < 0; }
  bool HasFree(uint32_t size) const { return Fit(size) >= 0; }

  // The block's address; a failure reports its message and does not return.
  template <class Fail>
  FarPtr Allocate(uint32_t size, const Messages& m, Fail fail) {
    const int i = Fit(size);
    if (i < 0) {
      fail(m.outOfSpace);
      return kNilPtr;
    }
    Descriptor& found = d_[i];
    if (found.size > size) {
      const int s = Spare();
      if (s < 0) {
        fail(m.outOfPointers);
        return kNilPtr;
      }
      d_[s] = Descriptor{FarPtr(found.block.seg, uint16_t(found.block.off + size)), found.next, found.size - size, true};
      found.next = s;
      found.size = size;
    }
    found.free = false;
    return found.block;
  }

  // False when no descriptor holds the block (nothing happens then).
  bool Free(FarPtr block) {
    int prev = -1;
    int i = head_;
    while (i >= 0 && !(d_[i].block == block)) {
      prev = i;
      i = d_[i].next;
    }
    if (i < 0) return false;
    const int n = d_[i].next;
    if (n >= 0 && d_[n].free && End(i) == d_[n].block.off) {
      d_[i].size += d_[n].size;
      d_[i].next = d_[n].next;
      d_[n] = Descriptor{};
    }
    if (prev >= 0 && d_[prev].free && End(prev) == d_[i].block.off) {
      d_[prev].size += d_[i].size;
      d_[prev].next = d_[i].next;
      d_[i] = Descriptor{};
      i = prev;
    }
    d_[i].free = true;
    return true;
  }

  // The list is one free block of the given size: its address, else NIL.
  FarPtr Whole(uint32_t size) const {
    if (head_ >= 0 && d_[head_].next < 0 && d_[head_].free && d_[head_].size == size) return d_[head_].block;
    return kNilPtr;
  }

 private:
  int Fit(uint32_t size) const {
    for (int i = head_; i >= 0; i = d_[i].next) {
      if (d_[i].free && d_[i].size >= size) return i;
    }
    return -1;
  }
  int Spare() const {
    for (int i = 0; i < N; ++i) {
      if (IsNil(d_[i].block)) return i;
    }
    return -1;
  }
  uint32_t End(int i) const { return uint32_t(d_[i].block.off) + d_[i].size; }

  Descriptor d_[N];
  int head_ = -1;
};

// An error procedure that returned: the program ends all the same.
[[noreturn]] void ReportFatal(const char* text) {
  FatalErrorProc(text);
  RunTimeExit(kExitFatal);
}

[[noreturn]] void ConsoleExit(std::string_view text, uint8_t code) {
  WriteConsoleString(text);
  WriteConsoleString("\r\n");
  RunTimeExit(code);
}

// StackHeap.
constexpr Messages kStackHeapMessages = {"StackHeap ran out of space", "StackHeap ran out of object pointers"};
FirstFitTable<kStackHeapDescriptors> gStackHeap;

// Heap.
constexpr Messages kHeapMessages = {"Heap ran out of space", "Heap ran out of object pointers"};
struct HeapState {
  int initCount = 0;
  HeapBuild build = HeapBuild::Shell;
  FirstFitTable<kHeapDescriptors> table;
};
HeapState gHeap;

uint32_t HeapBlockBytes() {
  switch (gHeap.build) {
    case HeapBuild::EmuClc: return 4095 * 16;
    case HeapBuild::CapClc: return 2048 * 16;
    case HeapBuild::Shell: break;
  }
  return 4096 * 16;
}

[[noreturn]] void HeapFail(const char* text) {
  if (gHeap.build == HeapBuild::Shell) ReportFatal(text);
  ConsoleExit(text, kExitFatalError);
}

void TakeHeapBlock() {
  if (!gHeap.table.Empty()) return;
  uint8_t status = 0;
  const FarPtr block = AllocateDOSMemory(HeapBlockBytes(), status);
  if (IsNil(block)) HeapFail("Heap was unable to allocate DOS data space");
  gHeap.table.Start(block, HeapBlockBytes());
}

// UIHeap.
constexpr uint16_t kUIObjectBytes = 40;
struct UIBlock {
  FarPtr block = kNilPtr;  // offset FFFFh: not yet allocated
  uint16_t size = 0;
  uint16_t used = 0;
};
struct UIHeapState {
  int initCount = 0;
  int current = 1;
  UIBlock levels[kUIHeapLevels][3];
  uint16_t initialObjects = 150;
  uint16_t objectsPerExtraBlock = 20;
};
UIHeapState gUI;

constexpr const char* kUIHeapNoRoom = "UIHeap ran out of space for current UI environment";

}  // namespace

void InitStackHeap(FarPtr region, uint32_t size) {
  InitDOSServices();
  InitExits();
  // Normalised, so that the whole region is reached by offsets of one segment.
  region = FarPtr(uint16_t(region.seg + (region.off >> 4)), uint16_t(region.off & 0x0F));
  gStackHeap.Clear();
  if (uint32_t(region.off) + size > 0x10000) ReportFatal("StackHeap region does not fit in one segment");
  gStackHeap.Start(region, size);
}

FarPtr StackHeapAllocate(uint32_t size, uint8_t& status) {
  status = 0;
  return gStackHeap.Allocate(size, kStackHeapMessages, ReportFatal);
}

void StackHeapFree(FarPtr block, uint8_t& status) {
  status = 0;
  gStackHeap.Free(block);
}

bool StackHeapAvailable(uint32_t size) { return gStackHeap.HasFree(size); }

void SelectHeapBuild(HeapBuild build) { gHeap.build = build; }

void InitHeap() {
  if (gHeap.initCount++ > 0) return;
  InitDOSServices();
  InitExits();
  gHeap.table.Clear();
}

FarPtr HeapAllocate(uint32_t size, uint8_t& status) {
  status = 0;
  TakeHeapBlock();
  return gHeap.table.Allocate(size, kHeapMessages, HeapFail);
}

void HeapFree(FarPtr block, uint8_t& status) {
  status = 0;
  if (!gHeap.table.Free(block)) return;
  // The last block freed: the DOS block goes back, the next allocation takes a fresh one.
  const FarPtr whole = gHeap.table.Whole(HeapBlockBytes());
  if (IsNil(whole)) return;
  uint8_t dosStatus = 0;
  FreeDOSMemory(whole, dosStatus);
  if (dosStatus != 0) HeapFail("Heap was unable to deallocate data space");
  gHeap.table.Clear();
}

bool HeapAvailable(uint32_t size) {
  TakeHeapBlock();
  return gHeap.table.HasFree(size);
}

void InitUIHeap() {
  if (gUI.initCount++ > 0) return;
  InitDOSServices();
  InitExits();
  gUI.current = 1;
  for (UIBlock& b : gUI.levels[1]) b = UIBlock{};
}

FarPtr UIHeapAllocate(uint32_t size, uint8_t& status) {
  status = 0;
  const uint16_t request = uint16_t(size);
  for (int i = 0; i < 3; ++i) {
    UIBlock& b = gUI.levels[gUI.current][i];
    if (IsNil(b.block)) {
      const uint32_t objects = i == 0 ? gUI.initialObjects : gUI.objectsPerExtraBlock;
      const uint16_t bytes = uint16_t(std::min<uint32_t>(objects * kUIObjectBytes, 0xFFFF));
      uint8_t dosStatus = 0;
      const FarPtr block = AllocateDOSMemory(std::max(bytes, request), dosStatus);
      if (IsNil(block)) ConsoleExit("UIHeap system memory allocation failed", kExitUiMemory);
      b = UIBlock{block, std::max(bytes, request), 0};
    }
    if (b.size - b.used >= request) {
      const FarPtr at(b.block.seg, uint16_t(b.block.off + b.used));
      b.used = uint16_t(b.used + request);
      return at;
    }
  }
  ConsoleExit(kUIHeapNoRoom, kExitUiMemory);
}

void UIHeapFree(FarPtr, uint8_t& status) { status = 0; }

void PushUIHeapLevel() {
  // The table ends at level 7: one more would overrun it.
  if (gUI.current >= kUIHeapLevels - 1) ConsoleExit(kUIHeapNoRoom, kExitUiMemory);
  ++gUI.current;
  for (UIBlock& b : gUI.levels[gUI.current]) b = UIBlock{};
}

void PopUIHeapLevel() {
  if (gUI.current == 0) return;
  for (UIBlock& b : gUI.levels[gUI.current]) {
    if (!IsNil(b.block)) {
      uint8_t status = 0;
      FreeDOSMemory(b.block, status);
    }
    b = UIBlock{};
  }
  --gUI.current;
}

void SetUIHeapObjectCounts(uint16_t initialObjects, uint16_t objectsPerExtraBlock) {
  gUI.initialObjects = initialObjects;
  gUI.objectsPerExtraBlock = objectsPerExtraBlock;
}

}  // namespace hub::lib
