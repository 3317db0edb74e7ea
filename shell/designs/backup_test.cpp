// Backup to disk files and restore from them: the sets written for trees,
// capacities and the user's answers, the restored tree with its dates, the
// diskette faults the trap reports, and restore sets that lie.
#include "shell/designs/backup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lib/disk_error.h"
#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_state.h"
#include "shell/designs/backup_disk_file.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/restore.h"
#include "shell/designs/restore_plan.h"
#include "shell/designs/testing/designs_rig.h"

namespace hub::shell {
namespace {

using testing::DesignsRig;
using testing::Stamp;

// The boxes seen, answered Continue/OK unless the text is the one to cancel
// at; an event may act (swap a diskette) as a box opens.
std::vector<std::string> gSeen;
// Compared with a box's whole first line, so the wording must match exactly; a box with any other
// text gets the right-hand button.
std::string gCancelAt;
std::function<void(const std::string&)> gEvent;

// Stands in for the user. The box functions call the hook before they draw, so the answer is
// prepared by the time the box wants one; the left-hand button is Cancel, the right-hand one
// Continue or OK.
void OnBox(std::string_view line1, std::string_view) {
  const std::string text(line1);
  gSeen.push_back(text);
  if (gEvent) gEvent(text);
  DesignsRig::Answer({text == gCancelAt ? testing::kLeft : testing::kRight});
}

struct File {
  std::string path;  // below the design, "/" between folders; a trailing "/" is a folder
  size_t size;
  Stamp stamp;
};

class BackupRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<DesignsRig>();
    SetListDesignName("TEMPLATE");
    gSeen.clear();
    gCancelAt.clear();
    gEvent = nullptr;
    DesignBoxHook = OnBox;
    lib::InstallDiskErrorTrap();
  }
  // The hook and the trap outlive a single test, so they are taken away here, while rig_ still
  // exists. gEvent has to go as well, because the tests' lambdas capture their locals by reference
  // and those are gone once the test body has returned.
  void TearDown() override {
    lib::RemoveDiskErrorTrap();
    DesignBoxHook = nullptr;
    gEvent = nullptr;
  }

  std::string Host(const std::string& rel) const { return rig_->HostPath(rel); }
  // A diskette is a host directory beside the rig's root, so a tree of the root does not list the
  // diskette's files.
  std::string Disk(const std::string& name) const {
    const std::string dir = std::filesystem::path(rig_->root()).parent_path() / name;
    std::filesystem::create_directories(dir);
    return dir;
  }
  static void Insert(const std::string& dir, uint16_t kb = 360, bool readOnly = false) {
    std::string error;
    ASSERT_TRUE(pc::dos::InsertDiskette('A', dir, kb, readOnly, &error)) << error;
  }
  // Works in two passes, contents first and stamps second, so that no later write can disturb a
  // date already set. An empty list still leaves an empty directory, which the empty-design test
  // needs.
  void Design(const std::string& name, const std::vector<File>& files) const {
    std::filesystem::create_directories(Host(testing::Cat({"PROJ/", name})));
    for (const File& f : files) {
      const std::string path = Host(testing::Cat({"PROJ/", name, "/", f.path}));
      if (f.path.back() == '/') {
        std::filesystem::create_directories(path);
      } else {
        std::string content(f.size, '\0');
        // The step of 7 shares no factor with 26, so the letters repeat only after 26 bytes;
        // ALPHA.SCH has 9 characters and starts j, q, x, e. A 16384-byte block is 4 more than a
        // multiple of 26, so two full blocks swapped would show in a comparison.
        for (size_t i = 0; i < f.size; ++i) content[i] = char('a' + (i * 7 + f.path.size()) % 26);
        rig_->WriteFile(testing::Cat({"PROJ/", name, "/", f.path}), content);
      }
    }
    for (const File& f : files)
      if (f.path.back() != '/') DesignsRig::SetStamp(Host(testing::Cat({"PROJ/", name, "/", f.path})), f.stamp);
  }
  static ParsedDiskFile Parse(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return ParseBackupDiskFile(bytes);
  }
  // A leading "<" marks a directory entry, so one list checks names, kinds and order: "<SUB" opens
  // a folder and "<.." closes it.
  static std::vector<std::string> Names(const ParsedDiskFile& p) {
    std::vector<std::string> out;
    for (const ParsedEntry& e : p.entries) out.push_back(testing::Cat({e.directory ? "<" : "", e.name}));
    return out;
  }

