// The test loader PRNLOAD loads each installed printer formatter under the
// runner and renders the committed scene in bands in both orientations; the
// page files must equal the committed references and the console log must
// hold the formatter's name line and banner.
// HUB_UPDATE_REFERENCE=1 writes the reference pages anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PrinterE2E, EachFormatterRendersTheSceneInBandsInBothOrientations) {
  struct Case {
    const char* image;
    const char* name;
    const char* banner;
  };
  const Case images[] = {
      {"PRNFMT.DRV", "General Printer Formatter  X4.10", "HUB general printer formatter PRNFMT"},
      {"PLOTFMT.DRV", "Plotting Printer Formatter  X4.10", "HUB plotting printer formatter PLOTFMT"},
  };
  struct Plan {
    const char* orientation;
    const char* tail;  // orientation, bytes per row, page rows, band rows
    size_t bytes;
  };
  const Plan plans[] = {{"portrait", "0 32 160 7", 32 * 160}, {"landscape", "1 20 256 7", 20 * 256}};
  const bool update = std::getenv("HUB_UPDATE_REFERENCE") != nullptr;
  const std::string scene = ReadHost(std::string(HUB_REFERENCE_DIR) + "/printer_scene.txt");
  ASSERT_FALSE(scene.empty());
  for (const Case& c : images) {
    for (const Plan& p : plans) {
      SCOPED_TRACE(std::string(c.image) + " " + p.orientation);
      Tree t;
      t.InstallProgram(PRNLOAD_BINARY, "PRNLOAD.EXE");
      t.InstallProgram(std::string(HUB_DRIVER_DIR) + "/" + c.image, std::string("DRV/") + c.image);
      t.InstallProgram(std::string(HUB_DRIVER_DIR) + "/VIDSETUP.DRV", "DRV/VIDSETUP.DRV");
      t.Write("SCENE.TXT", scene);
      std::vector<std::string> args = {"--headless",         "--mount", "C:=" + t.c(), "--console-log", t.LogPath(),
                                       "C:\\PRNLOAD.EXE", std::string("C:\\DRV\\") + c.image,
                                       "C:\\DRV\\VIDSETUP.DRV", "C:\\SCENE.TXT", "C:\\PAGE.BIN"};
      std::istringstream plan(p.tail);
      for (std::string word; plan >> word;) args.push_back(word);
      RunResult r = RunHubpc(args);
      ASSERT_EQ(r.status, 0) << r.err << t.Log();
      const std::string log = t.Log();
      EXPECT_NE(log.find(std::string(c.name) + "\r\n" + c.banner), std::string::npos) << log;
      EXPECT_NE(log.find("kind 4 table"), std::string::npos) << log;
      const std::string got = t.Read("PAGE.BIN");
      ASSERT_EQ(got.size(), p.bytes);
      const std::string reference =
          std::string(HUB_REFERENCE_DIR) + "/" + c.image + "." + p.orientation + ".page.gz";
      if (update) {
        ASSERT_TRUE(WriteGzFile(reference, got)) << reference;
        continue;
      }
      const std::string want = ReadGzFile(reference);
      ASSERT_FALSE(want.empty()) << "no reference page " << reference;
      if (got != want) {
        size_t i = 0;
        while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
        ADD_FAILURE() << "the page differs from its reference at byte " << i;
      }
    }
  }
}

}  // namespace
}  // namespace hub::e2e
