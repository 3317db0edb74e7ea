// Backup of a design onto two diskettes and its restore under another name,
// through the design manager of HUBMAIN on a copy of the default
// installation under the runner. The diskettes are host folders that the
// script swaps; the screens where a message is the result are compared with
// the committed reference pictures (HUB_UPDATE_REFERENCE=1 writes them anew).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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
std::string Type(int tabs, const std::string& text) { return Tabs(tabs) + "key Enter\ntext \"" + text + "\"\nkey Enter\nwait\n"; }
// The button under HOME (OK, Continue) of the open box or dialog.
constexpr char kHomeButton[] = "key Home\nkey Enter\nwait\n";

uint16_t Word(const std::string& d, size_t at) { return uint16_t(uint8_t(d.at(at)) | uint8_t(d.at(at + 1)) << 8); }
uint32_t Long(const std::string& d, size_t at) { return Word(d, at) | uint32_t(Word(d, at + 2)) << 16; }

struct Header {
  std::string design;
  uint16_t disk = 0, entries = 0, continued = 0, format = 0;
};
struct Entry {
  std::string name;
  uint32_t size = 0;
  bool directory = false;
};
// A disk file's header and its counted entries.
Header ParseDiskFile(const std::string& d, std::vector<Entry>& entries) {
  Header h;
  h.design = d.substr(0, 9).c_str();
  h.disk = Word(d, 9);
  h.entries = Word(d, 13);
  h.continued = Word(d, 15);
  h.format = Word(d, 17);
  size_t at = 19;
  for (uint16_t n = 0; n < h.entries && at + 31 <= d.size(); ++n) {
    Entry e{d.substr(at, 13).c_str(), Long(d, at + 13), Word(d, at + 29) == 1};
    entries.push_back(e);
    at += 31 + e.size;
  }
  return h;
}

// A committed reference picture (a binary PGM, gzip-compressed).
Frame ReferenceFrame(const std::string& name) {
  const std::string data = ReadGzFile(std::string(HUB_REFERENCE_DIR) + "/shell/" + name + ".raw.gz");
  Frame f;
  std::istringstream in(data);
  std::string magic;
  int maxValue = 0;
  in >> magic >> f.width >> f.height >> maxValue;
  in.get();
  const size_t at = size_t(in.tellg());
  if (magic == "P5" && at + size_t(f.width) * size_t(f.height) <= data.size())
    f.pixels.assign(data.begin() + long(at), data.begin() + long(at + size_t(f.width) * size_t(f.height)));
  return f;
}
std::vector<uint8_t> Crop(const Frame& f, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> out;
  if (f.pixels.size() < size_t(f.width) * size_t(f.height) || x2 >= f.width || y2 >= f.height) return out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(f.pixels[size_t(y) * size_t(f.width) + size_t(x)]);
  return out;
}

