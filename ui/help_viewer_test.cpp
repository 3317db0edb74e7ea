// The help viewer against good and damaged help files and text files.
#include "ui/help_viewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "platform/machine/memory.h"
#include "ui/alert_boxes.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;

// What the open box shows, taken while it waits for its key.
struct Shown {
  // These are copies and not pointers, because ShowHelpBox frees the text and the names before it
  // returns.
  std::vector<std::string> lines;
  std::string name1, name2;
  bool taken = false;
};
// Global because the recalculate hook is a plain function without a context argument; Look clears
// it before each box.
Shown gShown;

std::string CountedAt(FarPtr t) {
  // The first byte is the length, and the string is sized from it before the characters are copied
  // in.
  std::string s(pc::Peek8(t), '\0');
  if (!s.empty()) pc::CopyFromReal(s.data(), t + 1, s.size());
  return s;
}

// PgDn in the box asks the program to recalculate the view: look then.
void TakeWhatIsShown(bool, bool) {
  // The box is still open at this point, so the level in use is the one ShowHelpBox filled.
  const AlertLevel& l = AlertLevelRecord(AlertLevelInUse());
  gShown = Shown{};
  for (uint16_t i = 0; i < l.lineCount; ++i) gShown.lines.push_back(CountedAt(l.lines[i]));
  if (!lib::IsNil(l.name1)) gShown.name1 = CountedAt(l.name1);
  if (!lib::IsNil(l.name2)) gShown.name2 = CountedAt(l.name2);
  gShown.taken = true;
}

// Lowest byte first, the order in which the viewer's Peek32 takes the number: 0x1234 becomes 34h,
// 12h, 0, 0.
std::string Word32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

struct Entry {
  std::string key;
  std::string text;
  int32_t offsetShift = 0;  // added to the text's true offset
};

// A help file: the 8-digit hexadecimal index offset, the topic texts, then
// the index. `count` (when not -1) replaces the entry count; `header`
// replaces the offset field.
std::string HelpFile(const std::vector<Entry>& entries, int64_t count = -1, const std::string& header = "") {
  std::string texts;
  std::vector<uint32_t> offsets;
  for (const Entry& e : entries) {
    // The 8 header bytes come first. With two texts of 3 bytes each, the texts lie at 8 and 11 and
    // the index at 14, written as "0000000e".
    offsets.push_back(uint32_t(8 + texts.size()));
    texts += e.text;
  }
  const uint32_t indexAt = uint32_t(8 + texts.size());
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", indexAt);
  std::string file = (header.empty() ? std::string(hex) : header) + texts;
  file += Word32(count < 0 ? uint32_t(entries.size()) : uint32_t(count));
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string key = entries[i].key;
    // Padded with zeros to the fixed 12 bytes; a longer key would be cut here.
    key.resize(12, '\0');
    // The sum is formed in 64 bits, so a negative shift works too. A text at 8 with a shift of
    // 100000 is entered at 100008, while its size stays the true one.
    file += key + Word32(uint32_t(int64_t(offsets[i]) + entries[i].offsetShift)) +
            Word32(uint32_t(entries[i].text.size()));
  }
  return file;
}

std::string Lines(int n, const std::string& prefix = "Line ") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += prefix + std::to_string(i) + "\r\n";
  return s;
}

class HelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<UiRig>();
    // The viewer counts its initialisations, so in one process only the first test's call sets up
    // the modules; the state below is set anew for each test.
    InitHelpViewer();
    while (ScopeLevel > 0) CloseDialogScope();
    PointerState.worldWidth = 639;
    PointerState.worldHeight = 479;
    // The hook through which PgDn reaches TakeWhatIsShown while a box is open.
    lib::ApplProcVars.RecalculateScreen = TakeWhatIsShown;
    HelpDirectory = rig_->Data(8);
    // The closing backslash is needed: InHelpDirectory appends the file name without adding a
    // separator.
    pc::PokeString(HelpDirectory, "C:\\HLP\\");
  }
  void Look(void (*show)(std::string_view), std::string_view what) {
    // Cleared so that a box that never calls the hook cannot pass on what an earlier one left.
    gShown = Shown{};
    // The keys must be queued before the call, since the show function returns only when the box
    // has ended: PgDn takes the picture, then Enter closes.
    UiRig::Keys({"PgDn", "Enter"});
    show(what);
    EXPECT_TRUE(gShown.taken);
    // A box must give back both its alert level and its dialog scope, or the next case would start
    // one deeper.
    EXPECT_EQ(AlertLevelInUse(), 0);
    EXPECT_EQ(ScopeLevel, 0);
  }
  std::unique_ptr<UiRig> rig_;
};

