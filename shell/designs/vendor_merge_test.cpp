// The vendor merge: which standard button a vendor button names, what it
// copies, the room it checks, the vendor files it refuses and the two
// maintenance switches.
#include "shell/designs/vendor_merge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lib/exits.h"
#include "lib/heaps.h"
#include "platform/machine/memory.h"
#include "shell/designs/testing/designs_rig.h"
#include "shell/designs/vendor_switches.h"
#include "tools/data_file/data_compiler.h"

namespace hub::shell {
namespace {

using testing::DesignsRig;

struct Fatal {
  std::string text;
};
void ThrowFatal(std::string_view text) { throw Fatal{std::string(text)}; }
void ThrowFatal2(std::string_view a, std::string_view b) {
  std::string text(a);
  text += '|';
  text += b;
  throw Fatal{text};
}

std::string Compile(const std::string& source) {
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(datafile::CompileDataSource(source, image, error)) << error;
  return std::string(image.begin(), image.end());
}

// The standard file: two buttons of one label in two tool sets, a user
// button, labels with slashes and blanks to normalise.
const char* const kStandard = R"(STARTUP "Main"
SCREEN "Main"
  CATEGORY "Tool Sets"
    SIZE 2 3
    BUTTON "Sche/matic"
      KIND STANDARD
      TOOLSET CAP
      POSITION 1 1
      ENABLED 0
      HOTKEY "F2"
      FRAME 10 20 110 60
      PROMPT "Schematic tools"
      CHOICE "Run"
      CHOICE "Configure"
      CONFIG "CAPTURE"
      CONFIG "NETLIST"
      MAIN RUN ONESHOT MODE0 "CAP.EXE ?.SCH",
           RUN ONOFF ON REINVOKABLE MODE1 "NET.EXE ?"
      EXTRA HELP "CAPHELP"
      EXTRA DISPLAY SCREEN "Other", INTERNAL "Edit_File"
    END
    BUTTON "Sche/matic"
      KIND STANDARD
      TOOLSET GAT
      POSITION 1 2
      FRAME 120 20 220 60
      MAIN RUN ONESHOT MODE2 "GAT.EXE"
    END
    BUTTON "/Board//lay/out/"
      TOOLSET LAY
      POSITION 2 1
      MAIN RUN ONESHOT MODE2 "LAY.EXE"
    END
  END
  CATEGORY "User"
    SIZE 1 2
    BUTTON "Make"
      KIND USER
      TOOLSET ANY
      POSITION 1 1
      FRAME 5 70 100 110
      CHOICE "Run"
      MAIN RUN ONESHOT NOMODE "MAKE.BAT ?"
      EXTRA HELP "MAKE.TXT"
    END
  END
END
SCREEN "Other"
  CATEGORY "Editors"
    BUTTON "A very long label of more than eighty characters, so that only its first eighty count"
      TOOLSET NOT
      MAIN INTERNAL "Edit_File"
    END
  END
END
)";

// A vendor file: vendor buttons that match, one that does not, and a
// standard and a user button of a matching label that stay as they are.
const char* const kVendor = R"(STARTUP "Acme"
SCREEN "Acme"
  CATEGORY "Acme tools"
    SIZE 3 3
    BUTTON "Sche matic"
      KIND VENDOR
      TOOLSET CAP
      POSITION 2 3
      MAIN INTERNAL "Vendor_Window"
    END
    BUTTON "Sche matic"
      KIND VENDOR
      TOOLSET LAY
      POSITION 1 1
      PROMPT "Acme's own"
      MAIN INTERNAL "Vendor_Window"
    END
    BUTTON "Sche matic"
      KIND STANDARD
      TOOLSET CAP
      POSITION 1 2
      MAIN INTERNAL "Exit"
    END
    BUTTON "Make"
      KIND USER
      TOOLSET ANY
      POSITION 3 1
      MAIN RUN ONESHOT NOMODE "ACME.BAT"
    END
    BUTTON "Make"
      KIND VENDOR
      TOOLSET ANY
      POSITION 3 2
      MAIN INTERNAL "Exit"
    END
  END
END
)";

constexpr uint32_t kStackHeapSize = 50500;

class VendorMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<DesignsRig>();
    uint8_t status = 0;
    const pc::FarPtr heap = lib::AllocateDOSMemory(kStackHeapSize, status);
    ASSERT_EQ(status, 0);
    lib::InitStackHeap(heap, kStackHeapSize);
    saved_ = lib::FatalErrorProc;
    saved2_ = lib::FatalError2Proc;
    lib::FatalErrorProc = ThrowFatal;
    lib::FatalError2Proc = ThrowFatal2;
  }
  void TearDown() override {
    lib::FatalErrorProc = saved_;
    lib::FatalError2Proc = saved2_;
  }

  // The fatal text of a merge, or "" when it completes.
  std::string Merge(const std::string& vendor, const std::string& output) {
    try {
      MergeVendorFile(vendor, output);
    } catch (const Fatal& f) {
      return f.text;
    }
    return "";
  }
  void ExpectNoRoom(const std::string& standard, const std::string& vendor);
  bool Exists(const std::string& rel) { return std::filesystem::exists(rig_->HostPath(rel)); }

  std::unique_ptr<DesignsRig> rig_;
  lib::FatalErrorProcedure saved_ = nullptr;
  lib::FatalError2Procedure saved2_ = nullptr;
};

std::string Hex(pc::FarPtr p, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = pc::Peek8(p + int(i));
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// A button field by field: its texts and areas as bytes, each action's
// bytes, its layout; the grid position apart.
struct Described {
  std::string body;
  std::string position;
};

std::string ListBytes(const HubDataImage& image, pc::FarPtr head, bool actions) {
  std::string out = "[";
  for (pc::FarPtr n = head; !lib::IsNil(n); n = lib::TextListNodeAt(n).next) {
    const pc::FarPtr t = lib::TextListNodeAt(n).text;
    out += actions ? Hex(t, ActionCodeLength(image, t)) : TextAt(image, t);
    out += ' ';
  }
  return out + "]";
}

std::vector<Described> DescribeButtons(const HubDataImage& image) {
  std::vector<Described> out;
  for (pc::FarPtr s = FirstScreen(image); !lib::IsNil(s); s = lib::ScreenRecordAt(s).next)
    for (pc::FarPtr c = lib::ScreenRecordAt(s).firstCategory; !lib::IsNil(c); c = lib::CategoryRecordAt(c).next)
      for (pc::FarPtr b = lib::CategoryRecordAt(c).firstButton; !lib::IsNil(b); b = lib::ButtonRecordAt(b).next) {
        const lib::ButtonRecord& r = lib::ButtonRecordAt(b);
        std::string d = "label ";
        d += Hex(r.label, r.kind == lib::kButtonUser ? lib::kUserLabelAreaSize : TextAt(image, r.label).size() + 1);
        d += " prompt ";
        d += lib::IsNil(r.prompt) ? std::string("NIL") : Hex(r.prompt, pc::Peek8(r.prompt) + 2u);
        d += " choices";
        for (const std::string& t : ChoiceTexts(image, r.choices)) {
          d += ' ';
          d += t;
        }
        for (const auto& [name, list, actions] : {std::tuple{" main ", r.mainAction, true},
                                                  std::tuple{" extra ", r.extraActions, true},
                                                  std::tuple{" config ", r.configNames, false}}) {
          d += name;
          d += ListBytes(image, list, actions);
        }
        for (const auto& [name, value] :
             {std::pair{" enabled ", int(r.enabled)}, std::pair{" hot ", int(r.hotKey)}, std::pair{" frame ", int(r.left)},
              std::pair{",", int(r.top)}, std::pair{",", int(r.right)}, std::pair{",", int(r.bottom)},
              std::pair{" kind ", int(r.kind)}, std::pair{" tool ", int(r.toolSet)}}) {
          d += name;
          d += std::to_string(value);
        }
        out.push_back({d, std::to_string(r.row) + " " + std::to_string(r.column)});
      }
  return out;
}

TEST_F(VendorMerge, FindsTheStandardButtonByNormalisedLabelAndToolSet) {
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", Compile(kStandard));
  HubDataImage standard = LoadHubDataFile("C:\\PROJ\\TEMPLATE\\DRELMHUB.DAT", "DRELMHUB.DAT");
  const std::string longLabel = "A very long label of more than eighty characters, so that only its first eighty count";
  struct Case {
    std::string label;
    uint8_t toolSet;
    const char* found;  // the standard button's label, or nullptr
    int16_t left = 0;   // which of two buttons of that label
  } cases[] = {
      {"Sche matic", lib::kTokCap, "Sche/matic", 10},
      {"Sche matic", lib::kTokGat, "Sche/matic", 120},
      {"Sche matic", lib::kTokLay, nullptr},
      {"Sche/matic", lib::kTokCap, nullptr},  // the vendor label is taken as stored
      {"sche matic", lib::kTokCap, nullptr},
      {"Board lay out", lib::kTokLay, "/Board//lay/out/"},
      {"Board  lay out", lib::kTokLay, nullptr},
      {" Board lay out", lib::kTokLay, nullptr},
      {"Make", lib::kTokAny, "Make"},
      {"Make", lib::kTokNot, nullptr},
      {longLabel.substr(0, 80), lib::kTokNot, longLabel.c_str()},
      {longLabel.substr(0, 80) + " and more", lib::kTokNot, longLabel.c_str()},
      {longLabel.substr(0, 79), lib::kTokNot, nullptr},
      {"", lib::kTokCap, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + " " + std::to_string(c.toolSet));
    const pc::FarPtr b = FindStandardButton(standard, c.label, c.toolSet);
    if (!c.found) {
      EXPECT_TRUE(lib::IsNil(b));
      continue;
    }
    ASSERT_FALSE(lib::IsNil(b));
    EXPECT_EQ(TextAt(standard, lib::ButtonRecordAt(b).label), c.found);
    if (c.left) {
      EXPECT_EQ(lib::ButtonRecordAt(b).left, c.left);
    }
  }
}

TEST_F(VendorMerge, VendorButtonsTakeTheStandardButtonAndKeepTheirPlace) {
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", Compile(kStandard));
  rig_->WriteFile("HUB/ACME.VDT", Compile(kVendor));
  ASSERT_EQ(Merge("C:\\HUB\\ACME.VDT", "C:\\PROJ\\TEMPLATE\\ACME.DAT"), "");
  // One "#" for the vendor button without a match, then the line end.
  EXPECT_EQ(rig_->ConsoleLog(), "#\r\n");

  const auto describe = [](const char* path) {
    HubDataImage image = LoadHubDataFile(path, "DRELMHUB.DAT");
    return DescribeButtons(image);
  };
  const std::vector<Described> standard = describe("C:\\PROJ\\TEMPLATE\\DRELMHUB.DAT");
  const std::vector<Described> vendor = describe("C:\\HUB\\ACME.VDT");
  const std::vector<Described> merged = describe("C:\\PROJ\\TEMPLATE\\ACME.DAT");
  ASSERT_EQ(standard.size(), 5u);
  ASSERT_EQ(vendor.size(), 5u);
  ASSERT_EQ(merged.size(), 5u);
  // Label, prompt with its NUL, choices, every action byte for byte (RUN
  // areas whole), configuration names, enabled, hot key, frame, kind and
  // tool set, at the vendor's grid position.
  EXPECT_EQ(merged[0].body, standard[0].body);
  EXPECT_EQ(merged[0].position, "2 3");
  // No match, a standard and a user button of the vendor file: the vendor's own.
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(merged[i].body, vendor[i].body) << i;
    EXPECT_EQ(merged[i].position, vendor[i].position) << i;
  }
  // A user button: its label in a 24-byte area, its HELP name's area whole.
  EXPECT_EQ(merged[4].body, standard[3].body);
  EXPECT_EQ(merged[4].position, "3 2");

  // The rest of the file is the vendor's.
  HubDataImage reloaded = LoadHubDataFile("C:\\PROJ\\TEMPLATE\\ACME.DAT", "DRELMHUB.DAT");
  EXPECT_EQ(TextAt(reloaded, lib::ScreenRecordAt(FirstScreen(reloaded)).name), "Acme");
  EXPECT_TRUE(lib::IsNil(lib::ScreenRecordAt(FirstScreen(reloaded)).next));
}

