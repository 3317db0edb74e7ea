#include "platform/dos/host_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace hub::pc::dos {
namespace {

// A host entry whose name, ignoring case, is a DOS name.
struct HostItem {
  Name11 name{};
  std::string hostName;
  struct stat st {};
  bool visible = false;
};

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

bool NameLess(const Name11& a, const Name11& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) {
                                        return static_cast<unsigned char>(x) <
                                               static_cast<unsigned char>(y);
                                      });
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Whether DOS may see a host entry of that kind, under that name.
bool Visible(const Name11& name, const struct stat& st, bool ems) {
  const bool file = S_ISREG(st.st_mode);
  const bool plainKind = file || S_ISDIR(st.st_mode);
  const bool fits = !file || st.st_size <= static_cast<off_t>(UINT32_MAX);
  return plainKind && fits && DeviceOf(name, ems) == NamedDevice::None;
}

// Reads a host folder. Entries stay hidden unless they are plain files (up to
// 4 GB) or directories, not links, not named like a device, and either the
// only entry with their DOS name or its upper-case spelling. false when the
// folder cannot be read.
bool ScanFolder(const std::string& folder, bool ems, std::vector<HostItem>* items) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return false;
  const int fd = dirfd(dir.get());
  while (const dirent* e = readdir(dir.get())) {
    const std::optional<Name11> name = HostNameAsDos(e->d_name);
    if (!name) continue;
    HostItem item;
    item.name = *name;
    item.hostName = e->d_name;
    if (fstatat(fd, e->d_name, &item.st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    item.visible = Visible(*name, item.st, ems);
    items->push_back(std::move(item));
  }
  std::sort(items->begin(), items->end(),
            [](const HostItem& a, const HostItem& b) { return NameLess(a.name, b.name); });
  // Names that differ only in case: the entry spelt in upper case is the one
  // DOS sees (a lookup tries that spelling first); without one, none is seen,
  // so that DOS's answer does not depend on the order of the host's listing.
  for (std::size_t i = 0; i < items->size();) {
    std::size_t j = i + 1;
    while (j < items->size() && (*items)[j].name == (*items)[i].name) ++j;
    if (j - i > 1) {
      const std::string upper = UnpackName((*items)[i].name);
      for (std::size_t k = i; k < j; ++k) {
        if ((*items)[k].hostName != upper) (*items)[k].visible = false;
      }
    }
    i = j;
  }
  return true;
}

// One name in a host folder. The upper-case spelling, which is how DOS makes
// names, is tried first with a single lstat; only when it is missing is the
// folder read for another spelling, and only the one match is looked at.
// false when the folder cannot be read; item->hostName is empty when no entry
// carries the name, and item->visible false when more than one does.
bool FindInFolder(const std::string& folder, const Name11& name, const std::string& upper, bool ems,
                  HostItem* item) {
  item->name = name;
  if (lstat(Join(folder, upper).c_str(), &item->st) == 0) {
    item->hostName = upper;
    item->visible = Visible(name, item->st, ems);
    return true;
  }
  if (errno == ENOTDIR) return false;
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return false;
  int matches = 0;
  while (const dirent* e = readdir(dir.get())) {
    const std::optional<Name11> other = HostNameAsDos(e->d_name);
    if (!other || *other != name) continue;
    if (++matches == 1) item->hostName = e->d_name;
  }
  if (matches == 0) return true;
  if (fstatat(dirfd(dir.get()), item->hostName.c_str(), &item->st, AT_SYMLINK_NOFOLLOW) != 0) {
    item->hostName.clear();  // gone meanwhile
    return true;
  }
  item->visible = matches == 1 && Visible(name, item->st, ems);
  return true;
}

HostEntry EntryOf(const Name11& name, const struct stat& st, std::string hostPath) {
  HostEntry entry;
  entry.name11 = name;
  entry.name = UnpackName(name);
  entry.mtime = st.st_mtime;
  entry.hostPath = std::move(hostPath);
  if (S_ISDIR(st.st_mode)) {
    entry.attributes = attr::kDirectory;
  } else {
    entry.attributes = attr::kArchive;
    if ((st.st_mode & S_IWUSR) == 0) entry.attributes |= attr::kReadOnly;
    entry.size = static_cast<uint32_t>(st.st_size);
  }
  return entry;
}

bool IsCanonical(const std::string& component, Name11* packed) {
  const std::optional<Name11> name = PackName(component, false);
  if (!name || UnpackName(*name) != component) return false;
  *packed = *name;
  return true;
}

}  // namespace