  std::unique_ptr<DesignsRig> rig_;
};

// The seconds are even because DOS keeps file times in steps of two seconds; an odd value could
// not come back unchanged.
const std::vector<File> kTree = {
    {"ALPHA.SCH", 3000, {1991, 3, 4, 10, 20, 30}},
    {"NOTES.TXT", 10, {1992, 1, 2, 3, 4, 6}},
    {"SUB/", 0, {}},
    {"SUB/PART.NET", 5000, {1990, 12, 31, 23, 58, 58}},
};

TEST_F(BackupRestore, OneDiskSetRestoredWithDatesUnderTheNewName) {
  Design("ALPHA", kTree);
  const std::string d1 = Disk("D1");
  Insert(d1);
  EXPECT_TRUE(BackupDesign("A:", "ALPHA", 1));
  EXPECT_EQ(gSeen, std::vector<std::string>{"Backup successfully completed"});
  const ParsedDiskFile p = Parse(d1 + "/ALPHA.1");
  EXPECT_TRUE(p.currentFormat);
  EXPECT_EQ(p.design, "ALPHA");
  EXPECT_EQ(p.header.disk, 1);
  EXPECT_EQ(p.header.disks, 1);
  EXPECT_EQ(p.header.continued, 0);
  EXPECT_FALSE(p.endedEarly);
  EXPECT_EQ(Names(p), (std::vector<std::string>{"ALPHA.SCH", "NOTES.TXT", "<SUB", "PART.NET", "<.."}));
  EXPECT_EQ(p.entries[0].size, 3000u);
  EXPECT_EQ(p.entries[0].stamp.year, 1991);
  EXPECT_EQ(p.entries[0].stamp.second, 30);

  gSeen.clear();
  EXPECT_TRUE(RestoreDesign("A:", "ALPHA", "BETA"));
  EXPECT_TRUE(gSeen.empty());
  auto alpha = DesignsRig::Tree(Host("PROJ/ALPHA"));
  auto beta = DesignsRig::Tree(Host("PROJ/BETA"));
  // Only the file named after the design follows the new name, so BETA's expected tree is ALPHA's
  // with one key moved; NOTES.TXT and SUB/PART.NET stay as they are.
  alpha["BETA.SCH"] = alpha["ALPHA.SCH"];
  alpha.erase("ALPHA.SCH");
  EXPECT_EQ(beta, alpha);
  EXPECT_EQ(DesignsRig::StampOf(Host("PROJ/BETA/BETA.SCH")), (Stamp{1991, 3, 4, 10, 20, 30}));
  EXPECT_EQ(DesignsRig::StampOf(Host("PROJ/BETA/SUB/PART.NET")), (Stamp{1990, 12, 31, 23, 58, 58}));

  // Onto an existing name: refused, nothing changed.
  gSeen.clear();
  EXPECT_FALSE(RestoreDesign("A:", "ALPHA", "BETA"));
  EXPECT_EQ(gSeen, std::vector<std::string>{"Cannot restore - design already exists"});
  EXPECT_EQ(DesignsRig::Tree(Host("PROJ/BETA")), beta);
}

