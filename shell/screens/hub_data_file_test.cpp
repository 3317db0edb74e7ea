/*
 * Tests the load, the check and the save on compiled fixture files and on copies damaged at chosen
 * places. DataFileTest supplies a machine with a stack heap and swaps the fatal procedures for
 * ones that throw, so a fatal end comes back as text to compare. FileMap finds record offsets in
 * the raw file, which lets a test damage one exact field or predict one changed byte. Round trips
 * compare whole images with file bytes, and the failing saves look at the files left behind or at
 * whether the image still works.
 */
#include "shell/screens/hub_data_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/heaps.h"
#include "lib/testing/text_rig.h"
#include "platform/dos/dos_diskette.h"
#include "platform/machine/memory.h"
#include "shell/screens/hub_data_check.h"

namespace hub::shell {
namespace {

using lib::ButtonRecord;
using lib::CategoryRecord;
using lib::HubDataHeader;
using lib::ScreenRecord;
using lib::TextListNode;
using Bytes = std::vector<uint8_t>;

// Every compiled fixture (NAME.DAT).
std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(HUB_DATA_FIXTURE_DIR)) {
    if (entry.path().extension() == ".DAT") names.push_back(entry.path().filename().string());
  }
  // The round-trip tests loop over these names, so an empty directory would let them pass without
  // testing anything.
  EXPECT_GE(names.size(), 2u);
  return names;
}

