// Each display driver image, loaded by a program as a dialog program loads it,
// draws one test picture with every slot family; the raw snapshot must equal
// the committed reference picture of its adapter.
// HUB_UPDATE_REFERENCE=1 writes the reference pictures anew.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/hubpc/snapshot.h"
#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

struct DriverCase {
  const char* image;
  const char* adapter;
  int width, height;
};

TEST(DriverE2E, EachImageDrawsItsReferencePicture) {
  const DriverCase cases[] = {
      {"VIDSETUP.DRV", "vga", 640, 480},   {"VESA800.DRV", "vga", 800, 600},
      {"WDHIRES.DRV", "wd90c00", 1024, 768}, {"EGAHIRES.DRV", "ega", 640, 350},
      {"HERCMONO.DRV", "hercules", 720, 348},
  };
  const bool update = std::getenv("HUB_UPDATE_REFERENCE") != nullptr;
  for (const DriverCase& c : cases) {
    Tree t;
    t.InstallProgram(DRVPIC_BINARY, "DRVPIC.EXE");
    t.InstallProgram(std::string(HUB_DRIVER_DIR) + "/" + c.image, std::string("DRV/") + c.image);
    std::string shot = t.Path("shot.raw");
    t.Write("script.txt", "wait\nsnapshot " + shot + "\nkey Enter\n");
    RunResult r = RunHubpc({"--headless", "--adapter", c.adapter, "--mount", "C:=" + t.c(), "--script",
                            t.Path("script.txt"), "C:\\DRVPIC.EXE", std::string("C:\\DRV\\") + c.image});
    ASSERT_EQ(r.status, 0) << c.image << ": " << r.err;
    std::string got = t.Read("shot.raw");
    std::string reference = std::string(HUB_REFERENCE_DIR) + "/" + c.image + ".raw.gz";
    if (update) {
      ASSERT_TRUE(WriteGzFile(reference, got)) << reference;
      continue;
    }
    std::string want = ReadGzFile(reference);
    ASSERT_FALSE(want.empty()) << "no reference picture " << reference;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string err;
    ASSERT_TRUE(pc::runner::ReadRaw(shot, &w, &h, &px, &err)) << err;
    EXPECT_EQ(w, c.width) << c.image;
    EXPECT_EQ(h, c.height) << c.image;
    if (got != want) {
      size_t i = 0;
      while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
      ADD_FAILURE() << c.image << " differs from its reference picture at byte " << i;
    }
  }
}

}  // namespace
}  // namespace hub::e2e