TEST_F(BackupRestore, SplitAcrossTwoDiskettes) {
  Design("ALPHA", {{"ALPHA.SCH", 60000, {1991, 3, 4, 10, 20, 30}}, {"Z.TXT", 100, {1992, 1, 1, 1, 1, 2}}});
  const std::string d1 = Disk("D1"), d2 = Disk("D2");
  // D1 nearly full: about 40 KB left, room for two of the 16 KB blocks.
  {
    std::ofstream junk(d1 + "/JUNK.BIN", std::ios::binary);
    junk << std::string(320 * 1024, 'j');
  }
  Insert(d1);
  gEvent = [&](const std::string& text) {
    if (text == "Insert disk : 2") Insert(d2);
  };
  EXPECT_TRUE(BackupDesign("A:", "ALPHA", 1));
  EXPECT_EQ(gSeen, (std::vector<std::string>{"Insert disk : 2", "Backup successfully completed"}));
  const ParsedDiskFile p1 = Parse(d1 + "/ALPHA.1");
  const ParsedDiskFile p2 = Parse(d2 + "/ALPHA.2");
  EXPECT_EQ(p1.header.continued, 1);
  EXPECT_EQ(p2.header.continued, 0);
  EXPECT_EQ(p2.header.disk, 2);
  // ALPHA.SCH has an entry on both disks, each counting only its own part: 2 * 16384 = 32768 bytes
  // on the first and 60000 - 32768 = 27232 on the second.
  EXPECT_EQ(Names(p1), std::vector<std::string>{"ALPHA.SCH"});
  EXPECT_EQ(Names(p2), (std::vector<std::string>{"ALPHA.SCH", "Z.TXT"}));
  ASSERT_FALSE(p1.endedEarly);
  // A block that did not fit is stored whole on the next disk.
  EXPECT_EQ(p1.entries[0].size, 32768u);
  EXPECT_EQ(p1.entries[0].size + p2.entries[0].size, 60000u);

  // Restore: disk 1 offered again for disk 2 is refused, then D2 is taken.
  Insert(d1);
  gSeen.clear();
  // Rises only when disk 2 is asked for, as && skips the increment for other texts; the first
  // request therefore still finds D1 in the drive.
  int asked = 0;
  gEvent = [&](const std::string& text) {
    if (text == "Insert disk : 2" && ++asked == 2) Insert(d2);
  };
  EXPECT_TRUE(RestoreDesign("A:", "ALPHA", "BETA"));
  EXPECT_EQ(gSeen, (std::vector<std::string>{"Insert disk : 2", "The disk inserted is not the correct one",
                                             "Insert disk : 2"}));
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/BETA.SCH"), rig_->ReadFile("PROJ/ALPHA/ALPHA.SCH"));
  EXPECT_EQ(DesignsRig::StampOf(Host("PROJ/BETA/BETA.SCH")), (Stamp{1991, 3, 4, 10, 20, 30}));
  EXPECT_EQ(rig_->ReadFile("PROJ/BETA/Z.TXT"), rig_->ReadFile("PROJ/ALPHA/Z.TXT"));
}

// Each case lists all its boxes in order. Where the result is false the list ends in "Backup NOT
// completed"; the case that continues over an old set is the one that succeeds.
TEST_F(BackupRestore, FaultsAndAnswersNeverEndInSuccess) {
  struct Case {
    const char* what;
    bool diskette, readOnly, oldSet;
    // Bytes of junk put on the diskette beforehand: 350 KB of a 360 KB diskette leave less than
    // one 16 KB block, so the backup has to ask for disk 2.
    size_t prefill;
    std::string cancelAt;
    std::vector<std::string> want;
    bool result;
  } cases[] = {
      {"an empty drive", false, false, false, 0, "Unable to create destination.",
       {"Unable to create destination.", "Backup NOT completed"}, false},
      {"a write-protected diskette", true, true, false, 0, "Unable to create destination.",
       {"Unable to create destination.", "Backup NOT completed"}, false},
      {"Cancel at disk 2", true, false, false, 350 * 1024, "Insert disk : 2",
       {"Insert disk : 2", "Backup NOT completed"}, false},
      {"an old set overwritten after Continue", true, false, true, 0, "",
       {"WARNING:  Old backup of ALPHA will be overwritten.", "Backup successfully completed"}, true},
      {"an old set kept after Cancel", true, false, true, 0, "WARNING:  Old backup of ALPHA will be overwritten.",
       {"WARNING:  Old backup of ALPHA will be overwritten.", "Backup NOT completed"}, false},
  };
  Design("ALPHA", {{"ALPHA.SCH", 30000, {}}});
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSeen.clear();
    gCancelAt = c.cancelAt;
    const std::string d = Disk(testing::Cat({"C", std::to_string(n++)}));
    if (c.prefill) std::ofstream(d + "/JUNK.BIN", std::ios::binary) << std::string(c.prefill, 'j');
    if (c.oldSet) std::ofstream(d + "/ALPHA.1", std::ios::binary) << "old";
    if (c.diskette)
      Insert(d, 360, c.readOnly);
    else
      pc::dos::EjectDiskette('A');
    EXPECT_EQ(BackupDesign("A:", "ALPHA", 1), c.result);
    EXPECT_EQ(gSeen, c.want);
    // Finding "old" unchanged shows that the question comes before the destination is opened for
    // writing; a file created first would already have been cut to nothing.
    if (c.oldSet && !c.result) {
      std::ifstream in(d + "/ALPHA.1");
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    }
  }
}

