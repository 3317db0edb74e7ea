#include "platform/dos/dos_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace hub::pc::dos {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Finds the host entry of dir whose name equals dosName ignoring case.
bool FindEntry(const std::string& dir, const std::string& dosName, std::string* hostName) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (Upper(e->d_name) == dosName) {
      *hostName = e->d_name;
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

DeviceId DeviceFor(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  if (base == "CON") return DeviceId::Con;
  if (base == "NUL") return DeviceId::Nul;
  if (base == "PRN" || base == "LPT1") return DeviceId::Prn;
  if (base == "AUX" || base == "COM1") return DeviceId::Aux;
  if (base == "CLOCK$") return DeviceId::Clock;
  if (base == "EMMXXXX0" && Machine::Header().config.emsKB > 0) return DeviceId::Emm;
  return DeviceId::None;
}

}  // namespace

ResolvedPath ResolvePath(const std::string& dosPathIn, bool allowWildcards) {
  ResolvedPath res;
  DosState& s = State();
  std::string p = Upper(dosPathIn);
  for (char& c : p) if (c == '/') c = '\\';
  uint8_t drive = s.currentDrive;
  if (p.size() >= 2 && p[1] == ':') {
    if (p[0] < 'A' || p[0] > 'Z') {
      res.error = kErrInvalidDrive;
      return res;
    }
    drive = uint8_t(p[0] - 'A');
    p = p.substr(2);
  }
  const DriveEntry& d = s.drives[drive];
  if (!d.present) {
    res.error = kErrInvalidDrive;
    return res;
  }
  res.drive = drive;
  std::vector<std::string> parts;
  std::string full = (!p.empty() && p[0] == '\\') ? p : std::string(d.cwd) + "\\" + p;
  size_t i = 0;
  while (i <= full.size()) {
    size_t j = full.find('\\', i);
    if (j == std::string::npos) j = full.size();
    std::string c = full.substr(i, j - i);
    i = j + 1;
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (!allowWildcards && c.find_first_of("*?") != std::string::npos) {
      res.error = kErrFileNotFound;
      return res;
    }
    parts.push_back(c);
  }
  res.dosPath = std::string(1, char('A' + drive)) + ":";
  for (const std::string& c : parts) res.dosPath += "\\" + c;
  if (parts.empty()) res.dosPath += "\\";
  if (!parts.empty()) {
    res.device = DeviceFor(parts.back());
    if (res.device != DeviceId::None) return res;
  }
  std::string host = d.host;
  for (size_t k = 0; k < parts.size(); ++k) {
    std::string name;
    bool last = k + 1 == parts.size();
    if (FindEntry(host, parts[k], &name)) {
      host += "/" + name;
      struct stat st{};
      if (lstat(host.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) {
        res.error = last ? kErrFileNotFound : kErrPathNotFound;
        return res;
      }
      if (!last && !S_ISDIR(st.st_mode)) {
        res.error = kErrPathNotFound;
        return res;
      }
      if (last) {
        res.exists = true;
        res.isDir = S_ISDIR(st.st_mode);
      }
    } else {
      if (!last) {
        res.error = kErrPathNotFound;
        return res;
      }
      host += "/" + parts[k];
    }
  }
  if (parts.empty()) {
    res.exists = true;
    res.isDir = true;
  }
  res.host = host;
  return res;
}

std::string CurrentHostDirectory() {
  ResolvedPath r = ResolvePath(".");
  return r.host;
}

std::string CurrentDosDirectory() {
  const DosState& s = State();
  return std::string(1, char('A' + s.currentDrive)) + ":" + s.drives[s.currentDrive].cwd;
}

}  // namespace hub::pc::dos

namespace hub::pc::dos {

bool SetCurrentDirectory(const std::string& dosPath) {
  ResolvedPath p = ResolvePath(dosPath);
  if (p.error || !p.exists || !p.isDir) return false;
  DosState& s = State();
  std::string dir = p.dosPath.substr(2);
  if (dir.size() >= sizeof s.drives[p.drive].cwd) return false;
  std::strcpy(s.drives[p.drive].cwd, dir.c_str());
  if (dosPath.size() >= 2 && dosPath[1] == ':') s.currentDrive = p.drive;
  return true;
}

}  // namespace hub::pc::dos
