// Find first (4Eh) and find next (4Fh). Entries come in the host listing's
// order ("." and ".." first, then by name), so runs are repeatable. The DTA's
// reserved bytes name the search slot; the slot keeps the directory, pattern,
// attribute mask and the name returned last, and find next resumes after that
// name, so deleting the entry just found skips nothing.
//
// DTA: 00h drive + 1, 01h pattern (11), 0Ch attribute mask, 0Dh slot (word),
// 0Fh search id (dword), 15h attributes, 16h time, 18h date, 1Ah size,
// 1Eh name (13, NUL-padded).
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/dos/dos_critical.h"
#include "platform/dos/dos_file_state.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/file_time.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {
namespace {

constexpr size_t kDtaSize = 43;
constexpr uint16_t kNoSlot = 0xFFFF;

// A listing read by this process for a search, so that find next does not
// read the whole directory again. Only a cache: a search continued by another
// process reads the listing afresh, and each entry is looked at again before
// it is returned.
struct CachedListing {
  uint32_t id = 0;
  std::vector<HostEntry> entries;
};

std::array<CachedListing, kFindSearches>& Cache() {
  static std::array<CachedListing, kFindSearches> cache;
  return cache;
}

int Rank(const Name11& n) {
  if (n == kDotName) return 0;
  if (n == kDotDotName) return 1;
  return 2;
}

// The listing's order: ".", "..", then names by byte value.
bool Before(const Name11& a, const Name11& b) {
  const int ra = Rank(a), rb = Rank(b);
  if (ra != rb) return ra < rb;
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Ids differ between machines, so a listing cached for one machine is never taken for another's.
uint32_t NewSearchId() {
  FileLayerState& f = FileState();
  if (f.nextFindId == 0) {
    uint32_t seed = 0;
    if (getrandom(&seed, sizeof seed, 0) != sizeof seed) seed = uint32_t(getpid()) * 2654435761u;
    f.nextFindId = seed | 1;
  }
  uint32_t id = f.nextFindId++;
  if (id == 0) id = f.nextFindId++;
  return id;
}

int TakeSlot() {
  FileLayerState& f = FileState();
  int oldest = 0;
  for (int i = 0; i < kFindSearches; ++i) {
    if (f.finds[i].id == 0) return i;
    if (f.finds[i].used < f.finds[oldest].used) oldest = i;
  }
  return oldest;
}

void WriteReserved(uint8_t* dta, const FindSearch& s, uint16_t slot) {
  dta[0] = uint8_t(s.drive + 1);
  std::memcpy(dta + 1, s.pattern, 11);
  dta[0x0C] = s.attributes;
  Put16(dta + 0x0D, slot);
  Put32(dta + 0x0F, slot == kNoSlot ? 0 : s.id);
  dta[0x13] = 0;
  dta[0x14] = 0;
}

void WriteFound(uint8_t* dta, const HostEntry& e) {
  dta[0x15] = e.attributes;
  const DosDateTime stamp = PackDosDateTime(e.mtime);
  Put16(dta + 0x16, stamp.time);
  Put16(dta + 0x18, stamp.date);
  Put32(dta + 0x1A, e.size);
  std::memset(dta + 0x1E, 0, 13);
  std::memcpy(dta + 0x1E, e.name.data(), std::min<size_t>(e.name.size(), 12));
}

// The entry as the host has it now; false when it is gone or no longer matches.
bool Refresh(HostEntry* e, uint8_t mask) {
  if (Rank(e->name11) < 2) return true;  // "." and ".." keep the directory's own time
  struct stat st {};
  if (lstat(e->hostPath.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    if (!(mask & attr::kDirectory)) return false;
    e->attributes = attr::kDirectory;
    e->size = 0;
  } else if (S_ISREG(st.st_mode) && st.st_size <= off_t(UINT32_MAX)) {
    e->attributes = uint8_t(attr::kArchive | ((st.st_mode & S_IWUSR) ? 0 : attr::kReadOnly));
    e->size = uint32_t(st.st_size);
  } else {
    return false;
  }
  e->mtime = st.st_mtime;
  return true;
}

std::vector<std::string> Components(const char* directory) {
  std::vector<std::string> parts;
  std::string current;
  for (const char* p = directory; *p; ++p) {
    if (*p == '\\') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current.push_back(*p);
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// Returns the first entry after the search's last name, and records it.
void ReturnNext(Regs& r, uint8_t* dta, int slot, const std::vector<HostEntry>& entries) {
  FileLayerState& f = FileState();
  FindSearch& s = f.finds[slot];
  Name11 last;
  std::memcpy(last.data(), s.last, 11);
  // The listing is in search order, so the entry after the last name is found by bisection.
  auto from = entries.begin();
  if (s.last[0] != 0) {
    from = std::upper_bound(entries.begin(), entries.end(), last,
                            [](const Name11& name, const HostEntry& e) { return Before(name, e.name11); });
  }
  for (auto it = from; it != entries.end(); ++it) {
    HostEntry e = *it;
    if (!Refresh(&e, s.attributes)) continue;
    std::memcpy(s.last, e.name11.data(), 11);
    s.used = ++f.findClock;
    WriteReserved(dta, s, uint16_t(slot));
    WriteFound(dta, e);
    return Succeed(r);
  }
  // Exhausted: the slot is free again.
  s.id = 0;
  Cache()[slot].id = 0;
  Cache()[slot].entries.clear();
  WriteReserved(dta, s, kNoSlot);
  Fail(r, kErrNoMoreFiles);
}

// A failed find first leaves a DTA that find next answers with "no more files".
void FailSearch(Regs& r, uint8_t* dta, uint16_t error) {
  Put16(dta + 0x0D, kNoSlot);
  Put32(dta + 0x0F, 0);
  Fail(r, error);
}

std::string DirectoryText(const std::vector<std::string>& components) {
  std::string text;
  for (const std::string& c : components) text += "\\" + c;
  return text.empty() ? "\\" : text;
}

}  // namespace

// INT 21h functions, called through the dispatch table (int21_table.cpp).
void Fn4EFindFirst(Regs& r) {
  uint8_t* dta = RealAt(State().dta, kDtaSize);
  const std::string text = PeekString(FarPtr(r.ds, r.dx), 128);
  const DosPath p = ParsePath(text, PathUse::Lookup, true);
  if (p.error != NameError::None) return FailSearch(r, dta, uint16_t(p.error));
  bool ignored = false;
  const ResolvedPath dir = ResolveForCall(text, PathUse::Lookup, true, DiskAccess::Read, DiskArea::Directory, &ignored);
  if (ignored) return FailSearch(r, dta, kErrNoMoreFiles);
  if (dir.error) return FailSearch(r, dta, dir.error);
  const std::optional<Name11> pattern = PackName(p.components.back(), true);
  const std::optional<HostDrive> drive = HostDriveOf(p.drive);
  if (!pattern || !drive) return FailSearch(r, dta, kErrPathNotFound);
  const std::vector<std::string> parent(p.components.begin(), p.components.end() - 1);
  HostListing listing = drive->List(parent, *pattern, uint8_t(r.cx));
  if (listing.error != NameError::None) return FailSearch(r, dta, kErrPathNotFound);

  const int slot = TakeSlot();
  FindSearch& s = FileState().finds[slot];
  std::memset(&s, 0, sizeof s);
  s.id = NewSearchId();
  s.drive = p.drive;
  s.attributes = uint8_t(r.cx);
  std::memcpy(s.pattern, pattern->data(), 11);
  std::strncpy(s.directory, DirectoryText(parent).c_str(), sizeof s.directory - 1);
  CachedListing& cached = Cache()[slot];
  cached.id = s.id;
  cached.entries = std::move(listing.entries);
  ReturnNext(r, dta, slot, cached.entries);
}

void Fn4FFindNext(Regs& r) {
  uint8_t* dta = RealAt(State().dta, kDtaSize);
  const uint16_t slot = Get16(dta + 0x0D);
  const uint32_t id = Get32(dta + 0x0F);
  if (slot >= kFindSearches || id == 0 || FileState().finds[slot].id != id) return Fail(r, kErrNoMoreFiles);
  FindSearch& s = FileState().finds[slot];
  const uint16_t check = CheckDiskAccess(s.drive, DiskAccess::Read, DiskArea::Directory);
  if (check == kAccessIgnored) return Fail(r, kErrNoMoreFiles);
  if (check) return Fail(r, check);
  CachedListing& cached = Cache()[slot];
  if (cached.id != id) {
    const std::optional<HostDrive> drive = HostDriveOf(s.drive);
    Name11 pattern;
    std::memcpy(pattern.data(), s.pattern, 11);
    HostListing listing;
    if (drive) listing = drive->List(Components(s.directory), pattern, s.attributes);
    cached.id = id;
    cached.entries = drive && listing.error == NameError::None ? std::move(listing.entries) : std::vector<HostEntry>();
  }
  ReturnNext(r, dta, slot, cached.entries);
}

}  // namespace hub::pc::dos
