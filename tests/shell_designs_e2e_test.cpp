// HUBMAIN's design commands on a copy of the default installation under the
// runner: Suspend to System at the interpreter's prompt and back after EXIT,
// and the design manager's two views, compared with the committed reference
// pictures (HUB_UPDATE_REFERENCE=1 writes them anew).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

namespace fs = std::filesystem;

// The screen's own choices are Designs, Vendor, Suspend and Exit; the pointer
// starts over no button.
constexpr char kDesigns[] = "wait\nkey Enter\nwait\nkey Enter\n";
constexpr char kSuspend[] = "wait\nkey Enter\nwait\nkey Down\nkey Down\nkey Enter\n";
constexpr char kExit[] = "wait\nkey Enter\nwait\nkey Down\nkey Down\nkey Down\nkey Enter\n";

std::string Tabs(int n) {
  std::string s = "key Home\n";
  for (int k = 0; k < n; ++k) s += "key Tab\n";
  return s;
}

class Installation {
 public:
  Installation() {
    fs::copy(HUB_DIST_DIR, t.c(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Every file of the designs dated 5 June 1992, noon, so that the shown
  // dates are the same on every run.
  void FixDates() const {
    std::tm when{};
    when.tm_year = 92;
    when.tm_mon = 5;
    when.tm_mday = 5;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    const timespec stamp{std::mktime(&when), 0};
    const timespec times[2] = {stamp, stamp};
    for (const auto& e : fs::recursive_directory_iterator(t.Path("PROJECTS")))
      if (e.is_regular_file()) utimensat(AT_FDCWD, e.path().c_str(), times, 0);
  }
  // Each "SNAPSHOT" step of the script takes a raw snapshot.
  RunResult Run(const std::string& script) {
    const std::string text = WithSnapshotSteps(t, script, shots_);
    t.Write("script.txt", text + "quit\n");
    return RunHubpc({"--headless", "--config", t.Path("HUBPC.CFG"), "--mount", "C:=" + t.c(), "--console-log",
                     t.LogPath(), "--script", t.Path("script.txt"), "C:\\HUB\\EXE\\DRELM.EXE"});
  }
  void ExpectReference(size_t n, const std::string& name) const {
    const std::string got = t.Read(fs::relative(shots_.at(n), t.c()).string());
    const std::string reference = std::string(HUB_REFERENCE_DIR) + "/shell/" + name + ".raw.gz";
    if (std::getenv("HUB_UPDATE_REFERENCE")) {
      fs::create_directories(fs::path(reference).parent_path());
      EXPECT_TRUE(WriteGzFile(reference, got)) << reference;
      return;
    }
    const std::string want = ReadGzFile(reference);
    ASSERT_FALSE(want.empty()) << "no reference picture " << reference;
    EXPECT_TRUE(got == want) << name << " differs from its reference picture";
  }

  Tree t;

 private:
  std::vector<std::string> shots_;
};

TEST(ShellDesigns, SuspendGivesThePromptUntilExit) {
  Installation i;
  const RunResult r =
      i.Run(std::string(kSuspend) + "wait\ntext \"ECHO suspended\"\nkey Enter\nwait\ntext \"EXIT\"\nkey Enter\n" + kExit);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  const std::string log = i.t.Log();
  const size_t told = log.find("Type EXIT to return to HUB");
  ASSERT_NE(told, std::string::npos) << log;
  EXPECT_NE(log.find("suspended\r\n", told), std::string::npos) << log;
}

TEST(ShellDesigns, DesignManagerInBothViews) {
  Installation i;
  i.t.Write("PROJECTS/ALPHA/ALPHA.SCH", "alpha");
  i.t.Write("PROJECTS/ALPHA/NOTES.TXT", "notes");
  i.FixDates();
  // The view option group follows the ten buttons, the two lists and the
  // description (Space moves to its second item, Enter takes it); File
  // View's Cancel is its eighth button.
  const std::string script = std::string(kDesigns) + "wait\nSNAPSHOT\n" + Tabs(13) +
                             "key Space\nkey Enter\nwait\nSNAPSHOT\n" +
                             Tabs(7) + "key Enter\nwait\nSNAPSHOT\n" + kExit;
  const RunResult r = i.Run(script);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "designs-design-view");
  i.ExpectReference(1, "designs-file-view");
  i.ExpectReference(2, "designs-closed");
}

TEST(ShellDesigns, EditFileRunsTheEditorAndReturnsToItsDialog) {
  Installation i;
  i.t.InstallProgram(STANDIN_EDITOR_BINARY, "HUB/EXE/EDITOR.EXE");
  std::string cfg = i.t.Read("PROJECTS/TEMPLATE/HUB.CFG");
  cfg.replace(cfg.find("TYPIST.EXE"), 10, "EDITOR.EXE /X");
  i.t.Write("PROJECTS/TEMPLATE/HUB.CFG", cfg);
  // The Edit File button (from the last category's first button), its Run;
  // in the dialog "File to Edit" after OK, Cancel, the wildcard and the
  // list; OK runs the editor, Cancel then leaves.
  std::string script = "wait\nkey End\n";
  for (int k = 0; k < 11; ++k) script += "key Left\n";
  for (int k = 0; k < 9; ++k) script += "key Down\n";
  script += "key Enter\nwait\nkey Enter\nwait\n" + Tabs(4) + "key Enter\ntext \"HUB.CFG\"\nkey Enter\n" +
            "key Home\nkey Enter\nwait\n" + Tabs(1) + "key Enter\n" + kExit;
  const RunResult r = i.Run(script);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_EQ(i.t.Read("PROJECTS/TEMPLATE/TAIL.TXT"), " HUB.CFG /X");
  EXPECT_NE(i.t.Log().find("editing  HUB.CFG /X"), std::string::npos) << i.t.Log();
}

TEST(ShellDesigns, ComplexToSimpleRunsTheConversionWithItsPaths) {
  Installation i;
  i.t.Write("HUB/EXE/UNNEST.EXE", "#!/bin/sh\necho \"$@\" > " + i.t.Path("unnest.txt") + "\nexit 0\n", true);
  i.t.Write("PROJECTS/TEMPLATE/TEMPLATE.SCH", "sheet");
  // Complex to Simple is the seventh button; in its dialog the destination
  // follows OK, Cancel, the list and the source, the check box follows it.
  const std::string script = std::string(kDesigns) + "wait\n" + Tabs(6) + "key Enter\nwait\n" + Tabs(4) +
                             "key Enter\ntext \"BETA\"\nkey Enter\n" + Tabs(5) + "key Enter\n" +
                             "key Home\nkey Enter\nwait\n" + Tabs(1) + "key Enter\nwait\n" + Tabs(9) +
                             "key Enter\n" + kExit;
  const RunResult r = i.Run(script);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_EQ(i.t.Read("unnest.txt"), "C:\\PROJECTS\\TEMPLATE\\TEMPLATE.SCH C:\\PROJECTS\\BETA\\BETA.SCH /N\n");
  EXPECT_EQ(i.t.Read("PROJECTS/BETA/BETA.SCH"), "sheet");
}

TEST(ShellDesigns, AnotherDesignChosenThenOkOrCancel) {
  struct Case {
    const char* leave;  // OK or Cancel, the ninth and tenth buttons
    int tabs;
    const char* reference;
  };
  const Case cases[] = {{"OK", 8, "designs-alpha-chosen"}, {"Cancel", 9, "designs-alpha-cancelled"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leave);
    Installation i;
    i.t.Write("PROJECTS/ALPHA/ALPHA.SCH", "alpha");
    i.FixDates();
    // The design list follows the ten buttons; its first row is ALPHA.
    const std::string script = std::string(kDesigns) + "wait\n" + Tabs(10) + "key Left\nkey Left\nkey Enter\n" +
                               Tabs(c.tabs) + "key Enter\nwait\nSNAPSHOT\n" + kExit;
    const RunResult r = i.Run(script);
    EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
    i.ExpectReference(0, c.reference);
  }
}

}  // namespace
}  // namespace hub::e2e