std::optional<HostDrive> HostDrive::Open(const std::string& folder, bool ems, std::string* message) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(folder.c_str(), nullptr), &std::free);
  if (!real) {
    if (message) *message = "drive folder " + folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (stat(real.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (message) *message = "drive folder " + folder + " is not a folder";
    return std::nullopt;
  }
  return HostDrive(real.get(), ems);
}

HostLookup HostDrive::Lookup(const std::vector<std::string>& components) const {
  HostLookup result;
  auto notFound = [&result]() {
    result.error = NameError::PathNotFound;
    result.state = EntryState::Absent;
    result.entry = HostEntry{};
    return result;
  };
  if (components.empty()) {
    struct stat st {};
    if (stat(root_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return notFound();
    result.state = EntryState::Found;
    result.entry = EntryOf(Name11{}, st, root_);
    result.entry.name.clear();
    return result;
  }
  std::string folder = root_;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    Name11 name;
    if (!IsCanonical(components[i], &name)) return notFound();
    HostItem item;
    if (!FindInFolder(folder, name, components[i], ems_, &item)) return notFound();
    if (!last) {
      if (item.hostName.empty() || !item.visible || !S_ISDIR(item.st.st_mode)) return notFound();
      folder = Join(folder, item.hostName);
      continue;
    }
    if (item.hostName.empty()) {
      result.state = DeviceOf(name, ems_) == NamedDevice::None ? EntryState::Absent : EntryState::Blocked;
      result.entry.name11 = name;
      result.entry.name = components[i];
      result.entry.hostPath = Join(folder, components[i]);
    } else if (!item.visible) {
      result.state = EntryState::Blocked;
      result.entry.name11 = name;
      result.entry.name = components[i];
      result.entry.hostPath = Join(folder, item.hostName);
    } else {
      result.state = EntryState::Found;
      result.entry = EntryOf(name, item.st, Join(folder, item.hostName));
    }
  }
  return result;
}

HostListing HostDrive::List(const std::vector<std::string>& directory, const Name11& pattern,
                            uint8_t attributes) const {
  HostListing result;
  const HostLookup dir = Lookup(directory);
  if (dir.error != NameError::None || dir.state != EntryState::Found ||
      (dir.entry.attributes & attr::kDirectory) == 0) {
    result.error = NameError::PathNotFound;
    return result;
  }
  const uint8_t mask = attributes & static_cast<uint8_t>(~(attr::kReadOnly | attr::kArchive));
  if (mask == attr::kVolume) return result;  // the volume label alone: host drives have none

  std::vector<HostItem> items;
  if (!ScanFolder(dir.entry.hostPath, ems_, &items)) {
    result.error = NameError::PathNotFound;
    return result;
  }
  auto admitted = [mask](uint8_t a) {
    return (a & (attr::kHidden | attr::kSystem | attr::kDirectory) & ~mask) == 0;
  };
  if (!directory.empty()) {
    const std::string& path = dir.entry.hostPath;
    const std::string parent = path.substr(0, path.rfind('/'));
    const Name11* dots[] = {&kDotName, &kDotDotName};
    for (const Name11* dot : dots) {
      if (!admitted(attr::kDirectory) || !MatchName(pattern, *dot)) continue;
      HostEntry entry = dir.entry;
      entry.name11 = *dot;
      entry.name = UnpackName(*dot);
      if (dot == &kDotDotName) entry.hostPath = parent.empty() ? "/" : parent;
      result.entries.push_back(std::move(entry));
    }
  }
  // items are sorted by DOS name already.
  for (const HostItem& item : items) {
    if (!item.visible || !MatchName(pattern, item.name)) continue;
    HostEntry entry = EntryOf(item.name, item.st, Join(dir.entry.hostPath, item.hostName));
    if (admitted(entry.attributes)) result.entries.push_back(std::move(entry));
  }
  return result;
}

}  // namespace hub::pc::dos
