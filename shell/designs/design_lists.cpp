/*
 * Keeps the design list and the file list of the current design, each as a table of far pointers
 * to 65-byte records taken from Heap blocks. A load frees the old records, reads the stored list
 * file, merges it with a directory scan and sorts the result if anything was added or dropped. The
 * tables, counts and shown texts live in one machine-memory area, and the rest of the state is in
 * g. InitDesignLists has to run first, because it sets the limits and offsets that the other calls
 * use. Indexes given to callers are 1-based, with 0 for not found.
 */
#include "shell/designs/design_lists.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "lib/heaps.h"
#include "lib/record_fields.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/directory_scan.h"
#include "shell/designs/file_copy.h"
#include "ui/driver_slots.h"

namespace hub::shell {

namespace {

constexpr uint16_t kTextSize = 32;  // each shown text: a count and up to 31 characters

// The module's machine-memory area: both pointer tables and counts and the
// four shown texts, taken from the Heap once.
constexpr uint16_t kDesignTableAt = 0;
// A table entry is a 4-byte far pointer and a count is a 2-byte word, which gives the steps
// between these offsets. A new field has to be added to this chain so that kAreaSize still covers
// everything.
constexpr uint16_t kDesignCountAt = kDesignTableAt + 4 * kMaxDesigns;
constexpr uint16_t kFileTableAt = kDesignCountAt + 2;
constexpr uint16_t kFileCountAt = kFileTableAt + 4 * kMaxFiles;
constexpr uint16_t kTextsAt = kFileCountAt + 2;
constexpr uint16_t kAreaSize = kTextsAt + 4 * kTextSize;

// One Heap block, handed out from the front: next is where the next record goes and free the bytes
// left behind it. start is kept because the block is released as a whole; single records are never
// given back.
struct PoolSlot {
  FarPtr start = lib::kNilPtr;
  FarPtr next = lib::kNilPtr;
  uint16_t free = 0;
};

// slots has room for the file list's number of blocks in both lists; slotLimit is what holds the
// design list to its own number.
struct List {
  uint16_t limit = 0;       // records
  uint16_t slotLimit = 0;   // pool blocks
  uint16_t tableAt = 0, countAt = 0;
  PoolSlot slots[kFilePoolSlots];
  uint16_t slotCount = 0;
  bool changed = false;
  // Stays set until Free, so a full pool fails at once and its message is not repeated.
  bool exhausted = false;  // the pool is full: the list grows no further
};

struct State {
  int initCount = 0;
  FarPtr area = lib::kNilPtr;
  List designs, files;
  std::string design;        // current design name
  std::string selectedFile;  // 12 characters at most
  // Both are 1-based positions in their tables, 0 when the name is not in the list; they go stale
  // whenever the table is reordered.
  uint16_t currentDesign = 0, selectedIndex = 0;
  uint32_t totalSize = 0;
  uint16_t newestDate = 0, newestTime = 0;
} g;

List& Of(ListKind kind) { return kind == ListKind::Designs ? g.designs : g.files; }

FarPtr Area() {
  // Taken at the first use, so the Heap must be initialised by then. Zero filling makes both
  // counts 0 and the four texts empty.
  if (lib::IsNil(g.area)) {
    uint8_t status = 0;
    g.area = lib::HeapAllocate(kAreaSize, status);
    std::memset(pc::RealAt(g.area, kAreaSize), 0, kAreaSize);
  }
  return g.area;
}

FarPtr Table(const List& l) { return Area() + l.tableAt; }
uint16_t Count(const List& l) { return pc::Peek16(Area() + l.countAt); }
void SetCount(const List& l, uint16_t n) { pc::Poke16(Area() + l.countAt, n); }

FarPtr RecordPtr(FarPtr table, uint16_t index0) { return pc::PeekFar(table + 4 * index0); }
DesignListRecord& Rec(FarPtr p) { return lib::RecordAt<DesignListRecord>(p); }

// The name ends at the first blank or NUL, or at the width if neither comes sooner. A line "PUMP"
// padded with blanks before its description gives "PUMP". Characters beyond shown are ignored, so
// a cut line can give a shorter name.
std::string Name(const DesignListRecord& r, uint8_t width) {
  const size_t n = std::min<size_t>({r.shown, width, sizeof r.line});
  std::string s(r.line, n);
  const size_t blank = s.find(' ');
  if (blank != std::string::npos) s.resize(blank);
  const size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return s;
}

int CompareNames(std::string_view a, std::string_view b) {
  a = a.substr(0, 12);
  b = b.substr(0, 12);
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void SetText(ListText which, std::string_view text) {
  const FarPtr p = ListTextPtr(which);
  const size_t n = std::min<size_t>(text.size(), kTextSize - 1);
  pc::Poke8(p, uint8_t(n));
  pc::CopyToReal(p + 1, text.data(), n);
}

// A block for the pool; the message and NIL when the pool's slots are used up
// or the Heap has no room for another block.
bool TakeBlock(List& l) {
  // Both limits count: the pool's own number of slots and the room left in the Heap. Only the file
  // list reports running out; the design list just stops growing.
  if (l.slotCount >= l.slotLimit || !lib::HeapAvailable(kPoolBlockSize)) {
    if (!l.exhausted && &l == &g.files) {
      ui::slots::Call(lib::DriverSlot::CloseGraphics);
      lib::WriteConsoleString("Files list memory consumed\r\n");
    }
    l.exhausted = true;
    return false;
  }
  uint8_t status = 0;
  PoolSlot& s = l.slots[l.slotCount++];
  s.start = lib::HeapAllocate(kPoolBlockSize, status);
  s.next = s.start;
  s.free = kPoolBlockSize;
  return true;
}

FarPtr NewRecord(List& l) {
  if (l.exhausted) return lib::kNilPtr;
  // A remainder smaller than one record is left unused, so a record never crosses from one block
  // into the next.
  if (l.slotCount == 0 || l.slots[l.slotCount - 1].free < kListRecordSize) {
    if (!TakeBlock(l)) return lib::kNilPtr;
  }
  PoolSlot& s = l.slots[l.slotCount - 1];
  const FarPtr r = s.next;
  s.next = s.next + kListRecordSize;
  s.free = uint16_t(s.free - kListRecordSize);
  // Heap memory may hold old bytes, and whole records are written to disk, so the record is
  // cleared before use.
  std::memset(pc::RealAt(r, kListRecordSize), 0, kListRecordSize);
  return r;
}

void Free(List& l) {
  for (uint16_t i = 0; i < l.slotCount; ++i) {
    uint8_t status = 0;
    if (!lib::IsNil(l.slots[i].start)) lib::HeapFree(l.slots[i].start, status);
    // Resetting the slot drops its pointers into the released block. Record pointers obtained
    // before this call must not be used afterwards.
    l.slots[i] = PoolSlot{};
  }
  l.slotCount = 0;
  l.exhausted = false;
  SetCount(l, 0);
}

// Appends a record pointer; false when the list or its pool is full.
bool Append(List& l, std::string_view line, uint8_t seen) {
  const uint16_t n = Count(l);
  // The limit is tested before a record is taken, so a full table does not use up pool space.
  if (n >= l.limit) return false;
  const FarPtr p = NewRecord(l);
  if (lib::IsNil(p)) return false;
  DesignListRecord& r = Rec(p);
  const size_t len = std::min<size_t>(line.size(), kLineMax);
  r.shown = uint8_t(len);
  std::memcpy(r.line, line.data(), len);
  // A nonzero full both keeps the length for restoring a cut line and marks the record as seen,
  // which saves it from DropVanished.
  r.full = seen ? uint8_t(len) : 0;
  // The pointer is stored before the count is raised, so the count covers only filled entries.
  pc::PokeFar(Table(l) + 4 * n, p);
  SetCount(l, uint16_t(n + 1));
  return true;
}

// The stored records of a list file, each shown length at most 62, seen
// marks 0; at most the list's limit, whole records only.
void ReadStored(List& l, std::string_view path) {
  lib::FileRecord f;
  lib::OpenFile(f, path, 0);
  // A list file that cannot be opened leaves the list empty, and the merge then fills it from the
  // directory.
  if (f.result) return;
  pc::Scratch buffer(kListRecordSize);
  while (Count(l) < l.limit) {
    const uint16_t got = lib::ReadFile(f, buffer.ptr(), kListRecordSize);
    // An incomplete record at the end is ignored: a file of 200 bytes gives three records, and the
    // last 5 bytes are not used.
    if (f.result || got < kListRecordSize) break;
    const FarPtr p = NewRecord(l);
    if (lib::IsNil(p)) break;
    pc::CopyFromReal(pc::RealAt(p, kListRecordSize), buffer.ptr(), kListRecordSize);
    DesignListRecord& r = Rec(p);
    r.shown = std::min(r.shown, kStoredLineMax);
    // Whatever the file held here is cleared, so that only the scan can mark the record as seen.
    r.full = 0;
    const uint16_t n = Count(l);
    pc::PokeFar(Table(l) + 4 * n, p);
    SetCount(l, uint16_t(n + 1));
  }
  lib::CloseFile(f);
}

// Puts the project directory in front of the parts. The lengths are added up first, and a path
// that is too long gives an empty string with *fits false, never a shortened path.
std::string ProjectPath(std::initializer_list<std::string_view> rest, bool* fits) {
  std::string out;
  std::vector<std::string_view> parts{lib::ProjectDirectory()};
  parts.insert(parts.end(), rest.begin(), rest.end());
  size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  *fits = n <= kMaxPathLength;
  if (*fits)
    for (std::string_view p : parts) out += p;
  return out;
}

bool DesignListPath(std::string& path) {
  bool fits = false;
  path = ProjectPath({"DESIGNS.LST"}, &fits);
  return fits;
}
bool FileListPath(std::string& path) {
  bool fits = false;
  path = ProjectPath({g.design, "\\FILES.LST"}, &fits);
  return fits;
}

void ChangeToDesign() {
  bool fits = false;
  const std::string dir = ProjectPath({g.design}, &fits);
  if (fits) pc::DosChangeDirectory(DirectoryForChange(dir));
}

void LastModifiedText() {
  if (g.newestDate && g.newestTime) {
    std::string t = DateText(g.newestDate);
    t += ' ';
    t += TimeText(g.newestTime);
    SetText(ListText::LastModified, t);
  }
}

// Merges a directory scan into the stored list of l; result as for the readers.
template <class OnEntry>
bool Merge(List& l, std::string_view pattern, uint8_t attributes, uint8_t width, OnEntry onEntry) {
  const FarPtr table = Table(l);
  uint16_t stored = Count(l);
  // FindInList halves the table, so it needs sorted records.
  SortList(table, stored);  // a hand-edited list may be out of order
  std::vector<FoundEntry> found;
  ScanDirectory(pattern, attributes, found);
  bool added = false;
  for (const FoundEntry& e : found) {
    if (!onEntry(e)) continue;
    // Only the first stored records are searched. Names appended during this loop lie behind them
    // in scan order and would break the halving.
    const uint16_t at = FindInList(e.name, table, stored, width);
    if (at) {
      DesignListRecord& r = Rec(RecordPtr(table, uint16_t(at - 1)));
      // Marks the record as seen and notes its full length. The name matched was not empty, so
      // shown is at least 1 and the mark cannot be 0.
      r.full = r.shown;
      continue;
    }
    if (Append(l, e.name, 1)) added = true;
  }
  uint16_t count = Count(l);
  // Runs after the whole scan, when a record still at 0 stands for a name no longer in the
  // directory. Stored records keep their descriptions as long as the name is found.
  const bool dropped = DropVanished(count, table);
  SetCount(l, count);
  return dropped || added;
}

}  // namespace

ListRedrawProcedure ListRedrawHook = nullptr;

void InitDesignLists() {
  // A second initialisation would clear the lists while their blocks were still allocated.
  if (g.initCount++ > 0) return;
  lib::InitHeap();
  g.designs = List{};
  g.designs.limit = kMaxDesigns;
  g.designs.slotLimit = kDesignPoolSlots;
  g.designs.tableAt = kDesignTableAt;
  g.designs.countAt = kDesignCountAt;
  g.files = List{};
  g.files.limit = kMaxFiles;
  g.files.slotLimit = kFilePoolSlots;
  g.files.tableAt = kFileTableAt;
  g.files.countAt = kFileCountAt;
  g.area = lib::kNilPtr;
}

void SetListDesignName(std::string_view name) { g.design = std::string(name.substr(0, 8)); }
std::string ListDesignName() { return g.design; }

bool ReadDesignList() {
  List& l = g.designs;
  std::string path;
  if (DesignListPath(path)) ReadStored(l, path);
  bool fits = false;
  // In DOS "*." matches names without an extension. The filter then keeps directories only and
  // drops the "." and ".." entries.
  const std::string pattern = ProjectPath({"*."}, &fits);
  const bool result = Merge(l, fits ? pattern : "", kAttrDirectory, kDesignNameWidth, [](const FoundEntry& e) {
    return e.IsDirectory() && !e.name.empty() && e.name[0] != '.';
  });
  FindCurrentDesign();
  // Without additions or removals the table is still in the order Merge gave it. Otherwise sorting
  // moves records, so the current design's index has to be found again.
  if (result) {
    SortList(Table(l), Count(l));
    FindCurrentDesign();
  }
  return result;
}

bool ReadFileList() {
  List& l = g.files;
  g.totalSize = 0;
  g.newestDate = 0;
  g.newestTime = 0;
  std::string path;
  if (FileListPath(path)) ReadStored(l, path);
  bool fits = false;
  const std::string pattern = ProjectPath({g.design, "\\*.*"}, &fits);
  const bool result = Merge(l, fits ? pattern : "", 0, kFileNameWidth, [](const FoundEntry& e) {
    if (e.IsDirectory()) return false;
    // The total includes files that the next test keeps out of the list.
    g.totalSize += e.size;
    if (e.name.empty() || e.name[0] == '.') return false;
    // Packed DOS dates put the year in the highest bits, then month and day, so comparing the
    // numbers compares the dates; the time decides only between files of the same date.
    if (e.date > g.newestDate) {
      g.newestDate = e.date;
      g.newestTime = e.time;
    } else if (e.date == g.newestDate && e.time > g.newestTime) {
      g.newestTime = e.time;
    }
    return true;
  });
  FindSelectedFile();
  if (result) {
    SortList(Table(l), Count(l));
    FindSelectedFile();
  }
  return result;
}

bool LoadDesignList(bool redraw) {
  FreeDesignList();
  TakeBlock(g.designs);
  const bool result = ReadDesignList();
  // A difference between the stored list and the directory means the list file is out of date.
  g.designs.changed = result;
  ChangeToDesign();
  LastModifiedText();
  if (redraw) {
    // This cuts the lines of both lists, not just the one loaded. Cutting comes after the merge,
    // which takes the full length from shown.
    CutListLines(kDesignViewWidth);
    if (ListRedrawHook) ListRedrawHook(ListKind::Designs);
  }
  return result;
}

bool LoadFileList(bool redraw) {
  FreeFileList();
  TakeBlock(g.files);
  const bool result = ReadFileList();
  // ReadFileList has set the total and the newest date by now, so the texts below must follow it.
  g.files.changed = result;
  LastModifiedText();
  ChangeToDesign();
  SetText(ListText::TotalSize, std::to_string(g.totalSize));
  if (redraw) {
    CutListLines(kDesignViewWidth);
    if (ListRedrawHook) ListRedrawHook(ListKind::Files);
  }
  return result;
}

namespace {

void Save(List& l, const std::string& path) {
  // The new list goes beside the old one and replaces it only when complete.
  const std::string temp = BesideFileName(path);
  if (temp.empty()) return;
  lib::FileRecord f;
  lib::CreateFile(f, temp);
  if (f.result) return;
  const FarPtr table = Table(l);
  const uint16_t n = Count(l);
  for (uint16_t i = 0; i < n; ++i) {
    const FarPtr p = RecordPtr(table, i);
    DesignListRecord& r = Rec(p);
    // Undoes a display cut before writing. A line of 8 characters or fewer is shorter than the
    // narrowest view, 9, so its shown length is still right.
    if (r.full > 8) r.shown = r.full;
    lib::WriteFile(f, p, kListRecordSize);
    if (f.result) {
      // The code is copied first because CloseFile reports through the same field.
      const uint8_t code = f.result;
      lib::CloseFile(f);
      lib::FileRecord d;
      lib::DeleteFile(temp, d);
      lib::ExitOnError(code);
      return;
    }
  }
  lib::CloseFile(f);
  // Closing can fail too, so the new list counts as complete only after this test; until then the
  // old one is untouched.
  if (f.result) {
    const uint8_t code = f.result;
    lib::FileRecord d;
    lib::DeleteFile(temp, d);
    lib::ExitOnError(code);
    return;
  }
  lib::FileRecord d;
  // The old list has to go first, because a DOS rename does not replace an existing file.
  lib::DeleteFile(path, d);
  uint8_t result = 0;
  lib::RenameFile(temp, path, result);
  // An old list that cannot be replaced stays; the new one is not left beside it.
  if (result != 0) lib::DeleteFile(temp, d);
  l.changed = false;
}

}  // namespace

void SaveDesignList() {
  std::string path;
  if (DesignListPath(path)) Save(g.designs, path);
}

void SaveFileList() {
  std::string path;
  if (FileListPath(path)) Save(g.files, path);
}

void FreeDesignList() { Free(g.designs); }
void FreeFileList() { Free(g.files); }

FarPtr NewListRecord(ListKind kind) { return NewRecord(Of(kind)); }
bool AddListLine(ListKind kind, std::string_view line) { return Append(Of(kind), line, 1); }

// Halves the range between lo and hi until the name matches or the middle no longer moves. With
// three records and a key behind them all, the middle goes 1, 2, 2 and the repeat ends the search
// with 0. A match at table entry 1 returns 2. The list must be in SortList's order.
uint16_t FindInList(std::string_view key, FarPtr list, uint16_t count, uint8_t width) {
  if (count == 0) return 0;
  key = key.substr(0, width);
  uint16_t lo = 0, hi = count;
  for (;;) {
    const uint16_t mid = uint16_t((lo + hi) / 2);
    const int c = CompareNames(key, Name(Rec(RecordPtr(list, mid)), width));
    if (c == 0) return uint16_t(mid + 1);
    const uint16_t prevLo = lo, prevHi = hi;
    if (c < 0)
      hi = mid;
    else
      lo = mid;
    if (mid == prevLo || mid == prevHi) return 0;
  }
}

// Closes the gaps in place. kept never passes i, so no pointer is overwritten before it has been
// read. With five records of which the second is unseen, the count becomes 4 and the order stays.
// The dropped record's memory remains in its block until the list is freed.
bool DropVanished(uint16_t& count, FarPtr list) {
  uint16_t kept = 0;
  for (uint16_t i = 0; i < count; ++i) {
    const FarPtr p = RecordPtr(list, i);
    if (Rec(p).full == 0) continue;
    pc::PokeFar(list + 4 * kept, p);
    ++kept;
  }
  const bool removed = kept != count;
  count = kept;
  return removed;
}

namespace {

int CompareLines(FarPtr a, FarPtr b) {
  // NUL-terminated texts of at most 127 characters.
  const DesignListRecord& ra = Rec(a);
  // Whole lines are compared, descriptions included. A blank sorts before the printable characters
  // of a name, so "AB" with a description still comes before "ABC", the order FindInList relies
  // on.
  const DesignListRecord& rb = Rec(b);
  const std::string sa(ra.line, strnlen(ra.line, sizeof ra.line));
  const std::string sb(rb.line, strnlen(rb.line, sizeof rb.line));
  const int c = sa.compare(sb);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void QuickSort(FarPtr list, int lo, int hi) {
  while (lo < hi) {
    // The pivot is the record's own address, not a table position, so it stays valid while table
    // entries are exchanged.
    const FarPtr pivot = RecordPtr(list, uint16_t((lo + hi) / 2));
    // Signed, because j can reach -1 when the part starts at 0; the part is then empty and ends at
    // once.
    int i = lo, j = hi;
    while (i <= j) {
      while (CompareLines(RecordPtr(list, uint16_t(i)), pivot) < 0) ++i;
      while (CompareLines(RecordPtr(list, uint16_t(j)), pivot) > 0) --j;
      if (i <= j) {
        const FarPtr a = RecordPtr(list, uint16_t(i)), b = RecordPtr(list, uint16_t(j));
        pc::PokeFar(list + 4 * i, b);
        pc::PokeFar(list + 4 * j, a);
        ++i;
        --j;
      }
    }
    // The smaller part recursively, the larger one in the loop.
    if (j - lo < hi - i) {
      // Recursing into the smaller part at most halves the size each time, which keeps the stack
      // shallow even for a full list.
      QuickSort(list, lo, j);
      lo = i;
    } else {
      QuickSort(list, i, hi);
      hi = j;
    }
  }
}

}  // namespace

void SortList(FarPtr list, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    DesignListRecord& r = Rec(RecordPtr(list, i));
    // Leaves room for the NUL: with 62 characters it goes into line[62], the last byte of the
    // text. The NUL also keeps leftover bytes behind the line out of the comparison.
    if (r.shown > kStoredLineMax) r.shown = kStoredLineMax;
    r.line[r.shown] = '\0';
  }
  if (count > 1) QuickSort(list, 0, count - 1);
}

void FindCurrentDesign() {
  g.currentDesign = 0;
  const List& l = g.designs;
  const uint16_t n = Count(l);
  // Goes through the records one by one, so it also works before the table is sorted, when new
  // names are still at the end.
  for (uint16_t i = 0; i < n; ++i) {
    if (Name(Rec(RecordPtr(Table(l), i)), kDesignNameWidth) == g.design) {
      g.currentDesign = uint16_t(i + 1);
      return;
    }
  }
}

void FindSelectedFile() {
  g.selectedIndex = 0;
  if (g.selectedFile.empty()) return;
  const List& l = g.files;
  const uint16_t n = Count(l);
  for (uint16_t i = 0; i < n; ++i) {
    if (Name(Rec(RecordPtr(Table(l), i)), kFileNameWidth) != g.selectedFile) continue;
    g.selectedIndex = uint16_t(i + 1);
    bool fits = false;
    const std::string path = ProjectPath({g.design, "\\", g.selectedFile}, &fits);
    std::vector<FoundEntry> found;
    // The date and size come from a new scan of this one file, since the list records hold
    // neither. If the scan finds nothing, both texts keep their old values.
    if (fits && ScanDirectory(path, 0, found) == 0 && !found.empty()) {
      std::string t = DateText(found[0].date);
      t += ' ';
      t += TimeText(found[0].time);
      SetText(ListText::FileDate, t);
      SetText(ListText::FileSize, std::to_string(found[0].size));
    }
    return;
  }
}

void CutListLines(uint8_t width) {
  for (List* l : {&g.designs, &g.files}) {
    const uint16_t n = Count(*l);
    for (uint16_t i = 0; i < n; ++i) {
      DesignListRecord& r = Rec(RecordPtr(Table(*l), i));
      // This only shortens: after a cut to 9 a cut to 27 changes nothing, so FullListLines has to
      // come first when a wider view follows a narrow one.
      r.shown = std::min(r.shown, width);
    }
  }
}

void FullListLines() {
  for (List* l : {&g.designs, &g.files}) {
    const uint16_t n = Count(*l);
    for (uint16_t i = 0; i < n; ++i) {
      DesignListRecord& r = Rec(RecordPtr(Table(*l), i));
      // Needs records that a merge or Append has marked, because a full of 0 would show an empty
      // line.
      r.shown = r.full;
    }
  }
}

FarPtr ListItems(ListKind kind) { return Table(Of(kind)); }
FarPtr ListCountPtr(ListKind kind) { return Area() + Of(kind).countAt; }
uint16_t ListCount(ListKind kind) { return Count(Of(kind)); }
// The index runs from 1 to the count and is not checked. The not-found result 0 must not be
// passed, as it would wrap to 65535.
DesignListRecord& ListRecord(ListKind kind, uint16_t index) {
  return Rec(RecordPtr(Table(Of(kind)), uint16_t(index - 1)));
}
std::string ListLine(ListKind kind, uint16_t index) {
  const DesignListRecord& r = ListRecord(kind, index);
  return std::string(r.line, std::min<size_t>(r.shown, sizeof r.line));
}
bool ListChanged(ListKind kind) { return Of(kind).changed; }
void SetListChanged(ListKind kind, bool changed) { Of(kind).changed = changed; }
uint16_t CurrentDesignIndex() { return g.currentDesign; }
uint16_t SelectedFileIndex() { return g.selectedIndex; }
void SetSelectedFileName(std::string_view name) {
  // A line's first 12 characters pad a described file's name with blanks;
  // the name is what the lookups compare.
  name = name.substr(0, 12);
  g.selectedFile = std::string(name.substr(0, name.find(' ')));
}
uint32_t DesignTotalSize() { return g.totalSize; }
uint16_t NewestFileDate() { return g.newestDate; }
uint16_t NewestFileTime() { return g.newestTime; }

// Each text has a fixed place 32 bytes after the one before, so the pointer stays the same while
// the text changes.
FarPtr ListTextPtr(ListText which) { return Area() + kTextsAt + kTextSize * uint16_t(which); }
std::string ListTextValue(ListText which) {
  const FarPtr p = ListTextPtr(which);
  std::string s(pc::Peek8(p), '\0');
  pc::CopyFromReal(s.data(), p + 1, s.size());
  return s;
}

namespace {
std::string TwoDigits(unsigned v) {
  // Only the last two digits are kept: 7 gives "07" and 105 gives "05".
  std::string s(2, '0');
  s[0] = char('0' + v / 10 % 10);
  s[1] = char('0' + v % 10);
  return s;
}
}  // namespace

std::string DateText(uint16_t dosDate) {
  std::string s = TwoDigits((dosDate >> 5) & 0x0F);
  s += '-';
  s += TwoDigits(dosDate & 0x1F);
  s += '-';
  // The year is counted from 1980: 0x1A8F holds year 13, month 4 and day 15 and gives "04-15-93".
  // From 2000 on the sum passes 99 and TwoDigits drops the hundred.
  s += TwoDigits(((dosDate >> 9) & 0x7F) + 80);
  return s;
}

std::string TimeText(uint16_t dosTime) {
  // The hour is in the top five bits and the minutes in the next six: 0x74A0 gives "14:37". The
  // low five bits, the seconds in steps of two, are not shown.
  std::string s = TwoDigits(dosTime >> 11);
  s += ':';
  s += TwoDigits((dosTime >> 5) & 0x3F);
  return s;
}

}  // namespace hub::shell
