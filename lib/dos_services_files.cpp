// The DOS services' files, DOS error texts and the exits on error.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/dos_services.h"
#include "lib/dos_services_parts.h"
#include "lib/exits.h"
#include "platform/dos/dos_state.h"
#include "platform/runtime/dos_calls.h"

namespace hub::lib {
namespace {

// The 20-character table of DOS error texts, codes 0..19.
constexpr const char* kDosErrorTexts[20] = {
    " No Error",         " Invalid Function",   " File Not Found",      " Path Not Found",  " No Handles Left",
    " Access Denied",    " Invalid Handle",     " Bad Control Block",   " Memory Limit",    " Bad Memory Address",
    " Bad Environment",  " Bad Format",         " Bad Access Code",     " Bad Data",        " Disk Is Full",
    " Bad Drive Specified", " Current Dir Remove", " Not Same Device", " No More Files",   " ***Unknown Error***",
};
constexpr const char* kUnknownError = " ***Unknown Error***";

// Texts of the DOS extended error codes 19..36 (the critical-error codes).
constexpr const char* kCriticalErrorTexts[18] = {
    " Disk write-protected",  " Unknown Unit",         " Drive Not Ready",
    " Unknown Command",       " Data Error(CRC)",      " Bad Request Structure Length",
    " Seek Error",            " Unknown Media Type",   " Sector Not Found",
    " Printer Out of Paper",  " Write Fault",          " Read Fault",
    " General Failure",       " Sharing Violation",    " Lock Violation",
    " Disk Change Invalid",   " FCB Unavailable",      " Sharing Buffer Exceeded",
};
constexpr const char* kUnknownCriticalError = " Unknown. Refer to latest List of DOS Critical Error Handler codes";
// The width counts the leading blank: " Bad Request Structure Length" is shown as " Bad Request
// Structur".
constexpr size_t kErrorTextField = 21;

// The result byte's own codes beside the clamped DOS ones.
constexpr uint8_t kResultInvalidName = 13;
// Shares its number with the " Disk Is Full" entry of the table, so a short write passed to
// ExitOnError prints that text.
constexpr uint8_t kResultShortWrite = 14;

const char* ExitCodeText(unsigned code) {
  switch (code) {
    case 129: return " Warning(s) issued";
    case 130: return " Error Msg(s) issued";
    case 131: return " ***Fatal Error***";
    default: return kUnknownError;
  }
}

std::string_view UpToNul(std::string_view s) { return s.substr(0, std::min(s.find('\0'), s.size())); }

void SetConsoleRecord(FileRecord& f) {
  f.result = 0;
  f.atEnd = 0;
  f.handle = 1;
  f.bufferedIO = 0;
  std::memset(f.name, 0, sizeof f.name);
  std::memcpy(f.name, "stdout", 6);
}

bool IsConsoleName(std::string_view name) {
  name = UpToNul(name);
  return name == "CON" || name == "con";
}

// Runs after DOS has succeeded, so a failed open leaves the earlier handle and name in the record.
// A name of 67 characters or more fills the field without a closing NUL, which is why RecordName
// measures it with strnlen.
void Opened(FileRecord& f, std::string_view name, uint16_t handle) {
  name = UpToNul(name);
  f.result = 0;
  f.atEnd = 0;
  f.handle = handle;
  f.bufferedIO = 0;
  std::memset(f.name, 0, sizeof f.name);
  std::memcpy(f.name, name.data(), std::min(name.size(), sizeof f.name));
}

// 3Ch create (normal attributes) or 3Dh open with an access mode.
void OpenOrCreate(FileRecord& f, std::string_view name, bool create, uint8_t mode) {
  uint16_t handle = 0;
  const uint16_t err = create ? hub::pc::DosCreate(name, &handle) : hub::pc::DosOpen(name, mode, &handle);
  if (err) {
    f.result = ClampDOSCode(err);
    return;
  }
  Opened(f, name, handle);
}

std::string RecordName(const FileRecord& f) { return std::string(f.name, strnlen(f.name, sizeof f.name)); }

}  // namespace

// Unlike CreateFile, this does not check the characters of the name; DOS judges it and its code
// lands in f.result.
void OpenFile(FileRecord& f, std::string_view name, uint8_t mode) {
  if (IsConsoleName(name)) return SetConsoleRecord(f);
  OpenOrCreate(f, name, false, mode);
}

void CreateFile(FileRecord& f, std::string_view name) {
  if (IsConsoleName(name)) return SetConsoleRecord(f);
  if (!ValidFileNameChars(name)) {
    f.result = kResultInvalidName;
    return;
  }
  OpenOrCreate(f, name, true, 0);
}

uint16_t ReadFile(FileRecord& f, FarPtr buffer, uint16_t count) {
  uint16_t done = 0;
  if (uint16_t err = hub::pc::DosRead(f.handle, buffer, count, &done)) {
    f.result = ClampDOSCode(err);
    return 0;
  }
  f.result = 0;
  f.atEnd = done < count;
  return done;
}

uint16_t WriteFile(FileRecord& f, FarPtr buffer, uint16_t count) {
  uint16_t done = 0;
  if (uint16_t err = hub::pc::DosWrite(f.handle, buffer, count, &done)) {
    f.result = ClampDOSCode(err);
    return 0;
  }
  // DOS reports success even when the disk had room for only part of the data, so comparing the
  // counts is what detects it.
  f.result = done == count ? 0 : kResultShortWrite;
  return done;
}

void SeekFileWords(FileRecord& f, uint32_t position, bool positionTwoWords, uint8_t mode, uint32_t& newPosition,
                   bool newTwoWords) {
  const char* prefix = dos_services_parts::CurrentBuild() == DosServicesBuild::Vidsetup ? "Error: " : "ERROR: ";
  // Stops before the DOS seek, so the file position under the buffered layer is not moved.
  if (f.bufferedIO) {
    WriteConsoleString("\r\n" + std::string(prefix) + "SeekFile called directly for a BufferedIO file.\r\n File: " +
                       RecordName(f) + "\r\n");
    ExitOnError(1);
    return;
  }
  uint32_t offset = position;
  if (!positionTwoWords) {
    // FFF6h stays 65526 from the start, but becomes FFFFFFF6h, that is -10, from the current
    // position or the end.
    offset = mode == 0 ? uint16_t(position) : uint32_t(int32_t(int16_t(uint16_t(position))));
  }
  uint32_t reached = 0;
  if (const uint16_t err = hub::pc::DosSeek(f.handle, mode, offset, &reached)) {
    f.result = ClampDOSCode(err);
    return;
  }
  f.result = 0;
  if (newTwoWords) {
    newPosition = reached;
    return;
  }
  // For 70000 the low word is 4464 and the high word 1; a non-zero high word means the caller's
  // variable cannot hold the position.
  newPosition = uint16_t(reached);
  if (reached >> 16) {
    WriteConsoleString("\r\n" + std::string(prefix) +
                       "SeekFile called with CARDINAL Position Variable and\r\n"
                       "       SeekFile moved to Position larger than 65535. \r\n");
    ExitProgram(13);
  }
}

void CloseFile(FileRecord& f) {
  // Handle 1 is standard output, so it stays open for the program's later output.
  if (f.handle == 1) {
    f.result = 0;
    return;
  }
  f.result = ClampDOSCode(hub::pc::DosClose(f.handle));
}

void DeleteFile(std::string_view name, FileRecord& f) { f.result = ClampDOSCode(hub::pc::DosDelete(name)); }

// Both names are checked before DOS is called, so one bad name leaves the disk as it was.
void RenameFile(std::string_view oldName, std::string_view newName, uint8_t& result) {
  if (!ValidFileNameChars(oldName) || !ValidFileNameChars(newName)) {
    result = kResultInvalidName;
    return;
  }
  result = ClampDOSCode(hub::pc::DosRename(oldName, newName));
}

void ReadFileOrExit(FileRecord& f, FarPtr buffer, uint16_t count) {
  // ReadFile returns 0 on an error and leaves atEnd alone; the comparison here sets atEnd in that
  // case too, if count is above 0. A short read without an error returns to the caller.
  if (ReadFile(f, buffer, count) < count) f.atEnd = 1;
  ExitOnError(f.result);
}

void WriteFileOrExit(FileRecord& f, FarPtr buffer, uint16_t count) {
  WriteFile(f, buffer, count);
  ExitOnError(f.result);
}

void GetFileDateTime(FileRecord& f, FileDateTime& stamp) {
  uint16_t date = 0, time = 0;
  if (const uint16_t err = hub::pc::DosGetFileTime(f.handle, &date, &time)) {
    f.result = ClampDOSCode(err);
    return;
  }
  f.result = 0;
  // The low five bits count two-second units: 59 seconds is stored as 29 and reads back as 58.
  stamp.second = uint16_t((time & 0x1F) * 2);
  stamp.minute = uint16_t((time >> 5) & 0x3F);
  stamp.hour = uint16_t(time >> 11);
  stamp.day = uint16_t(date & 0x1F);
  stamp.month = uint16_t((date >> 5) & 0x0F);
  stamp.year = uint16_t(1980 + (date >> 9));
}

void SetFileDateTime(FileRecord& f, const FileDateTime& stamp) {
  // Seven bits hold the years since 1980, so 1979 is stored as 0 and 2108 wraps to 0 (128 & 7Fh).
  const unsigned years = stamp.year < 1980 ? 0 : unsigned(stamp.year - 1980) & 0x7F;
  // Each part is reduced to its range so that it cannot spill into its neighbour's bits: 25:61:60
  // is stored as 1:01:00.
  const uint16_t time = uint16_t(((stamp.hour % 24) << 11) | ((stamp.minute % 60) << 5) | ((stamp.second % 60) / 2));
  const uint16_t date = uint16_t((years << 9) | ((stamp.month % 13) << 5) | (stamp.day & 0x1F));
  f.result = ClampDOSCode(hub::pc::DosSetFileTime(f.handle, date, time));
}

bool ValidFileNameChars(std::string_view name) {
  name = UpToNul(name);
  size_t prefix = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) continue;
    // strchr also finds the NUL that ends the list, hence the separate test for it.
    if (std::strchr("!#$%&-.@\\_", c) && c != '\0') continue;
    if (c == ':' && i == 1) {
      prefix = 2;
      continue;
    }
    return false;
  }
  // Something must follow the drive prefix: "C:" has size 2 and prefix 2, an empty name 0 and 0,
  // and both fail.
  return name.size() > prefix;
}