// The disk file is written into the directory being backed up, and ALPHA.1 must not be stored into
// itself while it grows. Names made like the set's disk files are passed over, ALPHA.7 included
// although this backup writes only disk 1.
TEST_F(BackupRestore, HardDiskPrefixInsideTheDesignSkipsItsOwnFiles) {
  Design("ALPHA", {{"A.SCH", 100, {}}, {"ALPHA.7", 5, {}}});
  EXPECT_TRUE(BackupDesign("C:\\PROJ\\ALPHA\\", "ALPHA", 1));
  const ParsedDiskFile p = Parse(Host("PROJ/ALPHA/ALPHA.1"));
  EXPECT_EQ(Names(p), (std::vector<std::string>{"A.SCH"}));
  EXPECT_FALSE(p.endedEarly);
  EXPECT_EQ(p.trailingBytes, 0u);
}

// An empty design gets a message of its own, while a name that is no design name gets just the
// closing one. ABCDEFGHI fails by length, with 9 characters against the 8 allowed; the others hold
// separators, dots or wildcards, or nothing at all.
TEST_F(BackupRestore, EmptyDesignAndNamesOutsideTheProject) {
  Design("EMPTY", {});
  EXPECT_FALSE(BackupDesign("C:\\", "EMPTY", 1));
  EXPECT_EQ(gSeen, (std::vector<std::string>{"Design has no files to backup", "Backup NOT completed"}));
  for (const char* name : {"..\\HUB", "\\", ".", "A:X", "*.*", "ABCDEFGHI", ""}) {
    SCOPED_TRACE(name);
    gSeen.clear();
    EXPECT_FALSE(BackupDesign("C:\\", name, 1));
    EXPECT_EQ(gSeen, std::vector<std::string>{"Backup NOT completed"});
  }
  EXPECT_FALSE(std::filesystem::exists(Host("HUB.1")));
}

// The totals on either side of a limit fix the rounding: for type 1, 359999 bytes need 1 disk and
// 360000 need 2, so a total that fills a disk exactly already counts one more.
TEST(DiskTypes, EstimatesAndMediaBytes) {
  struct Case {
    uint8_t media, type;
    uint32_t total;
    uint16_t disks;
  } cases[] = {
      {0xFD, 1, 359999, 1}, {0xFD, 1, 360000, 2}, {0xFC, 2, 1500000, 3}, {0xF9, 3, 1200000, 2},
      {0xF0, 4, 100, 1},    {0xF8, 5, 32999999, 1}, {0x00, 0, 32999999, 1}, {0x12, 0, 66000000, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiskTypeOfMedia(c.media), c.type);
    EXPECT_EQ(DisksRequired(c.total, c.type), c.disks);
  }
  // The design's name is appended straight to the prefix. "A:\SETS" needs its backslash, or
  // ALPHA.1 would become A:\SETSALPHA.1; a bare "A:" and an empty prefix stay as they are.
  EXPECT_EQ(CompletePrefix("A:"), "A:");
  EXPECT_EQ(CompletePrefix("A:\\SETS"), "A:\\SETS\\");
  EXPECT_EQ(CompletePrefix(""), "");
}

