// DOS path resolution against a drive's host folder. The harness's C: tree
// holds plain files and folders in mixed case, a case-only duplicate, and
// links that point outside the drive (to a folder beside it, to its parent,
// to "/") or inside it. The first byte picks the current directory, the path
// use and wildcards; the rest is the path.
// Asserts beyond no crash: a resolved host path, and every entry a find
// first lists for it, lies inside the drive's folder even with every link
// followed; no folder on the way to it is a link, nor is an entry DOS sees.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_paths.h"
#include "platform/testing/machine_rig.h"
#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;
using namespace hub::pc::dos;

namespace {

hub::pc::testing::TestMachine* gMachine = nullptr;
std::string gRoot;  // the drive's folder, links resolved

bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Inside the drive with every link followed, and no link among the folders
// on the way. The entry itself counts only when DOS sees it: an absent or
// blocked name (a link among them) is never followed.
void CheckHost(const std::string& host, bool entryVisible) {
  if (host.empty()) return;
  const fs::path followed = entryVisible || host == gRoot ? fs::path(host) : fs::path(host).parent_path();
  const std::string r = fs::weakly_canonical(followed).string();
  FUZZ_CHECK(r == gRoot || r.rfind(gRoot + "/", 0) == 0);
  FUZZ_CHECK(host.rfind(gRoot, 0) == 0);
  std::string prefix = gRoot;
  const std::string rest = host.substr(gRoot.size());
  for (size_t at = 1; at <= rest.size();) {
    size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    prefix = host.substr(0, gRoot.size() + end);
    if (end < rest.size() || entryVisible) FUZZ_CHECK(!IsLink(prefix));
    at = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new hub::pc::testing::TestMachine();
  hub::pc::SetFaultHandler(hub::fuzz::AbortOnFault);
  gRoot = fs::canonical(gMachine->root()).string();
  const fs::path base = fs::path(gRoot).parent_path();
  const fs::path c(gRoot);
  fs::create_directories(base / "outside" / "deeper");
  std::ofstream(base / "outside" / "SECRET.TXT") << "secret";
  gMachine->WriteFile("FILE.TXT", "file");
  gMachine->WriteFile("Mixed.Txt", "mixed");
  gMachine->WriteFile("SUB/INNER.DAT", "inner");
  gMachine->WriteFile("SUB/deep/LOW.TXT", "low");
  gMachine->WriteFile("dup.txt", "a");
  gMachine->WriteFile("DUP.TXT", "b");
  fs::create_directory_symlink(base / "outside", c / "OUT");
  fs::create_directory_symlink("..", c / "SUB" / "UP");
  fs::create_directory_symlink("../..", c / "SUB" / "deep" / "UPUP");
  fs::create_directory_symlink("/", c / "ROOT");
  fs::create_symlink(base / "outside" / "SECRET.TXT", c / "LINK.TXT");
  fs::create_symlink("FILE.TXT", c / "SAME.TXT");
  fs::create_directory_symlink(".", c / "SUB" / "SELF");
  std::atexit([] { delete gMachine; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 256) return -1;
  const uint8_t mode = data[0];
  const std::string path(hub::fuzz::AsText(data + 1, size - 1));
  static const char* const kCurrent[] = {"C:\\", "C:\\SUB", "C:\\SUB\\DEEP", "C:\\"};
  FUZZ_CHECK(SetCurrentDirectory(kCurrent[mode & 3]));
  const PathUse use = (mode >> 2) % 3 == 0 ? PathUse::Lookup : (mode >> 2) % 3 == 1 ? PathUse::Create
                                                                                     : PathUse::Directory;
  const bool wildcards = mode & 0x40;

  const ResolvedPath rp = ResolvePath(path, use, wildcards);
  // A device is found by name on any drive ("A:AUX"), without the drive's folder.
  if (rp.error != 0 || rp.device != DeviceId::None) return 0;
  FUZZ_CHECK(rp.drive == 2);
  CheckHost(rp.host, rp.exists);
  if (rp.exists) CheckHost(rp.entry.hostPath, true);

  // What a find first with this path would list.
  if (rp.wildcard && !rp.components.empty()) {
    std::optional<Name11> pattern = PackName(rp.components.back(), true);
    std::optional<HostDrive> drive = HostDriveOf(rp.drive);
    FUZZ_CHECK(drive.has_value());
    if (pattern) {
      std::vector<std::string> dir(rp.components.begin(), rp.components.end() - 1);
      HostListing list = drive->List(dir, *pattern, 0x16);
      for (const HostEntry& e : list.entries) CheckHost(e.hostPath, true);
    }
  }
  return 0;
}