TEST(ShellBackup, TwoDisketteBackupThenRestoreAsBetaWithTheWrongDiskFirst) {
  Installation i;
  const std::string d1 = i.t.Path("D1"), d2 = i.t.Path("D2");
  fs::create_directories(d1);
  fs::create_directories(d2);
  // Disk 1 nearly full, so that ALPHA.SCH goes on over both disks.
  i.t.Write("D1/FILLER.BIN", std::string(340000, '\0'));
  std::string sheet;
  for (int n = 0; sheet.size() < 30000; ++n) sheet += "wire " + std::to_string(n * 7919 % 10007) + "\r\n";
  i.t.Write("PROJECTS/ALPHA/ALPHA.SCH", sheet);
  i.t.Write("PROJECTS/ALPHA/ALPHA.CFG", "SHEET = .\\ALPHA\r\n");
  i.t.Write("PROJECTS/ALPHA/SUB/NOTE.TXT", "sub");
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 500);
  for (const char* f : {"ALPHA.SCH", "ALPHA.CFG", "SUB/NOTE.TXT"})
    fs::last_write_time(i.t.Path(std::string("PROJECTS/ALPHA/") + f), stamp);

  // The design manager's Backup/Design (its third button): prefix, design, OK;
  // disk 2 asked for, the second diskette, Continue; the message; Cancel.
  std::string script = "wait\nkey Enter\nwait\nkey Enter\nwait\n" + Tabs(2) + "key Enter\nwait\n" + Type(4, "A:") +
                       Type(5, "ALPHA") + kHomeButton + "disk A: insert " + d2 + ",360\n" + kHomeButton +
                       "SNAPSHOT\n" + kHomeButton + Tabs(1) + "key Enter\nwait\n";
  // Restore/Design (the fourth): the first diskette again, the prefix, the
  // set (the list's first row, left of its scroll arrow), the new name, OK;
  // asked for disk 2, Continue with disk 1 still in: the wrong disk; then
  // the second diskette.
  script += "disk A: insert " + d1 + ",360\n" + Tabs(3) + "key Enter\nwait\n" + Type(2, "A:") + Tabs(3) +
            "key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Enter\nwait\n" + Type(4, "BETA") +
            kHomeButton + kHomeButton + "SNAPSHOT\n" + kHomeButton + "disk A: insert " + d2 + ",360\n" + kHomeButton;
  // Cancel of the Restore dialog, Cancel of the design manager (its tenth button), Exit.
  script += Tabs(1) + "key Enter\nwait\n" + Tabs(9) + "key Enter\n" + kExitFromScreen;
  const RunResult r = i.Run(script, {}, {"--floppy", "A:=" + d1 + ",360"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "backup-completed");
  // The wrong-disk message box against the same rectangle of its reference
  // picture (the dialog's "Restoring" line under it is not what this run shows).
  if (std::getenv("HUB_UPDATE_REFERENCE")) i.ExpectReference(1, "restore-wrong-disk");
  const std::vector<uint8_t> box = Crop(i.Shot(1), 70, 218, 571, 272);
  EXPECT_FALSE(box.empty());
  EXPECT_TRUE(box == Crop(ReferenceFrame("restore-wrong-disk"), 70, 218, 571, 272)) << "the wrong-disk box differs";

  std::vector<Entry> first, second;
  const Header h1 = ParseDiskFile(i.t.Read("D1/ALPHA.1"), first);
  const Header h2 = ParseDiskFile(i.t.Read("D2/ALPHA.2"), second);
  EXPECT_EQ(h1.design, "ALPHA");
  EXPECT_EQ(h1.disk, 1);
  EXPECT_EQ(h1.continued, 1);
  EXPECT_EQ(h1.format, 405);
  EXPECT_EQ(h2.disk, 2);
  EXPECT_EQ(h2.continued, 0);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(first.back().name, "ALPHA.SCH");
  EXPECT_EQ(second.front().name, "ALPHA.SCH");
  EXPECT_GT(first.back().size, 0u);
  EXPECT_EQ(first.back().size + second.front().size, sheet.size());

  // BETA is ALPHA with its dates; only BETA's own file names its design anew.
  EXPECT_EQ(i.t.Read("PROJECTS/BETA/BETA.SCH"), sheet);
  EXPECT_EQ(i.t.Read("PROJECTS/BETA/SUB/NOTE.TXT"), "sub");
  EXPECT_EQ(i.t.Read("PROJECTS/BETA/BETA.CFG"), "SHEET = .\\BETA\r\n");
  EXPECT_EQ(i.t.Read("PROJECTS/ALPHA/ALPHA.CFG"), "SHEET = .\\ALPHA\r\n");
  for (const auto& [from, to] : {std::pair{"ALPHA/ALPHA.SCH", "BETA/BETA.SCH"}, std::pair{"ALPHA/SUB/NOTE.TXT", "BETA/SUB/NOTE.TXT"}}) {
    const auto delta = fs::last_write_time(i.t.Path(std::string("PROJECTS/") + to)) -
                       fs::last_write_time(i.t.Path(std::string("PROJECTS/") + from));
    EXPECT_LE(std::chrono::abs(delta), std::chrono::seconds(2)) << to;
  }
}