TEST_F(BackupRestore, DetectedTypeAndTheSizeEstimate) {
  Insert(Disk("D1"), 720);
  uint8_t type = 9;
  EXPECT_TRUE(DetectDiskType("A:", type));
  EXPECT_EQ(type, 2);
  EXPECT_TRUE(DetectDiskType("C:\\X", type));
  EXPECT_EQ(type, kHardDiskType);
  pc::dos::EjectDiskette('A');
  // With the drive empty the detection asks for a diskette; Cancel has to return false and leave
  // type at the 9 stored below, which is none of the types expected here.
  gCancelAt = "Insert a FORMATTED diskette in selected drive";
  type = 9;
  EXPECT_FALSE(DetectDiskType("a:", type));
  EXPECT_EQ(type, 9);
  // Each file counts its data and a 31-byte entry: 131 for A, 31 for the empty B and 81 for C.
  // That is 243, and 241 after the 2 taken off.
  Design("ALPHA", {{"A", 100, {}}, {"B", 0, {}}, {"C", 50, {}}});
  // The first entry a subdirectory's scan meets is ".".
  EXPECT_EQ(DesignBackupSize("ALPHA"), 31u + 0 + (100 + 31) + (50 + 31) - 2);
}

// Restore sets built by hand.
struct RawEntry {
  std::string name;  // up to 13 bytes; exactly 13 leaves no NUL
  uint32_t size;
  bool directory;
  std::string data;
};
// Builds a disk file without checking that it makes sense: size need not match data, count can
// claim more entries than follow, and a name of 13 characters leaves no NUL.
std::string DiskFile(const std::string& design, uint16_t disk, uint16_t disks, uint16_t continued,
                     const std::vector<RawEntry>& entries, bool current = true, int count = -1) {
  BackupDiskHeader h{};
  std::memcpy(h.design, design.data(), std::min<size_t>(design.size(), 9));
  h.disk = disk;
  h.disks = disks;
  h.entries = uint16_t(count < 0 ? entries.size() : size_t(count));
  h.continued = continued;
  std::string out(reinterpret_cast<const char*>(&h), sizeof h);
  // The format word 405 is 0x195, stored with the low byte first: 0x95 and then 0x01.
  if (current) out += std::string("\x95\x01", 2);
  for (const RawEntry& r : entries) {
    BackupEntry e{};
    std::memcpy(e.name, r.name.data(), std::min<size_t>(r.name.size(), 13));
    e.size = r.size;
    SetStamp(e, lib::FileDateTime{1991, 2, 3, 4, 5, 6});
    e.directory = r.directory ? 1 : 0;
    // Both entry types begin with the same 13-byte name and 4-byte size, so the first 17 bytes of
    // the new entry are a complete old one; the stamp and the directory flag drop out.
    out.append(reinterpret_cast<const char*>(&e), current ? sizeof e : sizeof(OldBackupEntry));
    out += r.data;
  }
  return out;
}

