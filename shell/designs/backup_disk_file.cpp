/*
 * Handles the layout of backup disk files: their names, the date stamps of entries, and reading a
 * whole file from memory. FromDos turns a directory entry's packed words into a stamp that
 * SetStamp stores; StampOf, DosDateOf and DosTimeOf lead back. The parser takes the header, then
 * alternating entries and data, and reports damage through flags, with what it could read kept.
 */
#include "shell/designs/backup_disk_file.h"

#include <cstring>

#include "shell/designs/design_paths.h"

namespace hub::shell {

bool BackupFileName(std::string_view prefix, std::string_view design, uint16_t disk, std::string& name) {
  const std::string number = std::to_string(disk);
  return JoinPath(name, {prefix, design, ".", number});
}

// The field may fill its whole size without a closing zero; the text is then complete but the
// result is false.
bool TerminatedText(const char* field, size_t size, std::string& text) {
  const size_t n = strnlen(field, size);
  text.assign(field, n);
  return n < size;
}

lib::FileDateTime StampOf(const BackupEntry& e) {
  lib::FileDateTime t;
  t.year = e.stamp[0];
  t.month = e.stamp[1];
  t.day = e.stamp[2];
  t.hour = e.stamp[3];
  t.minute = e.stamp[4];
  t.second = e.stamp[5];
  return t;
}

// The order of the six values must match StampOf, or stored dates change their meaning.
void SetStamp(BackupEntry& e, const lib::FileDateTime& t) {
  e.stamp[0] = t.year;
  e.stamp[1] = t.month;
  e.stamp[2] = t.day;
  e.stamp[3] = t.hour;
  e.stamp[4] = t.minute;
  e.stamp[5] = t.second;
}

uint16_t DosDateOf(const lib::FileDateTime& t) {
  // 14 March 1995 gives 15 * 512 + 3 * 32 + 14 = 7790. Seven bits of year reach from 1980 to 2107.
  return uint16_t(((t.year - 1980) & 0x7F) << 9 | (t.month & 0x0F) << 5 | (t.day & 0x1F));
}
uint16_t DosTimeOf(const lib::FileDateTime& t) {
  // Seconds are stored in steps of two, so 31 comes back from FromDos as 30.
  return uint16_t((t.hour & 0x1F) << 11 | (t.minute & 0x3F) << 5 | ((t.second / 2) & 0x1F));
}
lib::FileDateTime FromDos(uint16_t date, uint16_t time) {
  lib::FileDateTime t;
  t.year = uint16_t(1980 + (date >> 9));
  t.month = uint16_t((date >> 5) & 0x0F);
  t.day = uint16_t(date & 0x1F);
  t.hour = uint16_t(time >> 11);
  t.minute = uint16_t((time >> 5) & 0x3F);
  t.second = uint16_t((time & 0x1F) * 2);
  return t;
}

namespace {
bool DosNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // The first test must reject the zero character, since strchr would find it as the end of the
  // string.
  return u > 0x20 && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}
}  // namespace

// "ALPHA" and "ALPHA.SCH" pass. "..", "ALPHA." and "A.B.C" fail: an empty base, an empty
// extension, and a dot within the extension.
bool IsDosFileName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8) return false;
  for (char c : base)
    if (!DosNameChar(c)) return false;
  if (dot == std::string_view::npos) return true;
  const std::string_view ext = name.substr(dot + 1);
  if (ext.empty() || ext.size() > 3) return false;
  for (char c : ext)
    if (!DosNameChar(c)) return false;
  return true;
}

ParsedDiskFile ParseBackupDiskFile(std::string_view bytes) {
  ParsedDiskFile p;
  if (bytes.size() < sizeof(BackupDiskHeader)) {
    p.endedEarly = true;
    return p;
  }
  std::memcpy(&p.header, bytes.data(), sizeof p.header);
  p.headerComplete = true;
  p.designTerminated = TerminatedText(p.header.design, sizeof p.header.design, p.design);
  // The older layout has its first entry where the current one has the format word, so the old
  // offset holds until that word matches.
  size_t at = kOldEntriesOffset;
  if (bytes.size() >= kEntriesOffset) {
    uint16_t word = 0;
    std::memcpy(&word, bytes.data() + at, 2);
    if (word == kBackupFormatVersion) {
      p.currentFormat = true;
      at = kEntriesOffset;
    }
  }
  const size_t entrySize = p.currentFormat ? sizeof(BackupEntry) : sizeof(OldBackupEntry);
  for (uint16_t i = 0; i < p.header.entries; ++i) {
    // at never moves past the end, so this subtraction cannot wrap.
    if (bytes.size() - at < entrySize) {
      p.endedEarly = true;
      return p;
    }
    BackupEntry e{};
    // An old entry is shorter and fills just the front of the structure; the rest stays zero.
    std::memcpy(&e, bytes.data() + at, entrySize);
    at += entrySize;
    ParsedEntry pe;
    pe.nameTerminated = TerminatedText(e.name, sizeof e.name, pe.name);
    pe.size = e.size;
    if (p.currentFormat) {
      pe.directory = e.directory == 1;
      pe.stamped = true;
      pe.stamp = StampOf(e);
    }
    const size_t have = std::min<size_t>(pe.size, bytes.size() - at);
    pe.data.assign(bytes.data() + at, have);
    at += have;
    p.entries.push_back(std::move(pe));
    // Compared through the stored entry, because pe has been moved from. The entry keeps its
    // declared size beside the shorter data.
    if (have < p.entries.back().size) {
      p.endedEarly = true;
      return p;
    }
  }
  // Bytes beyond the counted entries can be the rest of a write that did not fit on the disk.
  p.trailingBytes = bytes.size() - at;
  return p;
}

}  // namespace hub::shell