// Where the copy of an ActionCode ends: its ";" after whole statements (a
// RUN command area may hold the byte of ";"), or a byte the interpreter
// refuses; never past the image.
TEST_F(VendorMerge, ActionCodesEndWhereTheirStatementsEnd) {
  using lib::TokenByte;
  const auto tok = [](lib::DataFileToken t) { return std::string(1, char(TokenByte(t))); };
  std::string area(lib::kRunCommandAreaSize, '\0');
  area.replace(0, 5, "A.EXE");
  area[8] = char(TokenByte(lib::kTokSemicolon));
  const std::string run = tok(lib::kTokRun) + tok(lib::kTokOneShot) + tok(lib::kTokMode0) + area;
  const std::string end = tok(lib::kTokSemicolon);
  struct Case {
    const char* what;
    std::string code;
    size_t length;
  } cases[] = {
      {"a RUN with the byte of \";\" in its text", run + end + "after", 132},
      {"two statements", run + tok(lib::kTokComma) + tok(lib::kTokInternal) + "Exit" + std::string(1, '\0') + end, 139},
      {"ONOFF ON", tok(lib::kTokRun) + tok(lib::kTokOnOff) + tok(lib::kTokOn) + run.substr(1) + end, 134},
      {"a HELP area's NULs", tok(lib::kTokHelp) + "A.TXT" + std::string(8, '\0') + end + "x", 15},
      {"DISPLAY SCREEN", tok(lib::kTokDisplay) + tok(lib::kTokScreen) + "Main" + std::string(1, '\0') + end, 8},
      {"a refused statement", std::string("\x41") + end, 1},
      {"DISPLAY without SCREEN", tok(lib::kTokDisplay) + "x" + end, 2},
      {"ONOFF without ON or OFF", tok(lib::kTokRun) + tok(lib::kTokOnOff) + "x" + end, 3},
      // The check reads a RUN statement's whole length before its invocation byte.
      {"a refused invocation byte", tok(lib::kTokRun) + tok(lib::kTokRun) + run.substr(2) + end, 131},
      {"neither \",\" nor \";\" after a statement", tok(lib::kTokInternal) + "Exit" + std::string(1, '\0') + "x", 7},
      {"a RUN area past the end", run.substr(0, 60), 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pc::FarPtr at = rig_->Data(uint16_t(c.code.size()));
    pc::CopyToReal(at, c.code.data(), c.code.size());
    HubDataImage image;
    image.base = at;
    image.nextFree = at + int(c.code.size());
    image.capacity = uint16_t(c.code.size());
    EXPECT_EQ(ActionCodeLength(image, at), c.length);
  }
}

// A standard RUN statement with an invocation byte the interpreter refuses
// is copied at its whole length: the loader's check reads that much of it,
// and the copy lies at the end of the merged file.
TEST_F(VendorMerge, ARefusedRunStatementIsCopiedWhole) {
  const char* standard = R"(STARTUP "S"
SCREEN "S"
  CATEGORY "C"
    BUTTON "Odd"
      MAIN RUN INVOKE 7 MODE0 "ODD.EXE"
    END
  END
END
)";
  const char* vendor = R"(STARTUP "V"
SCREEN "V"
  CATEGORY "C"
    BUTTON "Odd"
      KIND VENDOR
      MAIN INTERNAL "Exit"
    END
  END
END
)";
  // The tool writes no refused invocation byte: 7 becomes C8h.
  std::string odd = Compile(standard);
  const std::string run = {char(lib::TokenByte(lib::kTokRun)), 7, char(lib::TokenByte(lib::kTokMode0))};
  const size_t at = odd.find(run);
  ASSERT_NE(at, std::string::npos);
  odd[at + 1] = char(0xC8);
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", odd);
  rig_->WriteFile("HUB/ODD.VDT", Compile(vendor));
  ASSERT_EQ(Merge("C:\\HUB\\ODD.VDT", "C:\\PROJ\\TEMPLATE\\ODD.DAT"), "");
  HubDataImage merged = LoadHubDataFile("C:\\PROJ\\TEMPLATE\\ODD.DAT", "DRELMHUB.DAT");
  HubDataImage original = LoadHubDataFile("C:\\PROJ\\TEMPLATE\\DRELMHUB.DAT", "DRELMHUB.DAT");
  EXPECT_EQ(DescribeButtons(merged)[0].body, DescribeButtons(original)[0].body);
}