TEST_F(BackupRestore, HostileSetsTouchNothingOutsideTheNewDesign) {
  const std::string deep(8, 'D');
  struct Case {
    const char* what;
    std::vector<std::string> disks;  // SET.1, SET.2, ...
    std::string want;                // the last box, "" for none
    bool result;
  } cases[] = {
      {"a path in the name", {DiskFile("SET", 1, 1, 0, {{"..\\X", 1, false, "x"}})}, "Unable to create destination file",
       false},
      {"a root path", {DiskFile("SET", 1, 1, 0, {{"\\X", 1, false, "x"}})}, "Unable to create destination file", false},
      {"a drive", {DiskFile("SET", 1, 1, 0, {{"C:X", 1, false, "x"}})}, "Unable to create destination file", false},
      {"a wildcard", {DiskFile("SET", 1, 1, 0, {{"*.*", 1, false, "x"}})}, "Unable to create destination file", false},
      {"no NUL", {DiskFile("SET", 1, 1, 0, {{"ABCDEFGH.SCHX", 1, false, "x"}})}, "Unable to create destination file",
       false},
      {"\"..\" at the top", {DiskFile("SET", 1, 1, 0, {{"..", 0, true, ""}, {"X", 1, false, "x"}})},
       "Unable to create destination file", false},
      {"nesting past the path's length",
       {DiskFile("SET", 1, 1, 0,
                 {{deep, 0, true, ""}, {deep, 0, true, ""}, {deep, 0, true, ""}, {deep, 0, true, ""},
                  {deep, 0, true, ""}, {deep, 0, true, ""}, {deep, 0, true, ""}})},
       "Unable to create destination file", false},
      {"data cut short", {DiskFile("SET", 1, 1, 0, {{"X", 100, false, "only this"}})}, "Unable to read from source",
       false},
      {"entries cut short", {DiskFile("SET", 1, 1, 0, {{"X", 1, false, "x"}}, true, 3)},
       "Unable to read from source", false},
      {"two entries to one name", {DiskFile("SET", 1, 1, 0, {{"X", 1, false, "x"}, {"X", 1, false, "y"}})},
       "Unable to create destination file", false},
      {"two entries to one name after the rename",
       {DiskFile("SET", 1, 1, 0, {{"SET.SCH", 1, false, "x"}, {"NEW.SCH", 1, false, "y"}})},
       "Unable to create destination file", false},
      {"a wrong disk number, then Cancel", {DiskFile("SET", 2, 1, 0, {{"X", 1, false, "x"}})}, "Insert disk : 1",
       false},
      {"another set's file", {DiskFile("OTHER", 1, 1, 0, {{"X", 1, false, "x"}})}, "Insert disk : 1", false},
      {"a second disk not continuing the file before",
       {DiskFile("SET", 1, 2, 1, {{"A", 1, false, "a"}, {"B", 1, false, "b"}}),
        DiskFile("SET", 2, 2, 0, {{"A", 1, false, "x"}})},
       "Unable to create destination file", false},
      {"the continued file appended",
       {DiskFile("SET", 1, 2, 1, {{"SUB", 0, true, ""}, {"A", 2, false, "ab"}}),
        DiskFile("SET", 2, 2, 0, {{"A", 2, false, "cd"}, {"..", 0, true, ""}, {"SET.DAT", 1, false, "z"}})},
       "Insert disk : 2", true},
      {"the older format", {DiskFile("SET", 1, 1, 0, {{"SET.SCH", 3, false, "old"}}, false)}, "", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string src = testing::Cat({"SRC", std::to_string(n++)});
    for (size_t i = 0; i < c.disks.size(); ++i) rig_->WriteFile(testing::Cat({src, "/SET.", std::to_string(i + 1)}), c.disks[i]);
    gSeen.clear();
    // Continue would only offer the same unchanged file again, so the request for disk 1 is
    // cancelled. "Insert disk : 2" is another text and is still continued, which the two-disk
    // cases need.
    gCancelAt = "Insert disk : 1";
    const auto before = DesignsRig::Tree(rig_->root());
    const bool result = RestoreDesign(testing::Cat({"C:\\", src, "\\"}), "SET", "NEW");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(gSeen.empty() ? "" : gSeen.back(), c.want);
    // Nothing but the new design changed.
    auto after = DesignsRig::Tree(rig_->root());
    // rfind with position 0 tests for a leading PROJ/NEW. erase returns the entry after the
    // removed one, so the loop never advances from an iterator that is gone.
    for (auto it = after.begin(); it != after.end();)
      it = it->first.rfind("PROJ/NEW", 0) == 0 ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, before);
    // SUB stays open across the change of disk: A's second part lands behind "ab" in SUB, and the
    // ".." after it returns to the top, where SET.DAT becomes NEW.DAT.
    if (std::string(c.what) == "the continued file appended") {
      EXPECT_EQ(rig_->ReadFile("PROJ/NEW/SUB/A"), "abcd");
      EXPECT_EQ(rig_->ReadFile("PROJ/NEW/NEW.DAT"), "z");
      EXPECT_EQ(DesignsRig::StampOf(Host("PROJ/NEW/SUB/A")), (Stamp{1991, 2, 3, 4, 5, 6}));
    }
    if (std::string(c.what) == "the older format") {
      EXPECT_EQ(rig_->ReadFile("PROJ/NEW/NEW.SCH"), "old");
    }
    // Every case restores to NEW, so it must be gone before the next one, which would otherwise
    // stop at "design already exists".
    RemoveRestoredDesign("NEW");
    EXPECT_FALSE(std::filesystem::exists(Host("PROJ/NEW")));
  }
}

