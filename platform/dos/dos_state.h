// DOS kernel data, kept in the machine's state area so every program of a run
// sees one DOS: memory chain anchor, current PSP, drives, the system file
// table, the extended error.
#pragma once
#include <cstdint>

#include "platform/machine/machine.h"

namespace hub::pc::dos {

constexpr uint16_t kFirstMcbSegment = 0x0100;
constexpr uint16_t kMemoryTopSegment = 0xA000;  // end of conventional memory
constexpr int kSftSize = 120;
constexpr int kJftSize = 20;
constexpr int kMaxHostPath = 480;
constexpr int kFindDirs = 32;

// DOS error codes used by the kernel.
enum DosError : uint16_t {
  kErrInvalidFunction = 0x01,
  kErrFileNotFound = 0x02,
  kErrPathNotFound = 0x03,
  kErrTooManyOpen = 0x04,
  kErrAccessDenied = 0x05,
  kErrInvalidHandle = 0x06,
  kErrMcbDestroyed = 0x07,
  kErrNoMemory = 0x08,
  kErrInvalidBlock = 0x09,
  kErrBadEnvironment = 0x0A,
  kErrBadFormat = 0x0B,
  kErrInvalidAccess = 0x0C,
  kErrInvalidData = 0x0D,
  kErrInvalidDrive = 0x0F,
  kErrRemoveCurrentDir = 0x10,
  kErrNotSameDevice = 0x11,
  kErrNoMoreFiles = 0x12,
  kErrWriteProtect = 0x13,
  kErrUnknownUnit = 0x14,
  kErrDriveNotReady = 0x15,
  kErrGeneralFailure = 0x1F,
  kErrFileExists = 0x50,
};

enum class DeviceId : uint8_t { None = 0, Con, Nul, Prn, Aux, Clock, Emm };

struct DriveEntry {
  uint8_t present;
  uint8_t readOnly;
  uint8_t floppy;          // A: and B: diskette drives
  uint8_t diskIn;          // a diskette is in the drive
  uint8_t writeProtect;    // the diskette's tab
  uint8_t mediaDescriptor; // F8h fixed disk; FDh/FCh/F9h/F0h diskettes
  uint16_t capacityKB;     // diskettes: 360, 720, 1200, 1440; 0 for fixed disks
  char host[kMaxHostPath]; // host folder of the drive's root, no trailing slash
  char cwd[68];            // current directory, DOS form without drive: "\" or "\DIR\SUB"
};

// SftEntry::kind.
constexpr uint8_t kSftFree = 0, kSftFile = 1, kSftDevice = 2;

struct SftEntry {
  uint16_t refs;           // handles referring to the entry (0: free)
  int32_t hostFd;          // host descriptor (files), -1 for devices
  uint8_t kind;            // kSftFree, kSftFile or kSftDevice
  DeviceId device;
  uint8_t accessMode;      // low bits of the open mode: 0 read, 1 write, 2 read/write
  uint8_t drive;           // 0 = A:
  uint8_t noInherit;       // open mode bit 7
  uint8_t dateSet;         // 5701h was used: the host time is set at close
  uint16_t setDate, setTime;
  char name[13];           // DOS name, for diagnostics
};

struct ExtendedError {
  uint16_t code;
  uint8_t errorClass;
  uint8_t action;
  uint8_t locus;
};

// Directory search state behind find first/next (the DTA holds an index into it).
struct FindDir {
  uint32_t stamp;          // for reuse, least recently used first
  uint8_t drive;
  char dosDir[68];
};

struct DosState {
  uint32_t magic;
  uint16_t currentPsp;
  uint16_t rootPsp;
  uint8_t currentDrive;    // 0 = A:
  uint8_t breakCheck;      // 33h: BREAK ON
  uint8_t verify;
  uint8_t inCriticalError;
  FarPtr dta;
  // Written by a terminating program before its process ends.
  uint16_t terminatedPsp;
  uint16_t returnWord;     // 4Dh: type in AH, code in AL
  uint16_t lastChildWord;  // what 4Dh answers to the parent
  ExtendedError ext;
  // Fault injection for tests: the next access to this drive raises a critical error.
  uint8_t injectDrive;     // 0: none, else drive + 1
  uint8_t injectCode;      // INT 24h error code in DI (0 write protect, 2 drive not ready, ...)
  uint8_t injectCount;     // how many calls still fail
  uint32_t findStamp;
  DriveEntry drives[26];
  SftEntry sft[kSftSize];
  FindDir findDirs[kFindDirs];
  // Host processes of the programs now running, outermost first, so the
  // runner can end them when its window is closed.
  int32_t runningPids[32];
  uint8_t runningDepth;
};

inline DosState& State() { return StateOf<DosState>(StateRegion::Dos); }

}  // namespace hub::pc::dos