// A source of one screen and category with the given buttons.
std::string OneCategory(const std::string& buttons) {
  std::string source = "STARTUP \"S\"\nSCREEN \"S\"\n  CATEGORY \"C\"\n";
  source += buttons;
  source += "  END\nEND\n";
  return source;
}
// A standard button "Big" whose main action is n RUN statements.
std::string BigStandard(int n) {
  std::string action = "      MAIN RUN ONESHOT MODE0 \"A.EXE\"";
  for (int i = 1; i < n; ++i) action += ", RUN ONESHOT MODE0 \"A.EXE\"";
  std::string button = "    BUTTON \"Big\"\n      TOOLSET CAP\n";
  button += action;
  button += "\n    END\n";
  return OneCategory(button);
}
std::string VendorBig(int count, int padding) {
  std::string buttons;
  if (padding > 0) {
    buttons += "    BUTTON \"Pad\"\n      TOOLSET NOT\n      MAIN INTERNAL \"Exit\"\n";
    for (int i = 0; i < padding; ++i) {
      buttons += "      CONFIG \"";
      buttons += std::string(250, 'p');
      buttons += "\"\n";
    }
    buttons += "    END\n";
  }
  for (int i = 0; i < count; ++i)
    buttons += "    BUTTON \"Big\"\n      KIND VENDOR\n      TOOLSET CAP\n      MAIN INTERNAL \"Exit\"\n    END\n";
  return OneCategory(buttons);
}