TEST_F(HelpViewer, TopicsFromGoodAndDamagedFiles) {
  const std::string longLine(300, 'w');
  std::vector<Entry> many;
  for (int i = 0; i < 126; ++i) many.push_back({std::string("K").append(std::to_string(i)), "x\r\n"});
  many.push_back({"LATE", "late\r\n"});  // the 127th entry: beyond the 125 read
  // Some expected results follow from the limits. In BIG, 1,035 letters with CR and LF take 1,037
  // of the 1,039 bytes, which leaves two of the "b"s. The field "  00000G" gives offset 0, so the
  // header's own bytes are taken as the count and index, and no key there matches. With a count of
  // 90 the file still holds only one whole entry, and that one is found.
  struct Case {
    const char* what;
    std::string file;  // "" : no help file
    std::string topic;
    std::vector<std::string> lines;
    bool notFound;  // the "not found" box with the path and the topic
  } cases[] = {
      {"a topic", HelpFile({{"INTRO", "Welcome\r\nsecond\r\n"}, {"OPEN", "Open a file\r\nand read it\r\n"}}), "OPEN",
       {"Open a file", "and read it"}, false},
      {"duplicate keys: the later text", HelpFile({{"OPEN", "first\r\n"}, {"OPEN", "second\r\n"}}), "OPEN",
       {"second"}, false},
      {"20 lines show 16", HelpFile({{"MANY", Lines(20)}}), "MANY",
       {"Line 1", "Line 2", "Line 3", "Line 4", "Line 5", "Line 6", "Line 7", "Line 8", "Line 9", "Line 10",
        "Line 11", "Line 12", "Line 13", "Line 14", "Line 15", "Line 16"},
       false},
      {"over 1,039 bytes: only what lies in them", HelpFile({{"BIG", std::string(1035, 'a') + "\r\nbbbbbbb\r\n"}}),
       "BIG", {std::string(255, 'a'), "bb"}, false},
      {"wrong case", HelpFile({{"OPEN", "x\r\n"}}), "open", {}, true},
      {"no final CR", HelpFile({{"END", "one\r\ntwo"}}), "END", {"one", "two"}, false},
      {"a line of 300 characters is cut to 255", HelpFile({{"WIDE", longLine + "\r\nnext\r\n"}}), "WIDE",
       {std::string(255, 'w'), "next"}, false},
      {"a count above 125: only the entries read", HelpFile(many), "LATE", {}, true},
      {"an index offset past the end", HelpFile({{"OPEN", "x\r\n"}}, -1, "0000FFFF"), "OPEN", {}, true},
      {"an offset that is no number", HelpFile({{"OPEN", "x\r\n"}}, -1, "ZZZZZZZZ"), "OPEN", {}, true},
      {"leading blanks, then digits up to a non-digit", HelpFile({{"OPEN", "x\r\n"}}, -1, "  00000G"), "OPEN", {},
       true},
      {"a count beyond the entries there", HelpFile({{"OPEN", "x\r\n"}}, 90), "OPEN", {"x"}, false},
      {"a topic past the end of the file", HelpFile({{"GONE", "lost\r\n", 100000}}), "GONE", {}, false},
      {"a missing file", "", "OPEN", {}, false},
  };
  for (const Case& c : cases) {
    if (c.file.empty()) {
      // Writing and then removing leaves no help file, whichever case ran before.
      rig_->WriteFile("HLP/DRELMHUB.HLP", "");
      std::remove(rig_->HostPath("HLP/DRELMHUB.HLP").c_str());
    } else {
      rig_->WriteFile("HLP/DRELMHUB.HLP", c.file);
    }
    Look(ShowHelpTopic, c.topic);
    EXPECT_EQ(gShown.lines, c.lines) << c.what;
    if (c.file.empty()) {
      EXPECT_EQ(gShown.name1, "C:\\HLP\\DRELMHUB.HLP") << c.what;
      // The open fails before any lookup, so the box names the path and not the topic.
      EXPECT_EQ(gShown.name2, "") << c.what;
    } else if (c.notFound) {
      EXPECT_EQ(gShown.name1, "C:\\HLP\\DRELMHUB.HLP") << c.what;
      EXPECT_EQ(gShown.name2, c.topic) << c.what;
    } else {
      // An empty name tells a topic that was found but has no text, as in GONE, from one that was
      // not found; both have no lines.
      EXPECT_EQ(gShown.name1, "") << c.what;
    }
  }
}

TEST_F(HelpViewer, TextFilesShownWhole) {
  // Whole files go by other rules than topics: lines are cut at 64 characters instead of 255, and
  // ^Z ends the text. After the cut line of 100 characters the next line is "short", not the 36
  // characters left over.
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {
      {"a long line is cut to 64", std::string(100, 'L') + "\r\nshort\r\n", {std::string(64, 'L'), "short"}},
      {"^Z ends the last line", "one\r\ntwo\x1Ahidden", {"one", "two"}},
      {"no final CR", "one\r\nlast", {"one", "last"}},
      {"20 lines show 16", Lines(20, "T"), {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10", "T11",
                                            "T12", "T13", "T14", "T15", "T16"}},
  };
  for (const Case& c : cases) {
    rig_->WriteFile("HLP/NOTES.TXT", c.file);
    Look(ShowTextFile, "NOTES.TXT");
    EXPECT_EQ(gShown.lines, c.lines) << c.what;
    EXPECT_EQ(gShown.name1, "") << c.what;
  }
  // A missing text file takes the same way out as a missing help file: no lines, and the full path
  // as the first name.
  Look(ShowTextFile, "NONE.TXT");
  EXPECT_TRUE(gShown.lines.empty());
  EXPECT_EQ(gShown.name1, "C:\\HLP\\NONE.TXT");
}

TEST_F(HelpViewer, AClickBesideOKClosesTheBoxAndTheScreenComesBack) {
  rig_->WriteFile("HLP/NOTES.TXT", "text\r\n");
  // The pointer is hidden for both pictures, since its image would otherwise count as a
  // difference; ShowHelpBox turns it on.
  PointerOff();
  const std::vector<uint8_t> before = UiRig::Area(0, 0, 639, 479);
  // A centred box of 544 by 208 covers this point, while the button starts 107 pixels left of and
  // 37 above the lower right corner.
  PointerState.pointerX = 100;  // inside the box, beside "OK"
  PointerState.pointerY = 200;
  UiRig::Keys({"Enter"});
  ShowTextFile("NOTES.TXT");
  EXPECT_EQ(AlertLevelInUse(), 0);
  PointerOff();
  // The whole screen is compared, so anything the box drew outside the area it redraws would show
  // up here.
  EXPECT_EQ(UiRig::Area(0, 0, 639, 479), before);
}

}  // namespace
}  // namespace hub::ui
