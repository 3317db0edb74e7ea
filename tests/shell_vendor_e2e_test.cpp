// HUBMAIN's vendor data on a copy of the default installation under the
// runner: the /A and /M switches (every vendor file of the DRELMHUB directory merged
// with the template's data file, its lines on the console and the merged
// files in TEMPLATE) and Vendor Selection switching the shell to another data
// file, against the committed reference pictures (HUB_UPDATE_REFERENCE=1
// writes them anew).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e_support.h"
#include "tests/shell_installation.h"

namespace hub::e2e {
namespace {

// A vendor file: one screen of vendor buttons (kind 2), the first named as a
// standard button of the template is.
std::string VendorSource(const std::string& matched, const std::string& unmatched) {
  std::string s = "STARTUP \"Vendor\"\nSCREEN \"Vendor\"\n  CHOICE \"Exit\"\n  ACTION INTERNAL \"Exit\"\n";
  s += "  CATEGORY \"Parts\"\n    SIZE 2 2\n";
  int column = 1;
  for (const std::string& label : {matched, unmatched}) {
    if (label.empty()) continue;
    s += "    BUTTON \"" + label + "\"\n      KIND VENDOR\n      TOOLSET ANY\n      POSITION 2 ";
    s += std::to_string(column++);
    s += "\n      CHOICE \"Run\"\n      MAIN RUN ONESHOT NOMODE \"VENDOR.EXE\"\n    END\n";
  }
  return s + "  END\nEND\n";
}

void Compile(Installation& i, const std::string& source, const std::string& output) {
  i.t.Write("vendor.hubsrc", source);
  const std::string command = std::string(HUBDATA_BINARY) + " compile " + i.t.Path("vendor.hubsrc") + " " + i.t.Path(output);
  ASSERT_EQ(std::system(command.c_str()), 0) << source;
}

TEST(ShellVendor, MergeAllWritesEachVendorFileAsTemplateData) {
  Installation i;
  Compile(i, VendorSource("Schematic", "Oscilloscope"), "HUB/ACME.VDT");
  Compile(i, VendorSource("Schematic", ""), "HUB/BOLT.VDT");
  const RunResult r = i.Run("", {"/A"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  const std::string log = i.t.Log();
  const size_t acme = log.find("Merging DRELMHUB.DAT and C:\\HUB\\ACME.VDT");
  const size_t bolt = log.find("Merging DRELMHUB.DAT and C:\\HUB\\BOLT.VDT");
  ASSERT_NE(acme, std::string::npos) << log;
  ASSERT_NE(bolt, std::string::npos) << log;
  // The unmatched Oscilloscope is a "#" in ACME's line.
  EXPECT_NE(log.substr(std::min(acme, bolt)).find('#'), std::string::npos) << log;
  EXPECT_NE(log.find("Done."), std::string::npos) << log;

  // The matched button takes the standard Schematic's texts (its prompt and
  // choices), which the vendor files do not hold.
  const std::string merged = i.t.Read("PROJECTS/TEMPLATE/ACME.DAT");
  EXPECT_NE(merged.find("Schematic tools"), std::string::npos);
  EXPECT_NE(merged.find("Hot Key"), std::string::npos);
  EXPECT_NE(i.t.Read("PROJECTS/TEMPLATE/BOLT.DAT").find("Schematic tools"), std::string::npos);
}

TEST(ShellVendor, MergeOneTakesTheNamePartOfItsPath) {
  Installation i;
  std::filesystem::create_directories(i.t.Path("VENDORS"));
  Compile(i, VendorSource("Schematic", "Oscilloscope"), "VENDORS/ACME.VDT");
  const RunResult r = i.Run("", {"/M", "C:\\VENDORS\\ACME.VDT"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_NE(i.t.Log().find("Merging DRELMHUB.DAT and C:\\VENDORS\\ACME.VDT"), std::string::npos) << i.t.Log();
  EXPECT_NE(i.t.Log().find("Done."), std::string::npos) << i.t.Log();
  ASSERT_TRUE(i.t.Exists("PROJECTS/TEMPLATE/ACME.DAT"));
  EXPECT_NE(i.t.Read("PROJECTS/TEMPLATE/ACME.DAT").find("Schematic tools"), std::string::npos);
}

TEST(ShellVendor, VendorSelectionSwitchesToTheChosenDataFile) {
  Installation i;
  Compile(i, R"(STARTUP "Acme"
SCREEN "Acme"
  PROMPT "Acme parts"
  CHOICE "Exit"
  ACTION INTERNAL "Exit"
  CATEGORY "Acme"
    SIZE 1 1
    BUTTON "Acme Part"
      TOOLSET ANY
      POSITION 1 1
      CHOICE "Run"
      MAIN RUN ONESHOT NOMODE "ACME.EXE"
    END
  END
END
)",
          "PROJECTS/TEMPLATE/ACME.DAT");
  // Vendor (the start-up screen's second choice); the list shows ACME.DAT
  // and DRELMHUB.DAT once each; "Selected vendor" (after OK, Cancel and the
  // list) emptied and typed; OK; ACME's screen; its Exit.
  std::string script = "wait\nkey Enter\nwait\nkey Down\nkey Enter\nwait\nSNAPSHOT\nkey Home\nkey Tab\nkey Tab\nkey Tab\nkey Enter\n";
  for (int k = 0; k < 12; ++k) script += "key Del\n";
  script += "text \"ACME.DAT\"\nkey Enter\nwait\nkey Home\nkey Enter\nwait\nSNAPSHOT\nkey Enter\nwait\nkey Enter\n";
  const RunResult r = i.Run(script);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "vendor-list");
  i.ExpectReference(1, "vendor-acme");
}

}  // namespace
}  // namespace hub::e2e
