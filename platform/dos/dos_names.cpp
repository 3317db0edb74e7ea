#include "platform/dos/dos_names.h"

#include <algorithm>

namespace hub::pc::dos {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Characters DOS refuses inside a name part. '?' and '*' are handled apart.
bool IsForbidden(unsigned char c) {
  if (c < 0x20) return true;
  switch (c) {
    case ' ': case '"': case '+': case ',': case '.': case '/': case ':': case ';':
    case '<': case '=': case '>': case '[': case '\\': case ']': case '|':
      return true;
    default:
      return false;
  }
}

// Packs a name or extension part into width bytes of out. false when DOS refuses it.
bool PackPart(std::string_view part, std::size_t width, bool wildcards, char* out) {
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);  // blanks are padding
  std::fill(out, out + width, ' ');
  std::size_t n = 0;
  for (char ch : part) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '*' || c == '?') {
      if (!wildcards) return false;
    } else if (IsForbidden(c)) {
      return false;
    }
    // '*' fills the part, so what follows it is dropped like characters beyond
    // the width: DOS truncates silently.
    if (c == '*') {
      while (n < width) out[n++] = '?';
    } else if (n < width) {
      out[n++] = Upper(ch);
    }
  }
  return true;
}

std::string TrimmedPart(const char* p, std::size_t width) {
  std::size_t n = width;
  while (n > 0 && p[n - 1] == ' ') --n;
  return std::string(p, n);
}

// Length of "\A\B" for the first count components ("\" when count is 0).
std::size_t DirectoryTextLength(const std::vector<std::string>& components, std::size_t count) {
  if (count == 0) return 1;
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) length += 1 + components[i].size();
  return length;
}

std::vector<std::string_view> SplitAtSeparators(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool HasWildcard(const Name11& name) { return std::find(name.begin(), name.end(), '?') != name.end(); }

}  // namespace

std::optional<Name11> PackName(std::string_view component, bool wildcards) {
  const std::size_t dot = component.find('.');
  const std::string_view name = component.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
  Name11 packed;
  if (!PackPart(name, 8, wildcards, packed.data())) return std::nullopt;
  if (!PackPart(ext, 3, wildcards, packed.data() + 8)) return std::nullopt;  // refuses a second '.'
  if (packed[0] == ' ') return std::nullopt;  // no name part
  return packed;
}

std::string UnpackName(const Name11& name) {
  std::string text = TrimmedPart(name.data(), 8);
  const std::string ext = TrimmedPart(name.data() + 8, 3);
  if (!ext.empty()) text += "." + ext;
  return text;
}

bool MatchName(const Name11& pattern, const Name11& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

std::optional<Name11> HostNameAsDos(std::string_view hostName) {
  const std::optional<Name11> packed = PackName(hostName, false);
  if (!packed) return std::nullopt;
  std::string upper(hostName);
  std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
  if (UnpackName(*packed) != upper) return std::nullopt;
  return packed;
}

NamedDevice DeviceOf(const Name11& name, bool ems) {
  struct Row {
    const char* name8;
    NamedDevice device;
  };
  static constexpr Row kDevices[] = {
      {"CON     ", NamedDevice::Con},   {"NUL     ", NamedDevice::Nul},
      {"PRN     ", NamedDevice::Prn},   {"AUX     ", NamedDevice::Aux},
      {"CLOCK$  ", NamedDevice::Clock}, {"EMMXXXX0", NamedDevice::Emm},
      {"COM1    ", NamedDevice::Com},   {"COM2    ", NamedDevice::Com},
      {"COM3    ", NamedDevice::Com},   {"COM4    ", NamedDevice::Com},
      {"LPT1    ", NamedDevice::Lpt},   {"LPT2    ", NamedDevice::Lpt},
      {"LPT3    ", NamedDevice::Lpt},
  };
  for (const Row& row : kDevices) {
    if (row.device == NamedDevice::Emm && !ems) continue;
    if (std::equal(name.begin(), name.begin() + 8, row.name8)) return row.device;
  }
  return NamedDevice::None;
}

std::string DosPath::directoryText() const {
  if (components.empty()) return "\\";
  std::string text;
  for (const std::string& c : components) text += "\\" + c;
  return text;
}

std::string DosPath::text() const {
  std::string text(1, static_cast<char>('A' + drive));
  return text + ":" + directoryText();
}

DosPath ParseDosPath(std::string_view path, uint8_t currentDrive,
                     const CurrentDirectoryOf& currentDirectory, const PathOptions& options) {
  DosPath result;
  result.drive = currentDrive;
  const NameError finalError =
      options.use == PathUse::Lookup ? NameError::FileNotFound : NameError::PathNotFound;
  auto fail = [&result](NameError error) {
    result.error = error;
    result.components.clear();
    result.device = NamedDevice::None;
    result.wildcard = false;
    return result;
  };

  if (path.size() > kMaxPathText) return fail(NameError::PathNotFound);
  const bool emptyText = path.empty();
  if (path.size() >= 2 && path[1] == ':') {
    const char letter = Upper(path[0]);
    if (letter < 'A' || letter > 'Z') return fail(NameError::InvalidDrive);
    result.drive = static_cast<uint8_t>(letter - 'A');
    path.remove_prefix(2);
  }
  if (result.drive > 25) return fail(NameError::InvalidDrive);

  if (!path.empty() && IsSeparator(path.front())) {
    path.remove_prefix(1);
  } else {
    const std::string current = currentDirectory ? currentDirectory(result.drive) : std::string();
    for (std::string_view part : SplitAtSeparators(current)) {
      if (part.empty()) continue;
      const std::optional<Name11> packed = PackName(part, false);
      if (!packed) return fail(NameError::PathNotFound);
      result.components.push_back(UnpackName(*packed));
    }
  }

  const std::vector<std::string_view> parts = SplitAtSeparators(path);
  bool finalIsName = false;
  Name11 finalName{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::string_view part = parts[i];
    if (part.empty()) {
      if (!last) return fail(NameError::PathNotFound);  // doubled separator
      break;                                          // nothing after the last separator
    }
    if (part == ".") continue;
    if (part == "..") {
      if (result.components.empty()) return fail(NameError::PathNotFound);  // above the root
      result.components.pop_back();
      continue;
    }
    const std::optional<Name11> packed = PackName(part, last && options.wildcards);
    if (!packed) return fail(last ? finalError : NameError::PathNotFound);
    result.components.push_back(UnpackName(*packed));
    if (last) {
      finalIsName = true;
      finalName = *packed;
    }
  }

  if (options.use == PathUse::Directory) {
    if (emptyText) return fail(NameError::PathNotFound);
    if (DirectoryTextLength(result.components, result.components.size()) > kMaxDirectoryPath)
      return fail(NameError::PathNotFound);
  } else {
    // A final "." or ".." names the directory it resolves to; an empty final part names nothing.
    const bool endsInDots = !parts.back().empty() && !finalIsName;
    if ((!finalIsName && !endsInDots) || result.components.empty()) return fail(finalError);
    if (DirectoryTextLength(result.components, result.components.size() - 1) > kMaxDirectoryPath)
      return fail(NameError::PathNotFound);
  }

  if (finalIsName) {
    result.wildcard = HasWildcard(finalName);
    if (!result.wildcard) result.device = DeviceOf(finalName, options.ems);
  }
  return result;
}

}  // namespace hub::pc::dos