TEST_F(BackupRestore, RestoreOnlyUnderADesignName) {
  rig_->WriteFile("SRC/SET.1", DiskFile("SET", 1, 1, 0, {{"X", 1, false, "x"}}));
  const auto before = DesignsRig::Tree(rig_->root());
  for (const char* name : {"..\\EXE", "\\", ".", "A:X", "*.*", "ABCDEFGHI", ""}) {
    SCOPED_TRACE(name);
    gSeen.clear();
    EXPECT_FALSE(RestoreDesign("C:\\SRC\\", "SET", name));
    EXPECT_EQ(gSeen, std::vector<std::string>{"Cannot restore - cannot create the design"});
  }
  gSeen.clear();
  EXPECT_FALSE(RestoreDesign("C:\\SRC\\", "SET", "TEMPLATE"));
  EXPECT_EQ(gSeen, std::vector<std::string>{"Cannot restore - design already exists"});
  EXPECT_EQ(DesignsRig::Tree(rig_->root()), before);
}

TEST(RestoreOntoADiskette, AShortWriteFailsTheRestore) {
  // The project on a diskette with three clusters left once the design's
  // directory is made: an 8000-byte file does not fit.
  DesignsRig rig({}, "A:\\");
  const std::string disk = std::filesystem::path(rig.root()).parent_path() / "D1";
  std::filesystem::create_directories(disk);
  std::ofstream(disk + "/JUNK.BIN", std::ios::binary) << std::string(350 * 1024, 'j');
  std::string error;
  ASSERT_TRUE(pc::dos::InsertDiskette('A', disk, 360, false, &error)) << error;
  rig.WriteFile("SRC/SET.1", DiskFile("SET", 1, 1, 0, {{"BIG", 8000, false, std::string(8000, 'b')}}));
  // No fixture clears these here, and an earlier test may have left its texts in them. The hook
  // and the trap come after the ASSERT, so a failed insertion leaves neither installed.
  gSeen.clear();
  gCancelAt.clear();
  DesignBoxHook = OnBox;
  lib::InstallDiskErrorTrap();
  EXPECT_FALSE(RestoreDesign("C:\\SRC\\", "SET", "NEW"));
  lib::RemoveDiskErrorTrap();
  DesignBoxHook = nullptr;
  EXPECT_EQ(gSeen, std::vector<std::string>{"Unable to write to disk/Disk Full"});
}

// The limit applies to the name after the rename. A.SCH becomes LONGNAME.SCH with a base of
// exactly 8 characters; in AAAAAAA.SCH the new name in place of the leading A would make 8 + 6 =
// 14.
TEST(RestorePlanNames, StillADosNameAfterTheRename) {
  RestorePlan plan("C:\\PROJ\\LONGNAME\\", "A", "LONGNAME");
  plan.StartDisk(false);
  EXPECT_EQ(plan.Next("A.SCH", true, false, 1).path, "C:\\PROJ\\LONGNAME\\LONGNAME.SCH");
  EXPECT_EQ(plan.Next("AAAAAAA.SCH", true, false, 1).step, RestoreStep::Refuse);
  EXPECT_EQ(plan.Next("B.SCH", true, true, 5).step, RestoreStep::Refuse);  // a directory with data
}

// A count of 0 is passed over, and 500 is accepted. T.2 is no first disk, and the 4 bytes of
// SHORT.1 are less than the 17-byte header. The headers all say "S", so the expected S1 and S30
// come from the file names.
TEST_F(BackupRestore, SetsOfferedForEveryCountFromOne) {
  for (uint16_t disks : {0, 1, 30, 31, 500})
    rig_->WriteFile(testing::Cat({"SRC/S", std::to_string(disks), ".1"}), DiskFile("S", 1, disks, 0, {}));
  rig_->WriteFile("SRC/T.2", DiskFile("T", 2, 2, 0, {}));
  rig_->WriteFile("SRC/SHORT.1", "tiny");
  std::vector<std::string> got;
  for (const BackupSet& s : FindBackupSets("C:\\SRC\\")) got.push_back(testing::Cat({s.name, "/", std::to_string(s.disks)}));
  EXPECT_EQ(got, (std::vector<std::string>{"S1/1", "S30/30", "S31/31", "S500/500"}));
}

}  // namespace
}  // namespace hub::shell
