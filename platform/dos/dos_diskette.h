// The diskette drives A: and B: (a diskette is a host folder with a capacity,
// a media descriptor byte and a write-protect tab), and what DOS reports of
// any drive's allocation: clusters and free space (functions 1Bh, 1Ch, 36h),
// with the capacity limit behind short writes on a full diskette.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace hub::pc::dos {

// Diskette capacities in KB and their media descriptor bytes: 360 FDh, 720 FCh,
// 1200 F9h, 1440 F0h. Fixed disks report F8h.
bool IsDisketteCapacity(uint16_t kb);
uint8_t DisketteMediaByte(uint16_t kb);

// Puts a diskette into drive A: or B:. false, with a message, for another
// letter, an unknown capacity or a folder that cannot be used.
bool InsertDiskette(char letter, const std::string& hostDir, uint16_t kb, bool readOnly, std::string* error);
// Leaves the drive empty: its next access raises "drive not ready".
void EjectDiskette(char letter);
// Marks A: and B: as empty diskette drives (for a newly booted machine);
// a drive already mounted as a fixed disk stays as it is.
void InitDisketteDrives();

// A: and B: are diskette drives unless a folder was mounted on them as a fixed disk.
bool IsDisketteDrive(uint8_t drive);
// The drive letter exists: a mounted folder or a diskette drive (empty or not).
bool DriveExists(uint8_t drive);

struct DriveSpace {
  uint16_t sectorsPerCluster = 0;
  uint16_t bytesPerSector = 512;
  uint16_t totalClusters = 0;
  uint16_t freeClusters = 0;
  uint8_t media = 0;
};

// The allocation figures of a drive with a disk in it; false when the drive
// has none or its folder cannot be examined. Fixed disks come from the host
// file system, with clusters large enough that the counts fit in 16 bits;
// diskettes from their format minus what the files on them take up, each
// file and subdirectory rounded up to whole clusters.
bool DriveSpaceOf(uint8_t drive, DriveSpace* space);

// How many of len bytes a write at pos into a file of size bytes can store
// (fewer when a diskette fills up; all of them on fixed disks).
size_t WritableBytes(uint8_t drive, uint64_t size, uint64_t pos, size_t len);

// Whether a new subdirectory finds a free cluster on the drive.
bool RoomForDirectory(uint8_t drive);

}  // namespace hub::pc::dos
