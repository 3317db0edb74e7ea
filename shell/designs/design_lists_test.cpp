// The design and file lists: merging a stored list with the directory,
// the search and the sort, the shown texts, saving, the pool's limit, and
// the names and paths the commands accept.
#include "shell/designs/design_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/heaps.h"
#include "platform/dos/dos_diskette.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/testing/designs_rig.h"

namespace hub::shell {
namespace {

using testing::DesignsRig;
using testing::Stamp;

// One stored record: shown length, line, the full-length byte as written.
std::string Record(std::string_view line, int shown = -1, uint8_t full = 0) {
  // Builds the 65 bytes over blanks: byte 0 the shown length, bytes 1 to 63 the line, byte 64 the
  // full length. For "A.SCH" with the defaults, bytes 0 and 64 are both 5.
  std::string r(kListRecordSize, ' ');
  r[0] = char(shown < 0 ? line.size() : size_t(shown));
  // At most 63 characters are copied, so a longer line cannot run into the length byte at 64.
  std::copy(line.begin(), line.begin() + std::min<size_t>(line.size(), 63), r.begin() + 1);
  r[64] = char(full ? full : uint8_t(line.size()));
  return r;
}

// Reads through ListLine, so a list that has been cut gives its cut lines here, not the stored
// ones.
std::vector<std::string> Lines(ListKind kind) {
  std::vector<std::string> out;
  for (uint16_t i = 1; i <= ListCount(kind); ++i) out.push_back(ListLine(kind, i));
  return out;
}

// Each test gets its own rig. The design name is set again every time because it is module state
// and one of the tests changes it.
class Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<DesignsRig>();
    SetListDesignName("ALPHA");
  }
  std::string Design(const std::string& rel = "") const { return rig_->HostPath(testing::Cat({"PROJ/ALPHA/", rel})); }
  // Every file contains its own name, so its size is the length of that name; SelectedFileTexts
  // counts on this. An empty list of names still creates the design directory.
  void Files(const std::vector<std::string>& names) const {
    std::filesystem::create_directories(Design());
    for (const std::string& n : names) rig_->WriteFile(testing::Cat({"PROJ/ALPHA/", n}), n);
  }
  std::unique_ptr<DesignsRig> rig_;
};

