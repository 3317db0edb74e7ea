// DOS file names as DOS 5 reads them: path parsing and normalisation against a
// drive's current directory, 8.3 packing into directory-entry form, wildcard
// patterns and device names. Pure text logic; no machine memory, no host files.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hub::pc::dos {

// The DOS error codes this layer reports (the values INT 21h returns).
enum class NameError : uint16_t {
  None = 0,
  FileNotFound = 0x02,
  PathNotFound = 0x03,
  InvalidDrive = 0x0F,
};

// Character devices found by name in any directory and with any extension.
// Com stands for COM1-COM4 and Lpt for LPT1-LPT3.
enum class NamedDevice : uint8_t { None = 0, Con, Nul, Prn, Aux, Clock, Emm, Com, Lpt };

// A name in directory-entry form: 8 name bytes and 3 extension bytes, blank
// padded, upper case; '?' stands for any character (blanks included).
using Name11 = std::array<char, 11>;

inline constexpr Name11 kDotName = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
inline constexpr Name11 kDotDotName = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// Longest directory path, "\DIR\SUB", counting the leading backslash.
inline constexpr std::size_t kMaxDirectoryPath = 64;
// Longest path text accepted before normalisation (DOS's 128-byte buffer with its NUL).
inline constexpr std::size_t kMaxPathText = 127;

// Packs one path component as DOS does: upper case, the name cut to 8 and the
// extension to 3 characters, trailing blanks of either dropped, '*' filling the
// rest of its part with '?'. nullopt for a name DOS refuses: a forbidden
// character (control characters, blank inside a part, " + , . / : ; < = > [ \ ] |),
// a second '.', an empty name part, or '?'/'*' when wildcards are not allowed.
// "." and ".." are not names here.
std::optional<Name11> PackName(std::string_view component, bool wildcards);

// "NAME.EXT" without blanks ("NAME" when the extension is blank), as find first
// returns names.
std::string UnpackName(const Name11& name);

// Whether a directory name matches a pattern: '?' in the pattern matches any byte.
bool MatchName(const Name11& pattern, const Name11& name);

// The DOS name of a host file name: only when the host name, ignoring case,
// already is a canonical 8.3 name (nothing to cut, no trailing '.' or blank).
std::optional<Name11> HostNameAsDos(std::string_view hostName);

// The device a name stands for, judged by its name part alone. EMMXXXX0 counts
// only while EMS is on.
NamedDevice DeviceOf(const Name11& name, bool ems);

// What the path is for; it decides the error for a bad final component and
// whether a path may end in a separator.
enum class PathUse {
  Lookup,     // an entry that should exist (open, delete, attributes, find first): bad final part -> 2
  Create,     // an entry to be made (create, rename target): bad final part -> 3
  Directory,  // a directory (change, make, remove): errors 3; a trailing separator, a bare
              // drive and the root are accepted; the whole path must fit kMaxDirectoryPath
};

struct PathOptions {
  PathUse use = PathUse::Lookup;
  bool wildcards = false;  // '?' and '*' allowed in the final component
  bool ems = false;        // EMMXXXX0 is a device
};

// A normalised DOS path. On error, only error (and drive, when it was read) are set.
struct DosPath {
  NameError error = NameError::None;
  uint8_t drive = 0;                       // 0 = A:
  std::vector<std::string> components;     // from the root, each "NAME.EXT" upper case
  NamedDevice device = NamedDevice::None;  // the final component names a device
  bool wildcard = false;                   // the final component holds '?'

  std::string text() const;           // "C:\DIR\NAME.EXT"; "C:\" for the root
  std::string directoryText() const;  // the same without the drive: "\DIR\NAME.EXT", "\"
};

// The current directory of a drive in the form "\DIR\SUB" ("\" for the root).
using CurrentDirectoryOf = std::function<std::string(uint8_t drive)>;

// Parses and normalises a DOS path: optional drive letter (else currentDrive),
// '\' or '/' separators, relative paths against that drive's current directory,
// "." and "..", each component packed by PackName.
// Errors: 0Fh for a drive that is no letter; 3 for a bad or empty directory
// component (a doubled separator), for ".." above the root in any use, for an
// over-long text or directory path, and
// for anything wrong in Directory use; 2 (Lookup) or 3 (Create) for a final
// component that is missing, bad, or holds wildcards not allowed.
// Lookup and Create need a final name: a path ending in a separator, a bare drive
// or a path that resolves to the root is a missing final component.
DosPath ParseDosPath(std::string_view path, uint8_t currentDrive,
                     const CurrentDirectoryOf& currentDirectory,
                     const PathOptions& options = {});

}  // namespace hub::pc::dos
