#include "platform/dos/dos_paths.h"

#include <array>
#include <cstring>

#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_kernel.h"
#include "platform/machine/machine.h"

namespace hub::pc::dos {
namespace {

DeviceId DeviceIdOf(NamedDevice d) {
  switch (d) {
    case NamedDevice::Con: return DeviceId::Con;
    case NamedDevice::Nul: return DeviceId::Nul;
    case NamedDevice::Prn: return DeviceId::Prn;
    case NamedDevice::Aux: return DeviceId::Aux;
    case NamedDevice::Clock: return DeviceId::Clock;
    case NamedDevice::Emm: return DeviceId::Emm;
    // No port has anything behind it, so each serial port acts as AUX (COM1)
    // and each printer port as PRN (LPT1): writes are dropped, reads give nothing.
    case NamedDevice::Com: return DeviceId::Aux;
    case NamedDevice::Lpt: return DeviceId::Prn;
    case NamedDevice::None: break;
  }
  return DeviceId::None;
}

// Whether a path names a device that needs no look at the disk: the device
// in the root, where no directory has to be found first.
bool DeviceInRoot(const DosPath& p, PathUse use) {
  return use != PathUse::Directory && p.device != NamedDevice::None && p.components.size() == 1;
}

// The parsed path's drive checks: the letter exists and, for host access, holds a disk.
uint16_t DriveError(const DosPath& p, bool needDisk) {
  if (!DriveExists(p.drive)) return kErrInvalidDrive;
  if (needDisk && IsDisketteDrive(p.drive) && !State().drives[p.drive].diskIn) return kErrDriveNotReady;
  return 0;
}

// The host part of resolution for a parsed path on a drive with a disk.
ResolvedPath Locate(const DosPath& p, PathUse use) {
  ResolvedPath res;
  res.drive = p.drive;
  res.dosPath = p.text();
  res.components = p.components;
  const std::optional<HostDrive> drive = HostDriveOf(p.drive);
  if (!drive) {
    res.error = kErrPathNotFound;
    return res;
  }
  const bool device = use != PathUse::Directory && p.device != NamedDevice::None;
  if (device || p.wildcard) {
    // Only the directory that holds the device or the pattern has to exist.
    std::vector<std::string> parent = p.components;
    if (!parent.empty()) parent.pop_back();
    const HostLookup dir = drive->Lookup(parent);
    if (dir.error != NameError::None || dir.state != EntryState::Found ||
        (dir.entry.attributes & attr::kDirectory) == 0) {
      res.error = kErrPathNotFound;
      return res;
    }
    res.device = DeviceIdOf(p.device);
    res.wildcard = p.wildcard;
    res.host = dir.entry.hostPath;
    return res;
  }
  const HostLookup found = drive->Lookup(p.components);
  if (found.error != NameError::None) {
    res.error = kErrPathNotFound;
    return res;
  }
  res.host = found.entry.hostPath;
  res.exists = found.state == EntryState::Found;
  res.blocked = found.state == EntryState::Blocked;
  res.isDir = res.exists && (found.entry.attributes & attr::kDirectory) != 0;
  if (res.exists) res.entry = found.entry;
  return res;
}

ResolvedPath Failed(uint16_t error, uint8_t drive) {
  ResolvedPath res;
  res.error = error;
  res.drive = drive;
  return res;
}

}  // namespace

DosPath ParsePath(const std::string& dosPath, PathUse use, bool allowWildcards) {
  PathOptions options;
  options.use = use;
  options.wildcards = allowWildcards;
  options.ems = EmsDeviceOn();
  return ParseDosPath(dosPath, State().currentDrive,
                      [](uint8_t drive) { return std::string(State().drives[drive].cwd); }, options);
}

bool EmsDeviceOn() { return Machine::Header().config.emsKB > 0; }

std::optional<HostDrive> HostDriveOf(uint8_t drive) {
  if (drive >= 26) return std::nullopt;
  const DriveEntry& d = State().drives[drive];
  if (!d.present || !d.diskIn || !d.host[0]) return std::nullopt;
  // Each process resolves a drive's folder once, until the drive's folder or
  // the EMS setting changes (a diskette swapped, another machine booted).
  struct Resolved {
    std::string host;
    bool ems = false;
    std::optional<HostDrive> drive;
  };
  static std::array<Resolved, 26> resolved;
  Resolved& r = resolved[drive];
  const bool ems = EmsDeviceOn();
  if (!r.drive || r.host != d.host || r.ems != ems) {
    r.drive = HostDrive::Open(d.host, ems, nullptr);
    r.host = d.host;
    r.ems = ems;
  }
  return r.drive;
}

ResolvedPath ResolvePath(const std::string& dosPath, bool allowWildcards) {
  return ResolvePath(dosPath, PathUse::Lookup, allowWildcards);
}

ResolvedPath ResolvePath(const std::string& dosPath, PathUse use, bool allowWildcards) {
  const DosPath p = ParsePath(dosPath, use, allowWildcards);
  if (p.error != NameError::None) return Failed(uint16_t(p.error), p.drive);
  const bool rootDevice = DeviceInRoot(p, use);
  if (uint16_t e = DriveError(p, !rootDevice)) return Failed(e, p.drive);
  if (rootDevice) {
    ResolvedPath res;
    res.drive = p.drive;
    res.dosPath = p.text();
    res.components = p.components;
    res.device = DeviceIdOf(p.device);
    return res;
  }
  return Locate(p, use);
}

ResolvedPath ResolveForCall(const std::string& dosPath, PathUse use, bool allowWildcards, DiskAccess access,
                            DiskArea area, bool* ignored) {
  *ignored = false;
  const DosPath p = ParsePath(dosPath, use, allowWildcards);
  if (p.error != NameError::None) return Failed(uint16_t(p.error), p.drive);
  if (!DriveExists(p.drive)) return Failed(kErrInvalidDrive, p.drive);
  if (DeviceInRoot(p, use)) return ResolvePath(dosPath, use, allowWildcards);
  const uint16_t check = CheckDiskAccess(p.drive, access, area);
  if (check == kAccessIgnored) {
    *ignored = true;
    return Failed(0, p.drive);
  }
  if (check) return Failed(check, p.drive);
  if (uint16_t e = DriveError(p, true)) return Failed(e, p.drive);
  return Locate(p, use);
}

std::string CurrentHostDirectory() {
  const ResolvedPath r = ResolvePath(".", PathUse::Directory);
  return r.error == 0 && r.isDir ? r.host : std::string();
}

std::string CurrentDosDirectory() {
  const DosState& s = State();
  return std::string(1, char('A' + s.currentDrive)) + ":" + s.drives[s.currentDrive].cwd;
}

bool SetCurrentDirectory(const std::string& dosPath) {
  const ResolvedPath p = ResolvePath(dosPath, PathUse::Directory);
  if (p.error || !p.isDir) return false;
  DosState& s = State();
  const std::string dir = p.dosPath.substr(2);
  if (dir.size() >= sizeof s.drives[p.drive].cwd) return false;
  std::strcpy(s.drives[p.drive].cwd, dir.c_str());
  if (dosPath.size() >= 2 && dosPath[1] == ':') s.currentDrive = p.drive;
  return true;
}

}  // namespace hub::pc::dos