TEST_F(Lists, FileListMergedWithTheDirectory) {
  struct Case {
    const char* what;
    std::string stored;  // FILES.LST, absent when "-"
    std::vector<std::string> files;
    std::vector<std::string> want;
    bool changed;
  } cases[] = {
      {"empty design, no list", "-", {}, {}, false},
      {"no list: the files with bare names", "-", {"B.SCH", "A.SCH"}, {"A.SCH", "B.SCH"}, true},
      {"descriptions kept", Record("A.SCH         first") + Record("B.SCH"), {"A.SCH", "B.SCH"},
       {"A.SCH         first", "B.SCH"}, false},
      {"a deleted file drops out", Record("A.SCH         first") + Record("GONE.TXT      old"), {"A.SCH"},
       {"A.SCH         first"}, true},
      {"a new file sorted into place", Record("A.SCH") + Record("C.SCH         c"), {"A.SCH", "B.NET", "C.SCH"},
       {"A.SCH", "B.NET", "C.SCH         c"}, true},
      {"an unsorted list loses nothing", Record("Z.TXT         zed") + Record("M.TXT         em") + Record("A.TXT"),
       {"A.TXT", "M.TXT", "Z.TXT"}, {"A.TXT", "M.TXT         em", "Z.TXT         zed"}, false},
      {"12-character names found", Record("ABCDEFGH.SCH  twelve"), {"ABCDEFGH.SCH"}, {"ABCDEFGH.SCH  twelve"}, false},
      {"a partial record is not kept", Record("A.SCH         a") + std::string(30, 'x'), {"A.SCH"},
       {"A.SCH         a"}, false},
      {"a name sorts before itself with a description", Record("AB.SCH        d"), {"AB.SCH", "AB"},
       {"AB", "AB.SCH        d"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files left from the case before would be merged in as new entries, so each case starts with
    // an empty directory.
    std::filesystem::remove_all(Design());
    Files(c.files);
    // The list file is a file of the design too, listed first in its file.
    std::vector<std::string> want = c.want;
    if (c.stored != "-") {
      // Without a record for FILES.LST the merge would add one, and every case that expects no
      // change would report one.
      rig_->WriteFile("PROJ/ALPHA/FILES.LST", Record("FILES.LST") + c.stored);
      want.push_back("FILES.LST");
      std::sort(want.begin(), want.end());
    }
    // Loading without redraw leaves the lines uncut, so whole descriptions can be compared.
    const bool changed = LoadFileList(false);
    EXPECT_EQ(Lines(ListKind::Files), want);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(ListChanged(ListKind::Files), changed);
  }
}

TEST_F(Lists, StoredLengthsAreClampedAndTheRecordKept) {
  // Lengths past 62 are hand edits: the line shows 62 characters and the sort
  // writes inside the record (the next record is untouched).
  for (int shown : {62, 63, 64, 200, 255}) {
    SCOPED_TRACE(shown);
    Files({"A.SCH", "B.SCH"});
    // 14 characters of padded name and 49 of description make 63, one more than the 62 that may be
    // shown.
    std::string line = testing::Cat({"A.SCH         ", std::string(49, 'd')});
    // The full length is stored as 0xEE, so the 62 expected below has to be worked out by the load
    // and cannot come from the file.
    rig_->WriteFile("PROJ/ALPHA/FILES.LST", Record(line, shown, 0xEE) + Record("B.SCH         bee"));
    LoadFileList(false);
    // The third record is FILES.LST itself, which the scan finds and the stored list lacks.
    ASSERT_EQ(ListCount(ListKind::Files), 3);
    EXPECT_EQ(ListLine(ListKind::Files, 1), line.substr(0, 62));
    EXPECT_EQ(ListLine(ListKind::Files, 2), "B.SCH         bee");
    EXPECT_EQ(ListRecord(ListKind::Files, 1).full, 62);
  }
}

TEST_F(Lists, TotalSizeAndNewestStamp) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Stamp>> files;
    std::string lastModified;
  } cases[] = {
      {"same date: the later time wins",
       {{"A", {1992, 6, 5, 9, 30, 0}}, {"B", {1992, 6, 5, 17, 45, 0}}, {"C", {1992, 6, 5, 8, 0, 0}}},
       "06-05-92 17:45"},
      {"a later date wins whatever its time",
       {{"A", {1992, 6, 5, 23, 59, 0}}, {"B", {1993, 1, 2, 1, 2, 0}}}, "01-02-93 01:02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No FILES.LST is written in this test, as its own size and stamp would count towards the
    // texts.
    std::filesystem::remove_all(Design());
    uint32_t total = 0;
    for (const auto& [name, stamp] : c.files) {
      // The sizes differ by letter, 165 for A, 166 for B and 167 for C, so a file missed or
      // counted twice changes the total. The first case adds up to 498.
      rig_->WriteFile(testing::Cat({"PROJ/ALPHA/", name}), std::string(100 + name[0], 'x'));
      // The stamp is set after the write, because writing gives the file the current time.
      DesignsRig::SetStamp(Design(name), stamp);
      total += 100 + name[0];
    }
    LoadFileList(false);
    EXPECT_EQ(DesignTotalSize(), total);
    EXPECT_EQ(ListTextValue(ListText::TotalSize), std::to_string(total));
    EXPECT_EQ(ListTextValue(ListText::LastModified), c.lastModified);
  }
}

// With no file there is no newest stamp, and the text must be empty rather than a date made from
// zeros; the total still shows as 0.
TEST_F(Lists, EmptyDesignShowsNoLastModified) {
  Files({});
  EXPECT_FALSE(LoadFileList(false));
  EXPECT_EQ(DesignTotalSize(), 0u);
  EXPECT_EQ(ListTextValue(ListText::TotalSize), "0");
  EXPECT_EQ(ListTextValue(ListText::LastModified), "");
}

TEST_F(Lists, SelectedFileTexts) {
  Files({"A.SCH", "LONGNAME.TXT"});
  DesignsRig::SetStamp(Design("A.SCH"), {1990, 1, 2, 3, 4, 0});
  DesignsRig::SetStamp(Design("LONGNAME.TXT"), {1991, 9, 19, 14, 5, 0});
  // The list file takes the second place in the sorted list, between A.SCH and LONGNAME.TXT, which
  // is why the latter is expected at index 3.
  rig_->WriteFile("PROJ/ALPHA/FILES.LST", Record("A.SCH         described") + Record("LONGNAME.TXT"));
  // The name alone, or the first 12 characters of its line as the design
  // manager takes them (a described line pads the name with blanks).
  const struct {
    const char* selected;
    uint16_t index;
    const char* date;
    const char* size;
  } cases[] = {
      {"LONGNAME.TXT", 3, "09-19-91 14:05", "12"},
      {"A.SCH       ", 1, "01-02-90 03:04", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    // The name must be set before the load, since the load looks up the record and fills both
    // texts.
    SetSelectedFileName(c.selected);
    LoadFileList(false);
    EXPECT_EQ(SelectedFileIndex(), c.index);
    EXPECT_EQ(ListTextValue(ListText::FileDate), c.date);
    EXPECT_EQ(ListTextValue(ListText::FileSize), c.size);
  }
}

TEST_F(Lists, DesignListFromTheProjectDirectory) {
  for (const char* d : {"ALPHA", "ABCDEFGH", "BETA"}) std::filesystem::create_directories(rig_->HostPath("PROJ/") + d);
  // A plain file in the project directory must not be taken for a design.
  rig_->WriteFile("PROJ/NOTADIR", "x");
  // BETA keeps its description and GONE, which has no directory, is dropped. TEMPLATE in the
  // expected lines is a directory the rig brings along.
  rig_->WriteFile("PROJ/DESIGNS.LST", Record("BETA      second design") + Record("GONE"));
  SetListDesignName("ABCDEFGH");
  EXPECT_TRUE(LoadDesignList(false));
  EXPECT_EQ(Lines(ListKind::Designs),
            (std::vector<std::string>{"ABCDEFGH", "ALPHA", "BETA      second design", "TEMPLATE"}));
  EXPECT_EQ(CurrentDesignIndex(), 1);
}

TEST_F(Lists, AtMost150Designs) {
  std::string stored;
  // The names run from D1000 to D1150, one more than the list holds. In sorted order the 150th is
  // D1149, so D1150 is the one left out.
  for (int i = 0; i < 151; ++i) {
    const std::string name = testing::Cat({"D", std::to_string(1000 + i)});
    std::filesystem::create_directories(rig_->HostPath(testing::Cat({"PROJ/", name})));
    stored += Record(name);
  }
  std::filesystem::remove_all(rig_->HostPath("PROJ/TEMPLATE"));
  rig_->WriteFile("PROJ/DESIGNS.LST", stored);
  LoadDesignList(false);
  EXPECT_EQ(ListCount(ListKind::Designs), kMaxDesigns);
  EXPECT_EQ(ListLine(ListKind::Designs, 150), "D1149");
}

TEST_F(Lists, FindInListAgreesWithALinearSearch) {
  // Room for 40 far pointers of 4 bytes each.
  pc::Scratch table(4 * 40);
  for (uint16_t count = 0; count <= 40; ++count) {
    // The records of the round before are given back before new ones are taken from the pool.
    FreeFileList();
    std::vector<std::string> names;
    for (uint16_t i = 0; i < count; ++i) {
      // Gives B.SCH, BX.SCH, C.SCH, CX.SCH and so on up to UX.SCH: all different, with neighbours
      // that part only at the second character.
      names.push_back(std::string(1, char('B' + i / 2)) + (i % 2 ? "X.SCH" : ".SCH"));
      const FarPtr r = NewListRecord(ListKind::Files);
      ASSERT_FALSE(lib::IsNil(r));
      // Every third line carries a description behind its padded name.
      std::string line = names.back();
      if (i % 3 == 0) line = line + std::string(14 - line.size(), ' ') + "desc";
      pc::Poke8(r, uint8_t(line.size()));
      pc::CopyToReal(r + 1, line.data(), line.size());
      pc::PokeFar(table.ptr() + 4 * i, r);
    }
    // The binary search holds only for a sorted table.
    SortList(table.ptr(), count);
    std::vector<std::string> keys = names;
    // Keys that must not be found: one before the first name, one past the last, one between B.SCH
    // and BX.SCH, a mere beginning of B.SCH, and the empty key.
    for (const char* extra : {"A.SCH", "Z.SCH", "BB.SCH", "B.SC", ""}) keys.push_back(extra);
    for (const std::string& key : keys) {
      uint16_t linear = 0;
      for (uint16_t i = 0; i < count; ++i) {
        const FarPtr r = pc::PeekFar(table.ptr() + 4 * i);
        std::string line(pc::Peek8(r), '\0');
        pc::CopyFromReal(line.data(), r + 1, line.size());
        // The name ends at the first blank; find gives npos for a line without one, and substr
        // then takes the whole line.
        if (line.substr(0, line.find(' ')) == key) linear = uint16_t(i + 1);
      }
      EXPECT_EQ(FindInList(key, table.ptr(), count, kFileNameWidth), linear) << count << " " << key;
    }
  }
}

TEST_F(Lists, SavedWithFullLinesAndReplacedWhole) {
  Files({"A.SCH", "B.SCH"});
  const std::string line = "A.SCH         a description longer than twenty-seven";
  rig_->WriteFile("PROJ/ALPHA/FILES.LST", Record(line) + Record("B.SCH"));
  LoadFileList(true);  // cut to the design view's width
  EXPECT_EQ(ListLine(ListKind::Files, 1), line.substr(0, kDesignViewWidth));
  SaveFileList();
  EXPECT_FALSE(ListChanged(ListKind::Files));
  const std::string saved = rig_->ReadFile("PROJ/ALPHA/FILES.LST");
  // Two files and the list file that was there at the load make three records.
  ASSERT_EQ(saved.size(), 3u * kListRecordSize);
  // The list in memory is cut at this point, yet byte 0 in the file must hold the full length, or
  // the description would come back shortened.
  EXPECT_EQ(uint8_t(saved[0]), line.size());
  EXPECT_EQ(saved.substr(1, line.size()), line);
  EXPECT_FALSE(std::filesystem::exists(Design("FILES.$$$")));
}

TEST_F(Lists, ASaveThatCannotCreateKeepsTheOldList) {
  Files({"A.SCH"});
  // The old list has no record for FILES.LST, while the loaded one has. Any save that went through
  // would therefore change the file and be noticed.
  const std::string old = Record("A.SCH         keep me");
  rig_->WriteFile("PROJ/ALPHA/FILES.LST", old);
  LoadFileList(false);
  ListRecord(ListKind::Files, 1).shown = 5;
  // Every name the new list could be written under is taken by a folder:
  // nothing is written.
  for (const char last : std::string("$0123456789"))
    std::filesystem::create_directories(Design(std::string("FILES.$$") + last));
  SaveFileList();
  EXPECT_EQ(rig_->ReadFile("PROJ/ALPHA/FILES.LST"), old);
}

TEST_F(Lists, AReadOnlyListIsKeptAndNothingLeftBesideIt) {
  Files({"A.SCH"});
  const std::string old = Record("A.SCH         keep me");
  rig_->WriteFile("PROJ/ALPHA/FILES.LST", old);
  // The load only reads, so it works on the protected file; what is tested is the save's last
  // step, putting the new list in the old one's place.
  std::filesystem::permissions(Design("FILES.LST"), std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);
  LoadFileList(false);
  SaveFileList();
  EXPECT_EQ(rig_->ReadFile("PROJ/ALPHA/FILES.LST"), old);
  EXPECT_FALSE(std::filesystem::exists(Design("FILES.$$$")));
}

TEST_F(Lists, ASaveLeavesAFileOfTheBesideNameAlone) {
  // Here FILES.$$$ is one of the design's own files, so the save has to write under another name.
  // The list holds just these two, as FILES.LST does not exist at the load.
  Files({"A.SCH", "FILES.$$$"});
  LoadFileList(false);
  SaveFileList();
  EXPECT_EQ(rig_->ReadFile("PROJ/ALPHA/FILES.$$$"), "FILES.$$$");
  EXPECT_EQ(rig_->ReadFile("PROJ/ALPHA/FILES.LST").size(), 2u * kListRecordSize);
}

TEST(ListsOnADiskette, AWriteThatFailsKeepsTheOldListAndEnds) {
  // The project on a diskette with room for the new list's name but not its
  // records: the program ends with the DOS error, the old list intact.
  DesignsRig rig({}, "A:\\");
  const std::string disk = std::filesystem::path(rig.root()).parent_path() / "D1";
  std::filesystem::create_directories(disk + "/ALPHA");
  const std::string old = Record("A.SCH         keep me");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // directory is inserted as a diskette.
  std::ofstream(disk + "/ALPHA/FILES.LST", std::ios::binary) << old;
  std::ofstream(disk + "/ALPHA/A.SCH", std::ios::binary) << "a";
  // The filler takes 352 KB of the 360 KB diskette before the save starts.
  std::ofstream(disk + "/JUNK.BIN", std::ios::binary) << std::string(352 * 1024, 'j');
  std::string error;
  ASSERT_TRUE(pc::dos::InsertDiskette('A', disk, 360, false, &error)) << error;
  SetListDesignName("ALPHA");
  LoadFileList(false);
  ASSERT_EQ(ListCount(ListKind::Files), 2);
  // The death test runs the save in a child process. Its exit does not end this test, and the
  // files it leaves can be checked below.
  EXPECT_EXIT(SaveFileList(), ::testing::ExitedWithCode(14), "");
  std::ifstream in(disk + "/ALPHA/FILES.LST", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
  EXPECT_FALSE(std::filesystem::exists(disk + "/ALPHA/FILES.$$$"));
}

TEST_F(Lists, FullPoolStopsTheListGrowing) {
  Files({});
  // 1700 files are more than either limit. A block of 2000 bytes holds 30 records of 65, so 52
  // blocks give 1560, and the pool runs out before kMaxFiles is reached.
  for (int i = 0; i < 1700; ++i) rig_->WriteFile(testing::Cat({"PROJ/ALPHA/F", std::to_string(10000 + i)}), "");
  LoadFileList(false);
  const uint16_t n = ListCount(ListKind::Files);
  EXPECT_GT(n, 0);
  EXPECT_LE(n, kFilePoolSlots * (kPoolBlockSize / kListRecordSize));
  EXPECT_NE(rig_->ConsoleLog().find("Files list memory consumed\r\n"), std::string::npos);
  // The list is still whole and sorted, and loads again.
  for (uint16_t i = 1; i < n; ++i) EXPECT_LT(ListLine(ListKind::Files, i), ListLine(ListKind::Files, i + 1));
  // The second load must reach the same count, which it can only do if the first load's blocks
  // were given back.
  LoadFileList(false);
  EXPECT_EQ(ListCount(ListKind::Files), n);
}

TEST(DesignNames, OnlyDesignNameCharacters) {
  struct Case {
    const char* name;
    bool design, file;
  } cases[] = {
      {"ALPHA", true, true},       {"ABCDEFGH", true, true}, {"ABCDEFGHI", false, false},
      {"", false, false},          {".", false, false},      {"..", false, false},
      {"\\", false, false},        {"..\\EXE", false, false}, {"A:X", false, false},
      {"*.*", false, false},       {"A.SCH", false, true},   {"A.", false, false},
      {"A.SCHX", false, false},    {"A.B.C", false, false},  {"~{}_`@!#", true, true},
      {"..\\TEMPLATE\\X", false, false},
  };
  // A design name has up to 8 characters and no extension. A file name may add one of 1 to 3
  // characters, so A.SCH passes only as a file, and "A." and A.SCHX fail as both.
  for (const Case& c : cases) {
    EXPECT_EQ(IsDesignName(c.name), c.design) << c.name;
    EXPECT_EQ(IsPlainFileName(c.name), c.file) << c.name;
  }
}

TEST(DesignPaths, APathThatDoesNotFitIsRefused) {
  std::string out = "kept";
  EXPECT_TRUE(JoinPath(out, {"C:\\PROJ\\", "ALPHA", "\\FILES.LST"}));
  EXPECT_EQ(out, "C:\\PROJ\\ALPHA\\FILES.LST");
  // The prefix and the 9 characters of FILES.LST come to exactly kMaxPathLength, which still fits;
  // FILES.LSTX is one too many.
  const std::string longPrefix(kMaxPathLength - 9, 'P');
  EXPECT_TRUE(JoinPath(out, {longPrefix, "FILES.LST"}));
  out = "kept";
  EXPECT_FALSE(JoinPath(out, {longPrefix, "FILES.LSTX"}));
  EXPECT_EQ(out, "kept");
  // The trailing backslash goes, except at the root: in DOS "C:" alone means the drive's current
  // directory.
  EXPECT_EQ(DirectoryForChange("C:\\PROJ\\ALPHA\\"), "C:\\PROJ\\ALPHA");
  EXPECT_EQ(DirectoryForChange("C:\\"), "C:\\");
}

}  // namespace
}  // namespace hub::shell
