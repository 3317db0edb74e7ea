/*
 * Splits file names into drive, directory, base and extension and joins them again, taking each
 * part from a second name where the first has none. Results come as strings or go through PutField
 * into fixed fields, which hold no NUL when the text fills them; FieldText reads such a field
 * back. FullDosPath works apart from the splitting and asks DOS for the current drive and
 * directory.
 */
#include "editor/file_names.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/dos_calls.h"

namespace hub::typist {
namespace {

constexpr size_t kDirectoryMax = 64;
constexpr size_t kBaseMax = 8;
constexpr size_t kExtensionMax = 4;  // the dot and three characters

// The parts are views into the text given to Split and are valid only as long as that text.
struct NameParts {
  std::string_view drive, directory, base, extension;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

NameParts Split(std::string_view path) {
  // Text ends at its first NUL; when there is none, find gives npos and the minimum is the full
  // size.
  path = path.substr(0, std::min(path.size(), path.find('\0')));
  NameParts p;
  if (path.size() >= 2 && path[1] == ':') {
    p.drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  size_t lastSeparator = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) lastSeparator = i;
  }
  if (lastSeparator != std::string_view::npos) {
    p.directory = path.substr(0, std::min(lastSeparator + 1, kDirectoryMax));
    path.remove_prefix(lastSeparator + 1);
  }
  // The directory is already removed, so the dot in MY.DIR\FILE is not taken for an extension.
  // LONGFILENAME.TEXT gives LONGFILE and .TEX.
  const size_t dot = path.find('.');
  p.base = path.substr(0, std::min(dot, kBaseMax));
  if (dot != std::string_view::npos) p.extension = path.substr(dot, kExtensionMax);
  return p;
}

std::string_view Either(std::string_view a, std::string_view b) { return a.empty() ? b : a; }

// Copies text into a field of size characters, NUL-terminated when shorter.
void PutField(std::string_view text, char* result, size_t size) {
  const size_t n = std::min(text.size(), size);
  std::memcpy(result, text.data(), n);
  if (n < size) result[n] = '\0';
}

}  // namespace

std::string_view FieldText(const char* field, size_t size) { return {field, strnlen(field, size)}; }

std::string FullDosPath(std::string_view name) {
  name = name.substr(0, std::min(name.size(), name.find('\0')));
  std::string path;
  uint8_t drive = pc::DosCurrentDrive();
  if (name.size() >= 2 && name[1] == ':') {
    const char letter = char(name[0] >= 'a' && name[0] <= 'z' ? name[0] - 'a' + 'A' : name[0]);
    // Drives count from 0 for A, so "c:" gives 2.
    drive = uint8_t(letter - 'A');
    name.remove_prefix(2);
  }
  path += char('A' + drive);
  path += ':';
  // A name without a leading separator is relative to the drive's current directory. In SUB the
  // path gets \SUB\, in the root, where dir is empty, a single separator, and the same when DOS
  // reports an error.
  if (name.empty() || !IsSeparator(name[0])) {
    std::string dir;
    if (pc::DosCurrentDirectory(drive, &dir) == 0) {
      path += '\\';
      path += dir;
      if (!dir.empty()) path += '\\';
    } else {
      path += '\\';
    }
  }
  path += name;
  for (char& c : path) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return path;
}

std::string MergeFileName(std::string_view name, std::string_view fallback) {
  const NameParts n = Split(name);
  const NameParts f = Split(fallback);
  std::string result(Either(n.drive, f.drive));
  result += Either(n.directory, f.directory);
  result += Either(n.base, f.base);
  result += Either(n.extension, f.extension);
  return result;
}

void MergeFileName(std::string_view name, std::string_view fallback, char* result, size_t size) {
  PutField(MergeFileName(name, fallback), result, size);
}

void ConcatStrings(std::string_view a, std::string_view b, char* result, size_t size) {
  // The whole text is built before the field is written, so a or b may lie in result itself.
  std::string joined(a.substr(0, std::min(a.size(), a.find('\0'))));
  joined += b.substr(0, std::min(b.size(), b.find('\0')));
  PutField(joined, result, size);
}

void AppendString(char* s, size_t size, std::string_view t) {
  const size_t used = strnlen(s, size);
  t = t.substr(0, std::min(t.size(), t.find('\0')));
  // When s is already full, used equals size and PutField gets a size of 0: it copies nothing and
  // writes no NUL.
  PutField(t, s + used, size - used);
}

}  // namespace hub::typist