TEST(ShellBackup, VariantsOfTheBackupDialog) {
  struct Case {
    const char* what;
    const char* floppy;      // the drive's diskette at the start
    bool oldSet;             // an old ALPHA.1 on the diskette
    std::string steps;       // from the Backup Design dialog's prefix to its message
    const char* reference;   // the screen with the run's question or message
    const char* closing;     // how the message ends
    bool stored;             // a new ALPHA.1 of the whole design
  };
  const std::string start = Type(4, "A:") + Type(5, "ALPHA") + kHomeButton;
  const Case cases[] = {
      {"empty drive at detection", "none", false,
       Tabs(4) + "key Enter\ntext \"A:\"\nkey Enter\nwait\nSNAPSHOT\ndisk A: insert D1,360\n" + kHomeButton +
           Type(5, "ALPHA") + kHomeButton,
       "backup-insert-formatted", kHomeButton, true},
      {"an old ALPHA.1", "D1,360", true, start + "SNAPSHOT\n" + kHomeButton, "backup-old-set", kHomeButton, true},
      {"write-protected diskette", "D1,360,ro", false, start + "SNAPSHOT\n" + Tabs(1) + "key Enter\nwait\n",
       "backup-cannot-create", kHomeButton, false},
      {"Cancel at disk 2", "D1,360", false, "", "backup-cancelled", kHomeButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation i;
    fs::create_directories(i.t.Path("D1"));
    i.t.Write("PROJECTS/ALPHA/ALPHA.SCH", std::string(30000, 'w'));
    std::string steps = c.steps;
    if (steps.empty()) {
      // Disk 1 nearly full; at "Insert disk : 2" Cancel, the button after Continue.
      i.t.Write("D1/FILLER.BIN", std::string(340000, '\0'));
      steps = start + Tabs(1) + "key Enter\nwait\nSNAPSHOT\n";
    }
    if (c.oldSet) i.t.Write("D1/ALPHA.1", "an old set");
    std::string floppy = c.floppy;
    if (floppy != "none") floppy = i.t.Path(floppy);
    std::string script = "wait\nkey Enter\nwait\nkey Enter\nwait\n" + Tabs(2) + "key Enter\nwait\n";
    size_t at;
    while ((at = steps.find("insert D1")) != std::string::npos) steps.replace(at + 7, 2, i.t.Path("D1"));
    script += steps + "SNAPSHOT\n" + c.closing + Tabs(1) + "key Enter\nwait\n" + Tabs(9) + "key Enter\n" + kExitFromScreen;
    const RunResult r = i.Run(script, {}, {"--floppy", "A:=" + floppy});
    EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
    i.ExpectReference(0, c.reference);
    // The last message's line, completed or not, as in those references.
    const std::vector<uint8_t> line = Crop(i.Shot(1), 80, 222, 460, 238);
    EXPECT_FALSE(line.empty());
    EXPECT_TRUE(line == Crop(ReferenceFrame(c.stored ? "backup-completed" : "backup-cancelled"), 80, 222, 460, 238))
        << "the last message differs";
    std::vector<Entry> entries;
    const bool exists = i.t.Exists("D1/ALPHA.1");
    const Header h = exists ? ParseDiskFile(i.t.Read("D1/ALPHA.1"), entries) : Header{};
    EXPECT_EQ(exists && h.continued == 0 && entries.size() == 1, c.stored);
  }
}

TEST(ShellBackup, RestoreOntoAnExistingDesignIsRefusedAndKeepsIt) {
  Installation i;
  fs::create_directories(i.t.Path("D1"));
  // A one-disk set of ALPHA holding A.TXT.
  std::string set = std::string("ALPHA") + std::string(4, '\0');
  for (const uint16_t w : {1, 1, 1, 0, 405}) set += {char(w & 0xFF), char(w >> 8)};
  std::string entry = std::string("A.TXT") + std::string(8, '\0');
  entry += {2, 0, 0, 0};
  for (const uint16_t w : {1991, 3, 4, 5, 6, 8, 0}) entry += {char(w & 0xFF), char(w >> 8)};
  set += entry + "hi";
  i.t.Write("D1/ALPHA.1", set);
  i.t.Write("PROJECTS/ALPHA/ALPHA.SCH", "alpha");
  // Restore/Design; the set restored as ALPHA; the refusal; the failure
  // alert's "Recover incomplete commands" ticked (the box after OK), OK: the
  // design that was there is not the restore's to remove; Cancel, Cancel, Exit.
  const std::string script = "wait\nkey Enter\nwait\nkey Enter\nwait\n" + Tabs(3) + "key Enter\nwait\n" + Type(2, "A:") +
                             Tabs(3) + "key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Enter\nwait\n" +
                             Type(4, "ALPHA") + kHomeButton + "SNAPSHOT\n" + kHomeButton + "key Home\nkey Tab\nkey Enter\nwait\nSNAPSHOT\n" + kHomeButton +
                             Tabs(1) + "key Enter\nwait\n" + Tabs(9) + "key Enter\n" + kExitFromScreen;
  const RunResult r = i.Run(script, {}, {"--floppy", "A:=" + i.t.Path("D1") + ",360"});
  EXPECT_EQ(r.status, 0) << r.err << i.t.Log();
  i.ExpectReference(0, "restore-design-exists");
  i.ExpectReference(1, "restore-unable");
  EXPECT_EQ(i.t.Read("PROJECTS/ALPHA/ALPHA.SCH"), "alpha");
  EXPECT_FALSE(i.t.Exists("PROJECTS/ALPHA/A.TXT"));
}

}  // namespace
}  // namespace hub::e2e
