// Backup of one design directory, with its subdirectories, into a set of
// backup disk files, one per disk, files split where a disk fills up.
//
// The callers install the diskette trap (lib/disk_error.h) around this work;
// every diskette operation here clears LastDiskError first and counts a
// non-zero value afterwards as that operation's failure, since the trap makes
// a failing DOS call return as if it had succeeded.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/dos_services.h"
#include "platform/machine/farptr.h"

namespace hub::shell {

// Disk types of the "Destination disk type" option group: 1 to 4 the
// diskettes, 5 a hard disk, 0 none recognised.
constexpr uint8_t kDiskTypes = 6;
constexpr uint8_t kHardDiskType = 5;
uint32_t DiskCapacity(uint8_t type);
uint8_t DiskTypeOfMedia(uint8_t mediaDescriptor);

// The drive of a prefix (its letter when its second character is ":", else
// the current drive) asked for its media descriptor. When the trap recorded
// an error, "Insert a FORMATTED diskette in selected drive" asks to try again;
// false when Cancel was chosen (type unchanged).
bool DetectDiskType(std::string_view prefix, uint8_t& type);

// total / capacity + 1.
uint16_t DisksRequired(uint32_t total, uint8_t type);
// The size estimate of a design directory's entries: 31, the first entry's
// size, each further non-empty entry's size plus 31, minus 2 (at least 0).
uint32_t DesignBackupSize(std::string_view design);

// The transfer buffer: a DOS block of 16384 bytes, or 1024 fewer each time
// down to 2048; NIL (size 0) when none can be had.
bool AllocTransferBuffer();
void FreeTransferBuffer();
pc::FarPtr TransferBuffer();
uint16_t TransferBufferSize();

// n := n + 1; from disk 2 on "Insert disk : " and n asks; FALSE for Cancel.
bool PromptNextDisk(uint16_t& n);

// Creates prefix + design + "." + n (asking first when it exists) and writes
// the header and the format word; the file stays open in f. FALSE when the
// user cancelled one of the questions.
bool CreateBackupFile(std::string_view prefix, std::string_view design, uint16_t n, lib::FileRecord& f);

// TRUE when the whole design was stored; ends with the "Backup successfully
// completed" or "Backup NOT completed" box.
bool BackupDesign(std::string_view prefix, std::string_view design, uint16_t disks);

// The "Backing up" value: the path being stored ("" when the backup ends).
using BackupProgressProcedure = void (*)(std::string_view path);
extern BackupProgressProcedure BackupProgressHook;

// A prefix ready for use: "\" appended unless it is empty or a bare drive.
std::string CompletePrefix(std::string_view prefix);

// The absolute upper-case form of a DOS path (drive and directory taken from
// the current ones where the path leaves them out).
std::string AbsolutePath(std::string_view path);

}  // namespace hub::shell