// The copies need more room than there is: the message after the merge's
// line, exit code 0 and no file written.
void VendorMerge::ExpectNoRoom(const std::string& standard, const std::string& vendor) {
  const std::string s = Compile(standard), v = Compile(vendor);
  ASSERT_LT(s.size() + v.size(), 65536u);
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", s);
  rig_->WriteFile("HUB/BIG.VDT", v);
  EXPECT_EXIT(MergeVendorFile("C:\\HUB\\BIG.VDT", "C:\\PROJ\\TEMPLATE\\BIG.DAT"), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(rig_->ConsoleLog(), "\r\nUnable to allocate space for vendor .DAT file\r\n");
  EXPECT_FALSE(Exists("PROJ/TEMPLATE/BIG.DAT"));
  EXPECT_FALSE(Exists("PROJ/TEMPLATE/BIG.$$$"));
}

// Eight small vendor buttons take copies of 40 statements each: past the
// block of the two files' sizes.
TEST_F(VendorMerge, NoRoomPastTheBlock) { ExpectNoRoom(BigStandard(40), VendorBig(8, 0)); }

// A vendor file of 33000 bytes and one vendor button taking 17000: inside
// the block, past the data file's 48500 bytes.
TEST_F(VendorMerge, NoRoomPastTheDataFilesRoom) { ExpectNoRoom(BigStandard(130), VendorBig(1, 130)); }

TEST_F(VendorMerge, RefusedVendorFilesAndOutputs) {
  const std::string standard = Compile(kStandard);
  const std::string vendor = Compile(kVendor);
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", standard);
  std::string pointerOut = vendor;
  pointerOut[6] = char(0xF0);  // the first screen past the end
  pointerOut[7] = char(0xFF);
  std::string version = vendor;
  version[0] = 7;
  struct Case {
    const char* what;
    const char* file;  // written as HUB/V.VDT, nullptr for none
    std::string bytes;
    std::string output;
    std::string fatal;
  } cases[] = {
      {"missing", nullptr, "", "C:\\PROJ\\TEMPLATE\\V.DAT", "Cannot find/open the vendor data file"},
      {"empty", "HUB/V.VDT", "", "C:\\PROJ\\TEMPLATE\\V.DAT", "Cannot read data from the vendor data file"},
      {"cut short", "HUB/V.VDT", vendor.substr(0, vendor.size() / 2), "C:\\PROJ\\TEMPLATE\\V.DAT",
       "Cannot read data from the vendor data file"},
      {"a pointer outside", "HUB/V.VDT", pointerOut, "C:\\PROJ\\TEMPLATE\\V.DAT",
       "Cannot read data from the vendor data file"},
      {"version 7", "HUB/V.VDT", version, "C:\\PROJ\\TEMPLATE\\V.DAT", "Cannot read data from the vendor data file"},
      {"over 48500 bytes", "HUB/V.VDT", vendor + std::string(48500, '\0'), "C:\\PROJ\\TEMPLATE\\V.DAT",
       "Cannot read data from the vendor data file"},
      {"its output is the standard file", "HUB/V.VDT", vendor, "c:\\proj\\template\\drelmhub.dat",
       "Cannot create the HUB data file|c:\\proj\\template\\drelmhub.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(rig_->HostPath("HUB/V.VDT"));
    if (c.file) rig_->WriteFile(c.file, c.bytes);
    EXPECT_EQ(Merge("C:\\HUB\\V.VDT", c.output), c.fatal);
    EXPECT_FALSE(Exists("PROJ/TEMPLATE/V.DAT"));
    EXPECT_EQ(rig_->ReadFile("PROJ/TEMPLATE/DRELMHUB.DAT"), standard);
  }
}

// /A merges every *.VDT of the DRELMHUB directory into TEMPLATE.
TEST_F(VendorMerge, SwitchAWithoutVendorFiles) {
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", Compile(kStandard));
  rig_->WriteFile("HUB/EXE/VERSION.TXT", "old");
  rig_->WriteFile("HUB/NOTME.DAT", Compile(kVendor));
  EXPECT_EXIT(MergeSwitchA(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(rig_->ConsoleLog(), "Done.\r\n");
  EXPECT_FALSE(Exists("HUB/EXE/VERSION.TXT"));
  EXPECT_FALSE(Exists("PROJ/TEMPLATE/NOTME.DAT"));
}

TEST_F(VendorMerge, SwitchAMergesEveryVendorFile) {
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", Compile(kStandard));
  rig_->WriteFile("HUB/ACME.VDT", Compile(kVendor));
  rig_->WriteFile("HUB/BETA.VDT", Compile(kVendor));
  ASSERT_EQ(Merge("C:\\HUB\\ACME.VDT", "C:\\PROJ\\TEMPLATE\\WANT.DAT"), "");
  const size_t before = rig_->ConsoleLog().size();
  EXPECT_EXIT(MergeSwitchA(), ::testing::ExitedWithCode(0), "");
  const std::string log = rig_->ConsoleLog().substr(before);
  EXPECT_TRUE(log == "Merging DRELMHUB.DAT and C:\\HUB\\ACME.VDT\r\n#\r\nMerging DRELMHUB.DAT and C:\\HUB\\BETA.VDT\r\n#\r\nDone.\r\n" ||
              log == "Merging DRELMHUB.DAT and C:\\HUB\\BETA.VDT\r\n#\r\nMerging DRELMHUB.DAT and C:\\HUB\\ACME.VDT\r\n#\r\nDone.\r\n")
      << log;
  const std::string want = rig_->ReadFile("PROJ/TEMPLATE/WANT.DAT");
  EXPECT_EQ(rig_->ReadFile("PROJ/TEMPLATE/ACME.DAT"), want);
  EXPECT_EQ(rig_->ReadFile("PROJ/TEMPLATE/BETA.DAT"), want);
}

// A DRELMHUB.VDT would overwrite the standard file it merges from.
TEST_F(VendorMerge, SwitchARefusesDrelmhubVdt) {
  const std::string standard = Compile(kStandard);
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", standard);
  rig_->WriteFile("HUB/DRELMHUB.VDT", Compile(kVendor));
  try {
    MergeSwitchA();
    ADD_FAILURE() << "the merge ended";
  } catch (const Fatal& f) {
    EXPECT_EQ(f.text, "Cannot create the HUB data file|C:\\PROJ\\TEMPLATE\\DRELMHUB.DAT");
  }
  EXPECT_EQ(rig_->ReadFile("PROJ/TEMPLATE/DRELMHUB.DAT"), standard);
}

// /M takes the word after the switch; its output is named by the name part.
TEST_F(VendorMerge, SwitchMMergesTheNamedFile) {
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", Compile(kStandard));
  rig_->WriteFile("VENDORS/ACME.BIN", Compile(kVendor));
  rig_->WriteFile("HUB/ACME.VDT", Compile(kVendor));
  ASSERT_EQ(Merge("C:\\HUB\\ACME.VDT", "C:\\PROJ\\TEMPLATE\\WANT.DAT"), "");
  const size_t before = rig_->ConsoleLog().size();
  EXPECT_EXIT(MergeSwitchM("X /m   C:\\VENDORS\\ACME.BIN /Q", 4), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(rig_->ConsoleLog().substr(before), "Merging DRELMHUB.DAT and C:\\VENDORS\\ACME.BIN\r\n#\r\nDone.\r\n");
  EXPECT_EQ(rig_->ReadFile("PROJ/TEMPLATE/ACME.DAT"), rig_->ReadFile("PROJ/TEMPLATE/WANT.DAT"));
}

TEST_F(VendorMerge, SwitchMWithoutAName) {
  rig_->WriteFile("PROJ/TEMPLATE/DRELMHUB.DAT", Compile(kStandard));
  try {
    MergeSwitchM("/M", 2);
    ADD_FAILURE() << "the merge ended";
  } catch (const Fatal& f) {
    EXPECT_EQ(f.text, "Cannot find/open the vendor data file");
  }
  EXPECT_EQ(rig_->ConsoleLog(), "/M switch must be follwed with a vendor .DAT file name\r\n");
}

TEST(VendorSwitchWords, WordAndOutputName) {
  EXPECT_EQ(SwitchWord("/M  A.VDT B", 2), "A.VDT");
  EXPECT_EQ(SwitchWord("/M", 2), "");
  EXPECT_EQ(SwitchWord(std::string("/M ") + std::string(130, 'x'), 2), std::string(120, 'x'));
}

}  // namespace
}  // namespace hub::shell
