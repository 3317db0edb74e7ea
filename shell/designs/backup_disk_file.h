// The backup disk file: a 17-byte header, the format word 405 and the
// entries, each followed by the file data it counts. Disk files of the older
// format have no format word and 17-byte entries of files only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/dos_services.h"

namespace hub::shell {

#pragma pack(push, 1)
struct BackupDiskHeader {
  char design[9];      // NUL-terminated, at most 8 characters
  uint16_t disk;       // from 1
  uint16_t disks;      // the estimate made when the backup started
  uint16_t entries;    // entries stored in this file
  uint16_t continued;  // 1 when the set goes on on the next disk
};
struct BackupEntry {
  char name[13];       // NUL-terminated name and extension
  uint32_t size;       // data bytes in this disk file, directly after the entry
  uint16_t stamp[6];   // year, month, day, hour, minute, second
  uint16_t directory;  // 1 for a directory and for the ".." closing one
};
struct OldBackupEntry {
  char name[13];
  uint32_t size;
};
#pragma pack(pop)
static_assert(sizeof(BackupDiskHeader) == 17);
static_assert(offsetof(BackupDiskHeader, disk) == 9);
static_assert(offsetof(BackupDiskHeader, continued) == 15);
static_assert(sizeof(BackupEntry) == 31);
static_assert(offsetof(BackupEntry, size) == 13);
static_assert(offsetof(BackupEntry, stamp) == 17);
static_assert(offsetof(BackupEntry, directory) == 29);
static_assert(sizeof(OldBackupEntry) == 17);

constexpr uint16_t kBackupFormatVersion = 405;
constexpr uint32_t kEntriesOffset = sizeof(BackupDiskHeader) + 2;
constexpr uint32_t kOldEntriesOffset = sizeof(BackupDiskHeader);

// The disk file's name: prefix + design + "." + disk number; false when it
// would not fit a path.
bool BackupFileName(std::string_view prefix, std::string_view design, uint16_t disk, std::string& name);

// A NUL-terminated text of a fixed field; false when the field has no NUL.
bool TerminatedText(const char* field, size_t size, std::string& text);

lib::FileDateTime StampOf(const BackupEntry& e);
void SetStamp(BackupEntry& e, const lib::FileDateTime& t);
uint16_t DosDateOf(const lib::FileDateTime& t);
uint16_t DosTimeOf(const lib::FileDateTime& t);
lib::FileDateTime FromDos(uint16_t date, uint16_t time);

// A name that DOS can hold in a directory: 1 to 8 characters, optionally "."
// and 1 to 3 more, none of them a blank, a control character, a path or
// drive separator or a wildcard.
bool IsDosFileName(std::string_view name);

// One disk file read whole (a set's file in memory, as the fuzz target and
// the tests read it): the header, the format, and each entry with its data.
struct ParsedEntry {
  std::string name;  // up to its NUL; empty and nameTerminated false without one
  bool nameTerminated = false;
  bool directory = false;
  bool stamped = false;  // the current format carries a date and time
  lib::FileDateTime stamp;
  uint32_t size = 0;
  std::string data;      // the bytes present (fewer than size when the file ends early)
};
struct ParsedDiskFile {
  bool headerComplete = false;
  BackupDiskHeader header{};
  std::string design;       // the header's name up to its NUL
  bool designTerminated = false;
  bool currentFormat = false;
  std::vector<ParsedEntry> entries;  // at most header.entries
  bool endedEarly = false;  // an entry or its data was cut short
  size_t trailingBytes = 0; // bytes after the last counted entry's data
};
ParsedDiskFile ParseBackupDiskFile(std::string_view bytes);

}  // namespace hub::shell