void ShowDOSError(uint8_t code) {
  if (code == 0) return;
  unsigned shown = code;
  std::string text;
  bool extended = false;
  // ClampDOSCode folds every code from 20 up into 19, so the number no longer tells which error it
  // was; DOS is asked for the extended error instead.
  if (code == 19 && dos_services_parts::CurrentBuild() == DosServicesBuild::Current) {
    uint8_t major = 0, minor = 0;
    hub::pc::DosVersion(&major, &minor);
    // DOS has the extended-error call from version 3 on; before that, 19 gets the unknown text.
    if (major >= 3) {
      shown = hub::pc::DosExtendedError();
      text = shown >= 19 && shown <= 36 ? kCriticalErrorTexts[shown - 19] : kUnknownCriticalError;
      extended = true;
    }
  }
  if (!extended) {
    text = code >= 1 && code <= 18 ? kDosErrorTexts[code] : code >= 129 ? ExitCodeText(code) : kUnknownError;
  }
  char number[8];
  std::snprintf(number, sizeof number, "%3u", shown);
  WriteConsoleString("\r\nMSDOS Error #" + std::string(number) + text.substr(0, kErrorTextField) + "\r\n");
}

void ExitOnError(uint8_t code) {
  if (code == 0) return;
  ShowDOSError(code);
  ExitProgram(code);
}

void ExitProgram(uint8_t code) {
  // Comes first, because INT 1Ch would otherwise still point at gate bytes in the program's own
  // memory after the program has ended.
  StopCountdown();
  // Claim every free block: 32 K paragraphs while they come, then the largest
  // block DOS reports, until none is left.
  for (;;) {
    uint16_t segment = 0, largest = 0;
    const uint16_t err = hub::pc::DosAllocate(0x8000, &segment, &largest);
    if (!err) continue;
    if (err != hub::pc::dos::kErrNoMemory || largest == 0) break;
    // Asking for exactly the reported size takes that whole block, so each pass shrinks the free
    // memory and the loop comes to an end.
    if (hub::pc::DosAllocate(largest, &segment)) break;
  }
  RunTimeExit(code);
}

}  // namespace hub::lib
