// A drive's host folder seen through DOS names: case-insensitive lookup of a
// normalised DOS path, the host name for a new entry, and sorted directory
// listings with DOS's attribute rules for find first/next. The drive's folder
// is a jail: lookups descend one canonical 8.3 name at a time, only into real
// directories, and symbolic links are refused, so no DOS path reaches outside
// it. A name is looked for in upper case first (one lstat); the folder is read
// only when that spelling is missing.
#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_names.h"

namespace hub::pc::dos {

namespace attr {
inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSystem = 0x04;
inline constexpr uint8_t kVolume = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;
}  // namespace attr

struct HostEntry {
  Name11 name11{};          // directory-entry form
  std::string name;         // "NAME.EXT" as find first returns it; empty for the root
  uint8_t attributes = 0;   // 10h directories; 20h files, with 01h when the owner may not write
  uint32_t size = 0;        // files; 0 for directories
  std::time_t mtime = 0;    // host modification time
  std::string hostPath;     // absolute host path
};

enum class EntryState {
  Found,    // a visible entry: entry describes it
  Absent,   // no host entry carries the name: entry.hostPath is where to make one, in upper case
  Blocked,  // the name is taken by a host entry DOS may not see (a link, case-only duplicates
            // none of which is in upper case, a special file, a file over 4 GB) or names a
            // device: nothing may be made there
};

struct HostLookup {
  NameError error = NameError::None;  // PathNotFound when a directory on the way is not there
  EntryState state = EntryState::Absent;
  HostEntry entry;
};

struct HostListing {
  NameError error = NameError::None;  // PathNotFound when the directory is not there
  std::vector<HostEntry> entries;     // "." and ".." first, then by directory-entry name
};

class HostDrive {
 public:
  // A drive on a host folder. nullopt, with a message, when the folder is unusable.
  // ems: EMMXXXX0 is a device, so no host entry may carry that name.
  static std::optional<HostDrive> Open(const std::string& folder, bool ems, std::string* message);

  const std::string& root() const { return root_; }

  // Walks a normalised path (DosPath::components) from the drive's root. Every
  // component but the last must be a visible directory (else PathNotFound); the
  // last is Found, Absent or Blocked. No components: the root directory itself.
  // Components that are not canonical 8.3 names are refused as PathNotFound.
  HostLookup Lookup(const std::vector<std::string>& components) const;

  // The entries of a directory that match a pattern, for find first/next.
  // Attribute rules: read-only and archive bits of the mask are ignored; normal
  // files always match; hidden, system and directory entries only when the mask
  // has their bit; a mask of exactly 08h asks for the volume label alone, and
  // host drives have none. Subdirectories list "." and ".." (directories, size 0,
  // the directory's own time) as DOS does; the root has neither. Host entries
  // that are no DOS names, or Blocked as above, are not listed.
  HostListing List(const std::vector<std::string>& directory, const Name11& pattern,
                   uint8_t attributes) const;

 private:
  HostDrive(std::string root, bool ems) : root_(std::move(root)), ems_(ems) {}

  std::string root_;  // resolved absolute path of the drive's folder
  bool ems_ = false;
};

}  // namespace hub::pc::dos