// A file that cannot be opened gives an empty vector, not an error.
Bytes Fixture(const std::string& name) {
  std::ifstream in(std::string(HUB_DATA_FIXTURE_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fatal errors come back to the test as their text.
struct Fatal {
  std::string text;
};
// Throwing leaves ShellFatal before its exit call, so the test process lives on.
void ThrowFatal(std::string_view text) { throw Fatal{std::string(text)}; }
void ThrowFatal2(std::string_view a, std::string_view b) {
  std::string text(a);
  // The bar keeps the two texts apart, so a test can see which part came from which argument.
  text += '|';
  text += b;
  throw Fatal{text};
}

// Rounded up to 16-byte paragraphs below: (50500 + 15) / 16 = 3157, a block of 50512 bytes.
constexpr uint32_t kStackHeapSize = 50500;

// A machine with the installation's variables, the stack heap in a DOS block
// of its own and fatal errors caught.
class DataFileTest : public ::testing::Test {
 protected:
  // The directory variables end in a backslash because the code under test appends names to them
  // directly.
  DataFileTest()
      : machine_({"DRELMEXE=C:\\HUB\\EXE\\", "DRELMPROJ=C:\\PROJ\\", "DRELMHUB=C:\\HUB\\", "COMSPEC=Z:\\COMMAND.COM"}) {}
  void SetUp() override {
    lib::InitEnvironment();
    lib::ReadEnvironment("");
    pc::Regs r;
    // DOS function 48h allocates BX paragraphs and returns the segment in AX, or sets carry when
    // it fails.
    r.ax = 0x4800;
    r.bx = (kStackHeapSize + 15) / 16;
    pc::testing::Int21(r);
    ASSERT_FALSE(r.carry());
    lib::InitStackHeap(FarPtr(r.ax, 0), kStackHeapSize);
    heapSeg_ = r.ax;
    // The procedures are global, so they are kept here for TearDown to put back; otherwise later
    // tests would get the throwing ones.
    saved_ = lib::FatalErrorProc;
    saved2_ = lib::FatalError2Proc;
    lib::FatalErrorProc = ThrowFatal;
    lib::FatalError2Proc = ThrowFatal2;
  }
  void TearDown() override {
    lib::FatalErrorProc = saved_;
    lib::FatalError2Proc = saved2_;
  }
  void Put(const std::string& rel, const Bytes& b) {
    machine_.WriteFile(rel, std::string(b.begin(), b.end()));
  }
  Bytes Get(const std::string& rel) {
    const std::string s = machine_.ReadFile(rel);
    return Bytes(s.begin(), s.end());
  }
  // The fatal text of a load, or "" when it loads.
  std::string LoadFails(const std::string& name, HubDataImage* out = nullptr) {
    // The template name is fixed, so a test that expects "not found" must leave DRELMHUB.DAT out
    // of TEMPLATE.
    try {
      HubDataImage image = LoadHubDataFile(name, "DRELMHUB.DAT");
      if (out) *out = image;
    } catch (const Fatal& f) {
      return f.text;
    }
    return "";
  }
  // Copies the bytes in whatever form the pointers have; for a comparison with a file the image
  // must be made relative first.
  Bytes ImageBytes(const HubDataImage& image) {
    Bytes b(image.Used());
    pc::CopyFromReal(b.data(), image.base, b.size());
    return b;
  }

  lib::testing::LibTestMachine machine_;
  uint16_t heapSeg_ = 0;
  lib::FatalErrorProcedure saved_ = nullptr;
  lib::FatalError2Procedure saved2_ = nullptr;
};

// Offsets of the records of a file as written (relative pointers).
struct FileMap {
  // Holds a reference, so the bytes must outlive the map, and later changes to them move what it
  // finds.
  explicit FileMap(const Bytes& b) : b_(b) {}
  uint16_t At(size_t field) const { return uint16_t(b_[field] | (b_[field + 1] << 8)); }
  // n counts from 0 and each step follows one next offset. NIL is not tested for, so n must be
  // below the number of screens; the same holds for the categories and buttons below.
  uint16_t Screen(int n) const {
    uint16_t s = At(offsetof(HubDataHeader, firstScreen));
    while (n-- > 0) s = At(s + offsetof(ScreenRecord, next));
    return s;
  }
  uint16_t Category(int screen, int n) const {
    uint16_t c = At(Screen(screen) + offsetof(ScreenRecord, firstCategory));
    while (n-- > 0) c = At(c + offsetof(CategoryRecord, next));
    return c;
  }
  uint16_t Button(int screen, int category, int n) const {
    uint16_t b = At(Category(screen, category) + offsetof(CategoryRecord, firstButton));
    while (n-- > 0) b = At(b + offsetof(ButtonRecord, next));
    return b;
  }
  const Bytes& b_;
};

// Writes the low byte first. Aimed at a pointer field it changes the offset half only; the segment
// word lies 2 bytes further on.
void Poke16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

TEST_F(DataFileTest, LoadMakesEveryPointerFarIntoTheImageAndTheRelativeWalkGivesTheFileBack) {
  for (const std::string& name : FixtureNames()) {
    SCOPED_TRACE(name);
    const Bytes file = Fixture(name);
    ASSERT_GT(file.size(), sizeof(HubDataHeader));
    Put("DRELMHUB.DAT", file);
    HubDataImage image;
    // Starts with the opposite value, so the later test proves that the load set it.
    bool fromTemplate = true;
    image = LoadHubDataFile("DRELMHUB.DAT", "DRELMHUB.DAT", &fromTemplate);
    EXPECT_FALSE(fromTemplate);
    // The heap was started at this segment, so the image must lie in the block that SetUp
    // allocated.
    EXPECT_EQ(image.base.seg, heapSeg_);
    EXPECT_EQ(image.capacity, file.size());
    EXPECT_EQ(image.Used(), file.size());

    // Every pointer of the tree is the image's segment and lands inside it.
    int pointers = 0;
    // NIL counts as inside. The counter shows afterwards that the loops really visited pointers
    // and did not pass on an empty tree.
    const auto inside = [&](FarPtr p) {
      ++pointers;
      return lib::IsNil(p) || image.Holds(p, 1);
    };
    for (FarPtr s = FirstScreen(image); !lib::IsNil(s); s = lib::ScreenRecordAt(s).next) {
      const ScreenRecord& sr = lib::ScreenRecordAt(s);
      EXPECT_TRUE(inside(sr.name) && inside(sr.prompt) && inside(sr.choices) && inside(sr.actions));
      for (FarPtr c = sr.firstCategory; !lib::IsNil(c); c = lib::CategoryRecordAt(c).next) {
        EXPECT_TRUE(inside(lib::CategoryRecordAt(c).name));
        for (FarPtr b = lib::CategoryRecordAt(c).firstButton; !lib::IsNil(b); b = lib::ButtonRecordAt(b).next) {
          const ButtonRecord& br = lib::ButtonRecordAt(b);
          EXPECT_TRUE(inside(br.label) && inside(br.prompt) && inside(br.choices) && inside(br.mainAction) &&
                      inside(br.extraActions) && inside(br.configNames) && inside(br.next));
          for (FarPtr n = br.mainAction; !lib::IsNil(n); n = lib::TextListNodeAt(n).next)
            EXPECT_TRUE(inside(lib::TextListNodeAt(n).text) && inside(lib::TextListNodeAt(n).next));
        }
      }
    }
    EXPECT_GT(pointers, 10);
    // Asks for room for a whole record, where the lambda above asks for a single byte.
    EXPECT_TRUE(image.Holds(StartScreen(image), sizeof(ScreenRecord)));

    // Converted exactly once: the walk back gives the file's bytes.
    MakeHubPointersRelative(image);
    // A pointer the walks left out or converted wrongly shows up as a byte that differs from the
    // file.
    EXPECT_EQ(ImageBytes(image), file);
    MakeHubPointersAbsolute(image);
    // Giving the block back lets the next fixture load into an emptied heap.
    FreeHubData(image);
    EXPECT_FALSE(image.Loaded());
  }
}

TEST_F(DataFileTest, AccessorsFindScreensChoicesAndNodes) {
  Put("DRELMHUB.DAT", Fixture("FULL.DAT"));
  const HubDataImage image = LoadHubDataFile("DRELMHUB.DAT", "DRELMHUB.DAT");
  const FarPtr main = FindScreen(image, "Main");
  const FarPtr other = FindScreen(image, "Other");
  // Addresses are compared, not names: the search must arrive at the very record the header points
  // to.
  EXPECT_EQ(main, StartScreen(image));
  EXPECT_FALSE(lib::IsNil(other));
  EXPECT_TRUE(lib::IsNil(FindScreen(image, "main")));  // exact letters
  EXPECT_EQ(TextAt(image, lib::ScreenRecordAt(other).name), "Other");
  EXPECT_EQ(ChoiceTexts(image, lib::ScreenRecordAt(main).choices),
            (std::vector<std::string>{"Designs", "Other screen", "Exit"}));
  const ScreenRecord& sr = lib::ScreenRecordAt(main);
  EXPECT_EQ(NodeCount(image, sr.actions), 3u);
  const FarPtr exit = NthNodeText(image, sr.actions, 3);
  // An ActionCode starts with a token byte and the name follows it, which is why the text is read
  // at exit + 1.
  EXPECT_EQ(pc::Peek8(exit), lib::TokenByte(lib::kTokInternal));
  EXPECT_EQ(TextAt(image, exit + 1), "Exit");
  // The list has three nodes, so the fourth is the first one past its end.
  EXPECT_TRUE(lib::IsNil(NthNodeText(image, sr.actions, 4)));
  EXPECT_TRUE(ChoiceTexts(image, lib::ScreenRecordAt(other).prompt).empty() ||
              lib::IsNil(lib::ScreenRecordAt(other).prompt));
  EXPECT_TRUE(EqualIgnoringCase("TOOL SETS", "Tool Sets"));
  EXPECT_FALSE(EqualIgnoringCase("Tool Sets", "Tool Set"));
  EXPECT_EQ(BuildExePath("GAT"), "C:\\HUB\\EXE\\GAT.EXE");
}

TEST_F(DataFileTest, WithoutItsOwnFileTheDesignTakesTheTemplateCopy) {
  // PROJ under the machine's root is C:\PROJ\, the directory DRELMPROJ names. No DRELMHUB.DAT
  // exists in the current directory, so the load has to fall back.
  Put("PROJ/TEMPLATE/ACME.DAT", Fixture("MINIMAL.DAT"));
  bool fromTemplate = false;
  HubDataImage image = LoadHubDataFile("DRELMHUB.DAT", "ACME.DAT", &fromTemplate);
  EXPECT_TRUE(fromTemplate);
  EXPECT_EQ(TextAt(image, lib::ScreenRecordAt(StartScreen(image)).name), "Main");
  FreeHubData(image);
  // Fails on both tries: NONE.DAT does not exist, and TEMPLATE holds only ACME.DAT while LoadFails
  // asks for DRELMHUB.DAT.
  EXPECT_EQ(LoadFails("NONE.DAT"), "Cannot find/open the HUB data file");
}

// Damaged files: each ends the load with the fatal text before any pointer is
// converted, and the check names what it found.
TEST_F(DataFileTest, DamagedFilesEndWithTheFatalText) {
  const Bytes full = Fixture("FULL.DAT");
  // Built on the undamaged bytes, so the offsets stay right while a case changes its own copy.
  const FileMap map(full);
  const size_t size = full.size();
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    // Matched as a part of the fault text, so the rest of the wording may change. Empty means the
    // check is not called directly for this case.
    const char* fault;  // what the check reports ("" for the version texts)
    const char* text;
  };
  const char* kRead = "Cannot read data from the HUB data file";
  // The lambdas capture map and size by reference and run in the loop below, while both still
  // exist.
  const std::vector<Case> cases = {
      {"no bytes", [](Bytes& b) { b.clear(); }, "", "Wrong version of the HUB data file.  Use REVAMP.EXE"},
      {"version 7", [](Bytes& b) { b[0] = 7; }, "", "Wrong version of the HUB data file.  Use REVAMP.EXE"},
      {"only a header's first bytes", [](Bytes& b) { b.resize(10); }, "shorter than its header", kRead},
      {"a text pointer past the end",
       [&](Bytes& b) { Poke16(b, map.Screen(0) + offsetof(ScreenRecord, name), uint16_t(size + 10)); }, "past the end",
       kRead},
      {"a record reaching past the end",
       [&](Bytes& b) { Poke16(b, map.Screen(1) + offsetof(ScreenRecord, firstCategory), uint16_t(size - 10)); },
       "past the end", kRead},
      {"a text without its NUL",
       [&](Bytes& b) {
         // The name then starts at the third byte from the end. The two bytes before the x must
         // not be NUL in the fixture either, or the text would end inside.
         b[size - 1] = 'x';
         Poke16(b, map.Category(0, 0) + offsetof(CategoryRecord, name), uint16_t(size - 3));
       },
       "text does not end", kRead},
      {"a RUN statement running off the end",
       [&](Bytes& b) {
         const uint16_t node = map.At(map.Button(0, 0, 1) + offsetof(ButtonRecord, mainAction));
         // The statement starts 40 bytes before the end, which leaves 39 after the RUN token. Two
         // of them go to the invocation and screen-mode bytes, so the fault appears because the
         // command area is larger than the 37 that remain.
         Poke16(b, node + offsetof(TextListNode, text), uint16_t(size - 40));
         b[size - 40] = lib::TokenByte(lib::kTokRun);
         b[size - 39] = lib::TokenByte(lib::kTokOneShot);
       },
       "RUN statement does not end", kRead},
      {"a looping button list",
       [&](Bytes& b) { Poke16(b, map.Button(0, 0, 2) + offsetof(ButtonRecord, next), map.Button(0, 0, 0)); },
       "reached twice", kRead},
      {"a node shared by two buttons",
       [&](Bytes& b) {
         // The second button's own field is met for the first time; the fault comes at the shared
         // node, whose text pointer the first button's list has marked.
         Poke16(b, map.Button(0, 0, 1) + offsetof(ButtonRecord, mainAction),
                map.At(map.Button(0, 0, 0) + offsetof(ButtonRecord, mainAction)));
       },
       "reached twice", kRead},
      {"a non-zero segment word",
       [&](Bytes& b) { Poke16(b, map.Screen(0) + offsetof(ScreenRecord, prompt) + 2, 1); }, "segment word", kRead},
      {"a NIL with a segment word", [](Bytes& b) { Poke16(b, offsetof(HubDataHeader, runTime) + 2, 0x1000); },
       "segment word", kRead},
      {"a category of width 0", [&](Bytes& b) { b[map.Category(1, 1) + offsetof(CategoryRecord, width)] = 0; },
       "width 0", kRead},
      {"a start-up screen that is not listed",
       [&](Bytes& b) { Poke16(b, offsetof(HubDataHeader, startScreen), map.Category(0, 0)); }, "start-up screen",
       kRead},
      {"a choice list without its end",
       [&](Bytes& b) {
         Poke16(b, map.Screen(1) + offsetof(ScreenRecord, choices), uint16_t(size - 2));
         // A count of 127 moves t from size - 2 to size + 126, past the end, without a zero count
         // being met.
         b[size - 2] = 0x7F;
       },
       "choice list", kRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the intact file, so damage does not add up.
    Bytes damaged = full;
    c.damage(damaged);
    if (*c.fault) {
      // The check is asked directly because the loader hides which fault was found.
      EXPECT_NE(HubDataFault(damaged).find(c.fault), std::string_view::npos) << HubDataFault(damaged);
    }
    Put("DRELMHUB.DAT", damaged);
    EXPECT_EQ(LoadFails("DRELMHUB.DAT"), c.text);
  }
  // The intact file passes, so the faults above come from the damage alone.
  EXPECT_EQ(HubDataFault(full), "");
}

TEST_F(DataFileTest, AWrongVersionInTemplateSaysSo) {
  Bytes file = Fixture("MINIMAL.DAT");
  file[0] = 7;
  // Only TEMPLATE gets a file, so the text has to be the one for the template and not the one that
  // names the converter.
  Put("PROJ/TEMPLATE/DRELMHUB.DAT", file);
  EXPECT_EQ(LoadFails("DRELMHUB.DAT"), "Wrong version of the HUB data file in TEMPLATE");
}

TEST_F(DataFileTest, ADamagedFileEndsTheProgramWithCode19) {
  Bytes file = Fixture("MINIMAL.DAT");
  file[FileMap(file).Category(0, 0) + offsetof(CategoryRecord, width)] = 0;
  Put("DRELMHUB.DAT", file);
  // Puts the real procedure back in place of the throwing one, so that the load really ends the
  // process.
  lib::FatalErrorProc = lib::FatalError;
  // The load runs in a child process, so its exit code can be tested while this test goes on.
  EXPECT_EXIT(LoadHubDataFile("DRELMHUB.DAT", "DRELMHUB.DAT"), ::testing::ExitedWithCode(19), "");
  EXPECT_NE(machine_.ConsoleLog().find("Cannot read data from the HUB data file"), std::string::npos);
}

TEST_F(DataFileTest, SaveWritesTheFileBackWithTheRunTimePointerNilAndKeepsTheImageUsable) {
  for (const std::string& name : FixtureNames()) {
    SCOPED_TRACE(name);
    const Bytes file = Fixture(name);
    Put("DRELMHUB.DAT", file);
    Put("SAVED.DAT", Bytes(5000, 0x55));  // an older, longer file is replaced
    HubDataImage image = LoadHubDataFile("DRELMHUB.DAT", "DRELMHUB.DAT");
    // Gives the save something to clear: the saved file equals the original only if this pointer
    // is written as NIL again.
    HubHeader(image).runTime = StartScreen(image);
    EXPECT_TRUE(SaveHubDataFile(image, "SAVED.DAT"));
    EXPECT_EQ(Get("SAVED.DAT"), file);
    // The file written beside the target must be gone once it has been renamed.
    EXPECT_FALSE(std::filesystem::exists(machine_.HostPath("SAVED.$$$")));
    // Still absolute: the walks and accessors work on it.
    EXPECT_EQ(FindScreen(image, TextAt(image, lib::ScreenRecordAt(StartScreen(image)).name)), StartScreen(image));
    EXPECT_TRUE(lib::IsNil(HubHeader(image).runTime));
    // What the shell changed in place is in the next save.
    HubHeader(image).headerColour = 3;
    // The address is absolute, so taking off the image's base offset below gives the record's
    // position in the file.
    const FarPtr category = lib::ScreenRecordAt(StartScreen(image)).firstCategory;
    lib::CategoryRecordAt(category).left = 5;
    EXPECT_TRUE(SaveHubDataFile(image, "SAVED.DAT"));
    Bytes changed = file;
    changed[offsetof(HubDataHeader, headerColour)] = 3;
    // left is stored low byte first, so 5 becomes the bytes 5 and 0. Everything else must match
    // the first file.
    changed[category.off - image.base.off + offsetof(CategoryRecord, left)] = 5;
    changed[category.off - image.base.off + offsetof(CategoryRecord, left) + 1] = 0;
    EXPECT_EQ(Get("SAVED.DAT"), changed);
    FreeHubData(image);
  }
}

TEST_F(DataFileTest, ASaveOntoAFullDisketteKeepsTheOldFile) {
  const Bytes file = Fixture("FULL.DAT");
  const std::string disk = machine_.root() + "/../diskA";
  std::filesystem::create_directories(disk);
  // Differs from the fixture in length and content, so any overwriting would show.
  const Bytes old(300, 0x11);
  std::ofstream(disk + "/DRELMHUB.DAT", std::ios::binary).write(reinterpret_cast<const char*>(old.data()), 300);
  std::string error;
  ASSERT_TRUE(pc::dos::InsertDiskette('A', disk, 360, false, &error)) << error;
  pc::dos::DriveSpace space;
  ASSERT_TRUE(pc::dos::DriveSpaceOf(0, &space));
  // Files take up whole clusters, so the free space is planned in clusters and not in bytes.
  const size_t cluster = size_t(space.sectorsPerCluster) * space.bytesPerSector;
  // Leave one cluster free: the new file needs two.
  ASSERT_GT(file.size(), cluster);
  // Written after the old file, whose clusters are therefore already counted as used. The new file
  // can then be created but not completely written, which is the failure wanted here.
  std::ofstream(disk + "/FILLER.BIN", std::ios::binary) << std::string((space.freeClusters - 1) * cluster, 'x');

  Put("DRELMHUB.DAT", file);
  HubDataImage image = LoadHubDataFile("DRELMHUB.DAT", "DRELMHUB.DAT");
  // Stays empty when nothing is thrown, so a save that wrongly succeeds fails the comparison
  // below.
  std::string text;
  try {
    SaveHubDataFile(image, "A:\\DRELMHUB.DAT");
  } catch (const Fatal& f) {
    text = f.text;
  }
  EXPECT_EQ(text, "Cannot write data to the HUB data file");
  std::ifstream kept(disk + "/DRELMHUB.DAT", std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), old);
  // The incomplete new file has to be removed as well.
  EXPECT_FALSE(std::filesystem::exists(disk + "/DRELMHUB.$$$"));
  // The image is still absolute.
  EXPECT_EQ(FindScreen(image, "Main"), StartScreen(image));
}

TEST_F(DataFileTest, APointerOutOfTheImageStopsTheSaveBeforeAnyFileIsTouched) {
  const Bytes file = Fixture("MINIMAL.DAT");
  Put("DRELMHUB.DAT", file);
  HubDataImage image = LoadHubDataFile("DRELMHUB.DAT", "DRELMHUB.DAT");
  // One segment too high is enough: the conversion compares segments and refuses the name.
  lib::ScreenRecordAt(StartScreen(image)).name = FarPtr(uint16_t(image.base.seg + 1), 0);
  std::string text;
  try {
    SaveHubDataFile(image, "DRELMHUB.DAT");
  } catch (const Fatal& f) {
    text = f.text;
  }
  EXPECT_EQ(text, "Cannot convert absolute pointer to relative");
  // The pointers are converted before CreateFile is called, so neither the old file nor a new one
  // beside it is touched.
  EXPECT_EQ(Get("DRELMHUB.DAT"), file);
  EXPECT_FALSE(std::filesystem::exists(machine_.HostPath("DRELMHUB.$$$")));
}

TEST_F(DataFileTest, ASaveThatCannotCreateItsFileNamesIt) {
  Put("DRELMHUB.DAT", Fixture("MINIMAL.DAT"));
  HubDataImage image = LoadHubDataFile("DRELMHUB.DAT", "DRELMHUB.DAT");
  std::string text;
  try {
    // The directory does not exist, so creating the new file in it fails.
    SaveHubDataFile(image, "NODIR\\OUT.DAT");
  } catch (const Fatal& f) {
    text = f.text;
  }
  // The second text is the name the caller gave, not that of the "$$$" file that could not be
  // created.
  EXPECT_EQ(text, "Cannot create the HUB data file|NODIR\\OUT.DAT");
  // Works only if the pointers were made absolute again before the fatal call.
  EXPECT_EQ(FindScreen(image, "Main"), StartScreen(image));
}

}  // namespace
}  // namespace hub::shell
