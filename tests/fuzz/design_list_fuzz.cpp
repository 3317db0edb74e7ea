// The file-list reader on any FILES.LST beside a fixed design directory.
// Asserts beyond no crash: every listed line shows at most 62 characters; the
// list is sorted; every file of the directory is listed once and found by the
// search; and a list saved and loaded again is the same and unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/designs/design_lists.h"
#include "shell/designs/testing/designs_rig.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::shell;

namespace {
testing::DesignsRig* gMachine = nullptr;
const std::vector<std::string> kFiles = {"A.SCH", "ALPHA.NET", "B", "LONGNAME.TXT", "Z.Z"};

std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (uint16_t i = 1; i <= ListCount(ListKind::Files); ++i) out.push_back(ListLine(ListKind::Files, i));
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new testing::DesignsRig();
  hub::pc::SetFaultHandler(hub::fuzz::AbortOnFault);
  std::atexit([] { delete gMachine; });
  for (const std::string& f : kFiles) gMachine->WriteFile(testing::Cat({"PROJ/ALPHA/", f}), f);
  SetListDesignName("ALPHA");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The Heap holds some 800 records; larger lists are the pool-limit test's.
  if (size > 32 * 1024) return -1;
  gMachine->WriteFile("PROJ/ALPHA/FILES.LST", std::string(hub::fuzz::AsText(data, size)));
  LoadFileList(false);
  const uint16_t n = ListCount(ListKind::Files);
  FUZZ_CHECK(n == kFiles.size() + 1);  // the list file is a file of the design too
  for (uint16_t i = 1; i <= n; ++i) {
    const DesignListRecord& r = ListRecord(ListKind::Files, i);
    FUZZ_CHECK(r.shown <= 62);
    if (i > 1) {
      const DesignListRecord& p = ListRecord(ListKind::Files, uint16_t(i - 1));
      FUZZ_CHECK(std::strncmp(p.line, r.line, 63) <= 0);
    }
  }
  for (const std::string& f : kFiles) {
    const uint16_t at = FindInList(f, ListItems(ListKind::Files), n, kFileNameWidth);
    FUZZ_CHECK(at != 0);
    const std::string line = ListLine(ListKind::Files, at);
    FUZZ_CHECK(line.compare(0, f.size(), f) == 0);
  }
  const std::vector<std::string> loaded = Lines();
  SaveFileList();
  FUZZ_CHECK(!LoadFileList(false));
  FUZZ_CHECK(Lines() == loaded);
  return 0;
}
