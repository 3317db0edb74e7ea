// DOS name parsing: the first byte picks the path use, wildcards, EMS and the
// current drive; the rest is the path text. Each piece between separators
// also goes through the 8.3 packer and the host-name check.
// Asserts beyond no crash: a parsed path is normal: its components are
// canonical 8.3 names, its directory part fits 64 characters, its text is the
// drive and its directory text, and parsing that text again gives the same
// path (and the same device, unless it ends in a folder). A packed name unpacks and packs back to itself and matches itself as
// a pattern; a host name taken as a DOS name is that name in upper case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_names.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::pc::dos;

namespace {

std::string CurrentDirectory(uint8_t drive) {
  if (drive == 2) return "\\WORK\\SUB";
  if (drive == 3) return "\\DIRNAME1\\DIRNAME2\\DIRNAME3\\DIRNAME4\\DIRNAME5\\DIRNAME6";
  return "\\";
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

void CheckPiece(std::string_view piece) {
  for (bool wildcards : {false, true}) {
    std::optional<Name11> n = PackName(piece, wildcards);
    if (!n) continue;
    const std::string text = UnpackName(*n);
    std::optional<Name11> again = PackName(text, true);
    FUZZ_CHECK(again && *again == *n);
    FUZZ_CHECK(MatchName(*n, *n));
  }
  if (std::optional<Name11> host = HostNameAsDos(piece)) FUZZ_CHECK(UnpackName(*host) == Upper(piece));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 512) return -1;
  const uint8_t mode = data[0];
  const std::string_view path = hub::fuzz::AsText(data + 1, size - 1);
  PathOptions options;
  options.use = mode % 3 == 0 ? PathUse::Lookup : mode % 3 == 1 ? PathUse::Create : PathUse::Directory;
  options.wildcards = mode & 0x10;
  options.ems = mode & 0x20;
  const uint8_t drive = uint8_t((mode >> 6) + 1);  // B: to E:

  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find_first_of("\\/", at);
    if (end == std::string_view::npos) end = path.size();
    CheckPiece(path.substr(at, end - at));
    at = end + 1;
  }

  const DosPath p = ParseDosPath(path, drive, CurrentDirectory, options);
  if (p.error != NameError::None) return 0;
  FUZZ_CHECK(p.drive < 26);
  for (const std::string& c : p.components) {
    std::optional<Name11> n = PackName(c, true);
    FUZZ_CHECK(n && UnpackName(*n) == c);
  }
  const std::string dir = p.directoryText();
  FUZZ_CHECK(p.text() == std::string(1, char('A' + p.drive)) + ":" + dir);
  size_t dirLength = 0;
  for (size_t i = 0; i + 1 < p.components.size(); ++i) dirLength += 1 + p.components[i].size();
  FUZZ_CHECK(dirLength <= kMaxDirectoryPath);
  if (options.use == PathUse::Directory) FUZZ_CHECK(dir.size() <= kMaxDirectoryPath);

  const DosPath again = ParseDosPath(p.text(), drive, CurrentDirectory, options);
  FUZZ_CHECK(again.error == NameError::None);
  FUZZ_CHECK(again.drive == p.drive && again.components == p.components);
  // A path that ends in a separator, "." or ".." ends in a folder, which the
  // text does not mark; only a path ending in a name keeps its device.
  std::string_view last = path.substr(path.find_last_of("\\/:") == std::string_view::npos ? 0 : path.find_last_of("\\/:") + 1);
  while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
  if (!last.empty() && last != "." && last != "..") FUZZ_CHECK(again.device == p.device && again.wildcard == p.wildcard);
  return 0;
}
