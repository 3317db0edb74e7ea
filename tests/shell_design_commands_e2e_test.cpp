// The design manager's design and file commands through HUBMAIN on a copy of
// the default installation under the runner: Create, Copy and Delete Design,
// Update HUB Data, and Copy, Rename and Delete File, checked on the files they
// leave and on the screens of their messages (HUB_UPDATE_REFERENCE=1 writes
// the reference pictures anew).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "tests/e2e_support.h"
#include "tests/shell_installation.h"

namespace hub::e2e {
namespace {

namespace fs = std::filesystem;

std::string Tabs(int n) {
  std::string s = "key Home\n";
  for (int k = 0; k < n; ++k) s += "key Tab\n";
  return s;
}
// An entry field reached with n tabs: activated, typed, taken.
std::string Type(int tabs, const std::string& text) {
  return Tabs(tabs) + "key Enter\ntext \"" + text + "\"\nkey Enter\nwait\n";
}
// A pick list's first field, which starts with the selected row: cleared
// from its first character, typed, taken.
std::string Retype(int tabs, const std::string& text) {
  std::string s = Tabs(tabs) + "key Enter\nkey Home\n";
  for (int k = 0; k < 12; ++k) s += "key Del\n";
  return s + "text \"" + text + "\"\nkey Enter\nwait\n";
}
// The object reached with n tabs, taken.
std::string Press(int tabs) { return Tabs(tabs) + "key Enter\nwait\n"; }
// The button under HOME (OK, Continue) of the open box or dialog.
constexpr char kHomeButton[] = "key Home\nkey Enter\nwait\n";
// The start-up screen's Designs: the design manager in its design view.
constexpr char kDesigns[] = "wait\nkey Enter\nwait\nkey Enter\nwait\n";
// The design manager's Cancel (its tenth button in the design view, the
// eighth in the file view), then Exit.
const std::string kLeave = Press(9) + kExitFromScreen;
const std::string kLeaveFileView = Press(7) + kExitFromScreen;
// ALPHA, the design list's first row (the list follows the ten buttons).
const std::string kChooseAlpha = Tabs(10) + "key Left\nkey Left\nkey Enter\nwait\n";
// The view option group's File View.
const std::string kFileView = Tabs(13) + "key Space\nkey Enter\nwait\n";

// The design buttons, from HOME.
constexpr int kCreate = 0, kDelete = 1, kCopy = 4, kUpdate = 5;
// A pick list dialog: OK, Cancel, the list, then its fields.
constexpr int kField1 = 3, kField2 = 4;

// Every file of the designs dated 5 June 1992, noon, so that the dates the
// design manager shows behind a box are the same on every run.
void FixDates(const Installation& i) {
  std::tm when{};
  when.tm_year = 92;
  when.tm_mon = 5;
  when.tm_mday = 5;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  const timespec stamp{std::mktime(&when), 0};
  const timespec times[2] = {stamp, stamp};
  for (const auto& e : fs::recursive_directory_iterator(i.t.Path("PROJECTS")))
    if (e.is_regular_file()) utimensat(AT_FDCWD, e.path().c_str(), times, 0);
}

auto Stamp(const Installation& i, const std::string& rel) { return fs::last_write_time(i.t.Path(rel)); }

TEST(ShellDesignCommands, CreateNewFromTemplateInBothModes) {
  struct Case {
    const char* what;
    std::string choice;  // in the new design box, after the name
    bool configurations;
  };
  const Case cases[] = {
      {"Copy all files", "", true},
      {"all files except configuration files", Tabs(3) + "key Space\nkey Enter\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation i;
    i.t.Write("PROJECTS/TEMPLATE/TEMPLATE.SCH", "sheet");
    i.t.Write("PROJECTS/TEMPLATE/TEMPLATE.CFG", "SHEET = .\\TEMPLATE\r\n");
    i.t.Write("PROJECTS/TEMPLATE/TEMPLATE.INX", "INDEX .\\TEMPLATE\r\n");
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(i.t.Path("PROJECTS/TEMPLATE/TEMPLATE.SCH"), stamp);
    const std::string script = std::string(kDesigns) + Press(kCreate) + Type(2, "NEW") + c.choice + kHomeButton + kLeave;
    const RunResult r = i.Run(script);
    EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
    EXPECT_EQ(i.t.Read("PROJECTS/NEW/NEW.SCH"), "sheet");
    EXPECT_LE(std::chrono::abs(Stamp(i, "PROJECTS/NEW/NEW.SCH") - stamp), std::chrono::seconds(2));
    // Each rewritten file keeps its old text as NEW.BAK: the index is the last.
    EXPECT_EQ(i.t.Read("PROJECTS/NEW/NEW.BAK"), "INDEX .\\TEMPLATE\r\n");
    EXPECT_EQ(i.t.Read("PROJECTS/NEW/NEW.INX"), "INDEX .\\NEW\r\n");
    EXPECT_FALSE(i.t.Exists("PROJECTS/NEW/HUB.CFG"));
    EXPECT_FALSE(i.t.Exists("PROJECTS/NEW/TEMPLATE.SCH"));
    EXPECT_EQ(i.t.Exists("PROJECTS/NEW/NEW.CFG"), c.configurations);
    if (c.configurations) {
      EXPECT_EQ(i.t.Read("PROJECTS/NEW/NEW.CFG"), "SHEET = .\\NEW\r\n");
    }
    EXPECT_EQ(i.t.Exists("PROJECTS/NEW/DRELMHUB.DAT"), c.configurations);
    EXPECT_EQ(i.t.Read("PROJECTS/TEMPLATE/TEMPLATE.CFG"), "SHEET = .\\TEMPLATE\r\n");
  }
}

TEST(ShellDesignCommands, CreateWithTheNameOfAnExistingDesignIsRefused) {
  Installation i;
  i.t.Write("PROJECTS/ALPHA/ALPHA.SCH", "alpha");
  i.t.Write("PROJECTS/TEMPLATE/TEMPLATE.SCH", "sheet");
  FixDates(i);
  const RunResult r =
      i.Run(std::string(kDesigns) + Press(kCreate) + Type(2, "ALPHA") + kHomeButton + "SNAPSHOT\n" + kHomeButton + kLeave);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "designs-create-exists");
  EXPECT_EQ(i.t.Read("PROJECTS/ALPHA/ALPHA.SCH"), "alpha");
  EXPECT_FALSE(i.t.Exists("PROJECTS/ALPHA/TEMPLATE.SCH"));
  EXPECT_FALSE(i.t.Exists("PROJECTS/ALPHA/ALPHA.CFG"));
}

void WriteAlpha(const Installation& i) {
  i.t.Write("PROJECTS/ALPHA/ALPHA.SCH", "alpha");
  i.t.Write("PROJECTS/ALPHA/ALPHA.CFG", "SHEET = .\\ALPHA\r\n");
  i.t.Write("PROJECTS/ALPHA/NOTES.TXT", "notes");
}
// Copy Design: ALPHA to BETA, OK; the dialog again, Cancel.
const std::string kCopyAlphaToBeta =
    Press(kCopy) + Retype(kField1, "ALPHA") + Type(kField2, "BETA") + kHomeButton + Press(1);

TEST(ShellDesignCommands, CopyAlphaToBeta) {
  Installation i;
  WriteAlpha(i);
  const RunResult r = i.Run(std::string(kDesigns) + kCopyAlphaToBeta + kLeave);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_EQ(i.t.Read("PROJECTS/BETA/BETA.SCH"), "alpha");
  EXPECT_EQ(i.t.Read("PROJECTS/BETA/BETA.CFG"), "SHEET = .\\BETA\r\n");
  EXPECT_EQ(i.t.Read("PROJECTS/BETA/NOTES.TXT"), "notes");
  EXPECT_FALSE(i.t.Exists("PROJECTS/BETA/ALPHA.SCH"));
  EXPECT_EQ(i.t.Read("PROJECTS/ALPHA/ALPHA.CFG"), "SHEET = .\\ALPHA\r\n");
}

TEST(ShellDesignCommands, DeleteBetaAfterItsWarningAndTemplateRefused) {
  Installation i;
  WriteAlpha(i);
  FixDates(i);
  // Delete Design: TEMPLATE, its warning, the refusal; BETA, its warning; Cancel.
  const std::string remove = Press(kDelete) + Retype(kField1, "TEMPLATE") + kHomeButton + kHomeButton + "SNAPSHOT\n" +
                             kHomeButton + Retype(kField1, "BETA") + kHomeButton + "SNAPSHOT\n" + kHomeButton + Press(1);
  const RunResult r = i.Run(std::string(kDesigns) + kCopyAlphaToBeta + remove + kLeave);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "designs-delete-template");
  i.ExpectReference(1, "designs-delete-warning");
  EXPECT_FALSE(fs::exists(i.t.Path("PROJECTS/BETA")));
  EXPECT_TRUE(i.t.Exists("PROJECTS/TEMPLATE/HUB.CFG"));
  EXPECT_TRUE(i.t.Exists("PROJECTS/TEMPLATE/DRELMHUB.DAT"));
  EXPECT_EQ(i.t.Read("PROJECTS/ALPHA/ALPHA.SCH"), "alpha");
}

TEST(ShellDesignCommands, UpdateHubDataWithAndWithoutItsQuestion) {
  struct Case {
    const char* what;
    std::string steps;  // in the design manager
    const char* written;  // the data file written, or none
    const char* reference;  // the question's screen, or none
  };
  const Case cases[] = {
      {"the entry design: no question", Press(kUpdate), "PROJECTS/TEMPLATE/DRELMHUB.DAT", nullptr},
      {"another design: asked, OK", kChooseAlpha + Press(kUpdate) + "SNAPSHOT\n" + kHomeButton,
       "PROJECTS/ALPHA/DRELMHUB.DAT", "designs-update-question"},
      {"another design: asked, Cancel", kChooseAlpha + Press(kUpdate) + Press(1), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation i;
    i.t.Write("PROJECTS/ALPHA/ALPHA.SCH", "alpha");
    FixDates(i);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(i.t.Path("PROJECTS/TEMPLATE/DRELMHUB.DAT"), old);
    const RunResult r = i.Run(std::string(kDesigns) + c.steps + kLeave);
    EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
    if (c.reference) i.ExpectReference(0, c.reference);
    const bool templateWritten = Stamp(i, "PROJECTS/TEMPLATE/DRELMHUB.DAT") > old + std::chrono::hours(1);
    EXPECT_EQ(templateWritten, c.written && std::string(c.written).find("TEMPLATE") != std::string::npos);
    const bool alphaWritten = i.t.Exists("PROJECTS/ALPHA/DRELMHUB.DAT");
    EXPECT_EQ(alphaWritten, c.written && std::string(c.written).find("ALPHA") != std::string::npos);
    if (c.written) {
      EXPECT_FALSE(i.t.Read(c.written).empty());
    }
  }
}

TEST(ShellDesignCommands, CopyRenameAndDeleteFileInTheFileView) {
  Installation i;
  i.t.Write("PROJECTS/ALPHA/ALPHA.SCH", "alpha");
  i.t.Write("PROJECTS/ALPHA/A.TXT", "text a");
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(i.t.Path("PROJECTS/ALPHA/A.TXT"), stamp);
  // The file buttons, from HOME: Copy File, Delete File, Rename File.
  const std::string copy = Press(0) + Retype(kField1, "A.TXT") + Type(kField2, "B.TXT") + kHomeButton + Press(1);
  const std::string rename = Press(2) + Retype(kField1, "B.TXT") + Type(kField2, "C.TXT") + kHomeButton + Press(1);
  const std::string remove = Press(1) + Retype(kField1, "A.TXT") + kHomeButton + Press(1);
  const RunResult r = i.Run(std::string(kDesigns) + kChooseAlpha + kFileView + copy + rename + remove + kLeaveFileView);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  EXPECT_FALSE(i.t.Exists("PROJECTS/ALPHA/A.TXT"));
  EXPECT_FALSE(i.t.Exists("PROJECTS/ALPHA/B.TXT"));
  EXPECT_EQ(i.t.Read("PROJECTS/ALPHA/C.TXT"), "text a");
  EXPECT_LE(std::chrono::abs(Stamp(i, "PROJECTS/ALPHA/C.TXT") - stamp), std::chrono::seconds(2));
  EXPECT_EQ(i.t.Read("PROJECTS/ALPHA/ALPHA.SCH"), "alpha");
}

TEST(ShellDesignCommands, DeleteFileInTemplateIsRefused) {
  Installation i;
  FixDates(i);
  const RunResult r = i.Run(std::string(kDesigns) + kFileView + Press(1) + "SNAPSHOT\n" + kHomeButton + kLeaveFileView);
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "designs-delete-file-template");
  EXPECT_TRUE(i.t.Exists("PROJECTS/TEMPLATE/HUB.CFG"));
  EXPECT_TRUE(i.t.Exists("PROJECTS/TEMPLATE/DRELMHUB.DAT"));
}

}  // namespace
}  // namespace hub::e2e
