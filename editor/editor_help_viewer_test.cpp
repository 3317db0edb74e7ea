// The help file's lines and the help viewer: line rules, topic headers and
// selection words, then pages, walking down and back with PgUp, mouse
// choices, help on the menu word and the messages when something is missing.
#include "editor/editor_help_viewer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editor_attributes.h"
#include "editor/editor_input.h"
#include "editor/help_lines.h"
#include "editor/testing/screen_rig.h"

namespace hub::editor {
namespace {

using testing::ScreenRig;

std::vector<std::string> Lines(const std::string& bytes, bool* lastResult = nullptr) {
  size_t at = 0;
  const HelpByteSource next = [&] { return at < bytes.size() ? int(uint8_t(bytes[at++])) : -1; };
  std::vector<std::string> lines;
  std::string line;
  while (ReadHelpLine(next, line)) lines.push_back(line);
  if (lastResult) *lastResult = ReadHelpLine(next, line);
  return lines;
}

TEST(HelpLines, LineEndsTabsAndTheLengthLimit) {
  const std::string hundred(100, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a 100-character line keeps 79", hundred + "\n", {std::string(79, 'x')}},
      {"a TAB at column 78 stops at 79 characters", std::string(78, 'a') + "\tb\n", {std::string(78, 'a') + " "}},
      {"a TAB at column 0 gives eight blanks", "\tx\n", {"        x"}},
      {"a TAB at column 8 goes on to 16", "12345678\tx\n", {"12345678        x"}},
      {"a TAB at column 3", "abc\tx\n", {"abc     x"}},
      {"CR is dropped wherever it stands", "a\rb\r\nc\r\r\n", {"ab", "c"}},
      {"a last line without LF counts", "one\ntwo", {"one", "two"}},
      {"an empty line", "\n\nz\n", {"", "", "z"}},
      {"an empty file has no line", "", {}},
      {"a CR alone is a line read", "\r", {""}},
  };
  for (const Case& c : cases) {
    bool last = true;
    EXPECT_EQ(Lines(c.bytes, &last), c.lines) << c.what;
    EXPECT_FALSE(last) << c.what;
  }
}

TEST(HelpLines, HeadersAndSelectionWords) {
  struct Header {
    const char* line;
    int level;
    const char* name;
    bool is;
  } headers[] = {
      {"%1 Editor", 1, "Editor", true},
      {"%1-Editor", 1, "Editor", true},    // any one character after the digit
      {"%1 Editors", 1, "Editor", false},  // over the whole length of both
      {"%1 Edit", 1, "Editor", false},
      {"%2 Editor", 1, "Editor", false},
      {"%1 editor", 1, "Editor", false},   // case counts
      {"%%Editor", 1, "Editor", false},
  };
  for (const Header& h : headers) EXPECT_EQ(IsTopicHeader(h.line, h.level, h.name), h.is) << h.line;

  std::string twenty = "%%";
  for (int i = 1; i <= 20; ++i) {
    twenty += " w";
    twenty += std::to_string(i);
  }
  const std::vector<HelpWord> words = SelectionWords(twenty);
  ASSERT_EQ(words.size(), 15u);
  EXPECT_EQ(twenty.substr(words[0].first, words[0].last - words[0].first + 1), "w1");
  EXPECT_EQ(twenty.substr(words[14].first, words[14].last - words[14].first + 1), "w15");
  const std::vector<HelpWord> two = SelectionWords("%%Key   Menu");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].first, 2u);
  EXPECT_EQ(two[0].last, 4u);
  EXPECT_EQ(two[1].first, 8u);
  EXPECT_EQ(two[1].last, 11u);
  EXPECT_TRUE(SelectionWords("%%").empty());
}

// A help file with a subtopic placed before its parent, a topic of 20 lines,
// three levels and a selection line of 20 words.
std::string HelpFile() {
  std::string f = "%2 Early\r\nEarly text\r\n%1 Editor\r\n";
  for (int i = 1; i <= 20; ++i) {
    f += "Editor line ";
    f += std::to_string(i);
    f += "\r\n";
  }
  f += "%%Key Early MenuSplit Many\r\n";
  f += "%2 Key\r\nKey page text\r\n%%Sub\r\n%3 Sub\r\nSub page text\r\n";
  f += "%2 MenuSplit\r\nSplit page text\r\n";
  f += "%2 Many\r\nMany words\r\n%%";
  for (int i = 1; i <= 20; ++i) {
    f += "w";
    f += std::to_string(i);
    f += " ";
  }
  f += "\r\n%3 w15\r\nWord fifteen\r\n%3 w16\r\nWord sixteen\r\n";
  return f;
}

class HelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.reset();
    rig_ = std::make_unique<ScreenRig>();
    rig_->WriteFile("TYP.HLP", HelpFile());
    ASSERT_TRUE(OpenHelpFile("C:\\TYP.HLP"));
  }
  // The page's text row r (window row r + 1) of a wait, from window column 2.
  static std::string PageRow(size_t wait, int r) {
    std::string s = ScreenRig::WaitRow(wait, 5 + r, 10, 70);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  static std::string Bottom(size_t wait) {
    std::string s = ScreenRig::WaitRow(wait, 22, 9, 70);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  std::unique_ptr<ScreenRig> rig_;
};

TEST_F(HelpViewer, WalksDownTheSubtopicsAndBackWithPgUp) {
  ScreenRig::FillPattern();
  const std::vector<uint8_t> before = ScreenRig::Cells();
  ScreenRig::ThenKeys({"Enter", "Enter", "PgUp", "PgUp", "PgUp"});
  ShowHelp("Editor", "", "");
  ASSERT_EQ(ScreenRig::Waits().size(), 5u);
  // The Editor page: 20 lines scrolled to the last 17, the selection line on row 16.
  EXPECT_EQ(PageRow(0, 0), "Editor line 4");
  EXPECT_EQ(PageRow(0, 14), "Editor line 18");
  EXPECT_EQ(PageRow(0, 15), "Key Early MenuSplit Many");  // over "Editor line 19"
  EXPECT_EQ(PageRow(0, 16), "Editor line 20");
  EXPECT_EQ(Bottom(0), "PgUp for previous screen, ESC to exit, or select a new topic");
  EXPECT_EQ(ScreenRig::WaitAttr(0, 10, 20), EditorAttribute(kDialogSelection));  // "Key" selected
  EXPECT_EQ(ScreenRig::WaitAttr(0, 12, 20), EditorAttribute(kDialogSelection));
  EXPECT_EQ(ScreenRig::WaitAttr(0, 14, 20), EditorAttribute(kDialogText));       // "Early"
  EXPECT_EQ(ScreenRig::WaitAttr(0, 8, 4), EditorAttribute(kDialogFrame));
  // Key, then its subtopic Sub, which has no selection line.
  EXPECT_EQ(PageRow(1, 0), "Key page text");
  EXPECT_EQ(PageRow(1, 15), "Sub");
  EXPECT_EQ(PageRow(2, 0), "Sub page text");
  EXPECT_EQ(Bottom(2), "PgUp for previous screen, any other key to exit");
  // PgUp from the subtopic gives its parent's page, then the first page, then leaves.
  EXPECT_EQ(PageRow(3, 0), "Key page text");
  EXPECT_EQ(PageRow(4, 0), "Editor line 4");
  EXPECT_EQ(ScreenRig::StepsLeft(), 0u);
  EXPECT_EQ(ScreenRig::Cells(), before);
}

// At level 5 a chosen word takes the place of the topic shown, and PgUp
// from there goes back two levels.
TEST_F(HelpViewer, TheDeepestLevelReplacesItsTopic) {
  rig_->WriteFile("DEEP.HLP",
                  "%1 Top\r\nTop text\r\n%%A\r\n%2 A\r\nA text\r\n%%B\r\n%3 B\r\nB text\r\n%%C\r\n"
                  "%4 C\r\nC text\r\n%%D\r\n%5 D\r\nD text\r\n%%E\r\n%5 E\r\nE text\r\n%%F\r\n");
  ASSERT_TRUE(OpenHelpFile("C:\\DEEP.HLP"));
  ScreenRig::ThenKeys({"Enter", "Enter", "Enter", "Enter", "Enter", "PgUp", "PgUp", "Esc"});
  ShowHelp("Top", "", "");
  const std::vector<std::string> pages = {"Top text", "A text", "B text", "C text", "D text", "E text", "B text", "A text"};
  ASSERT_EQ(ScreenRig::Waits().size(), pages.size());
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(PageRow(i, 0), pages[i]) << i;
  EXPECT_EQ(ScreenRig::StepsLeft(), 0u);
}

TEST_F(HelpViewer, OnlyTheFirstFifteenWordsAreOfferedByKeysAndByTheMouse) {
  struct Case {
    const char* what;
    int clicks;  // 0: Right twenty times and Enter; else clicks at these columns
    std::vector<int> columns;
  } cases[] = {
      {"Right stops at the fifteenth word", 0, {}},
      // w16 lies at window columns 53-55 (screen 61-63): not offered, the click does
      // nothing; a click on the blank row 19 neither; w15 at screen 57 chooses it.
      {"clicks on row 20", 2, {61, 57}},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.clicks == 0) {
      for (int i = 0; i < 20; ++i) ScreenRig::ThenKeys({"Right"});
      ScreenRig::ThenKeys({"Enter"});
    } else {
      ScreenRig::ThenClick(c.columns[0], 20, 1);
      ScreenRig::ThenClick(30, 19, 2);
      ScreenRig::ThenClick(c.columns[1], 20, 2);
    }
    ScreenRig::ThenKeys({"Esc"});
    ShowHelp("Editor", "Many", "");
    ASSERT_FALSE(ScreenRig::Waits().empty()) << c.what;
    EXPECT_EQ(PageRow(ScreenRig::Waits().size() - 1, 0), "Word fifteen") << c.what;
    EXPECT_EQ(ScreenRig::StepsLeft(), 0u) << c.what;
  }
}

TEST_F(HelpViewer, APressOutsideThePageLeaves) {
  ScreenRig::ThenClick(2, 2, 1);
  ShowHelp("Editor", "", "");
  EXPECT_EQ(ScreenRig::Waits().size(), 1u);
  EXPECT_EQ(ScreenRig::StepsLeft(), 0u);
}

TEST_F(HelpViewer, RightClicksOnTheMenuLine) {
  const std::string menu = " File  Split  Window  Next  Output  Dos  Help  Quit  Key  Continue  Exit";
  struct Case {
    int column;
    const char* page;
  } cases[] = {
      {9, "Split page text"},   // inside "Split"
      {7, "Split page text"},   // its first letter
      {13, "Editor line 4"},    // the blank between Split and Window
      {78, "Editor line 4"},    // past the menu line's text
  };
  for (const Case& c : cases) {
    SetUp();
    ScreenRig::ThenClick(c.column, 0, 2);
    InputEvent e = GetInput(false);
    ASSERT_TRUE(e.Is(MouseAction::RightPressed));
    EXPECT_EQ(e.column, c.column);
    e = GetInput(false);  // its release
    ScreenRig::ThenKeys({"Esc"});
    HelpOnMenuWord(menu, "Editor");
    ASSERT_EQ(ScreenRig::Waits().size(), 2u) << c.column;
    EXPECT_EQ(PageRow(1, 0), c.page) << c.column;
  }
}

TEST_F(HelpViewer, MissingTopicsAndAMissingFileShowTheirMessages) {
  struct Case {
    const char* what;
    const char* path[3];
    std::vector<const char*> keys;  // before the message boxes
    std::vector<const char*> boxes;
    bool open;
  } cases[] = {
      {"a subtopic before its parent", {"Editor", "", ""}, {"Right", "Enter"}, {"Help not found"}, true},
      {"a path not in the file", {"Editor", "Nope", ""}, {}, {"Help not found", "Editor, Nope, "}, true},
      {"a first level not in the file", {"Nothing", "", ""}, {}, {"Help not found", "Nothing, , "}, true},
      {"no help file", {"Editor", "", ""}, {}, {"Could not open help file"}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    if (!c.open) {
      CloseHelpFile();
      EXPECT_FALSE(OpenHelpFile("C:\\NONE.HLP"));
      EXPECT_FALSE(HelpAvailable());
    }
    for (const char* k : c.keys) ScreenRig::ThenKeys({k});
    for (size_t i = 0; i < c.boxes.size(); ++i) ScreenRig::ThenKeys({"Enter"});
    ShowHelp(c.path[0], c.path[1], c.path[2]);
    ASSERT_EQ(ScreenRig::Waits().size(), c.keys.size() + c.boxes.size()) << c.what;
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      const std::string row = ScreenRig::WaitRow(c.keys.size() + i, 10);
      EXPECT_NE(row.find(c.boxes[i]), std::string::npos) << c.what << ": " << row;
    }
  }
}

// The installation's TYP.HLP answers every path the editor asks for, and
// each page fits the viewer's window.
TEST(InstalledHelpFile, HasEveryTopicTheEditorAsksForAndItsPagesFit) {
  std::ifstream in(TYP_HLP_SOURCE, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(file.empty());
  std::vector<std::vector<const char*>> paths = {{"Editor", ""}, {"Editor", "Key"}, {"Editor", "Menu"}};
  static const char* const kMenuWords[] = {"MenuFile", "MenuSplit", "MenuWindow", "MenuNext",
                                           "MenuOutput", "MenuDos", "MenuHelp", "MenuQuit",
                                           "MenuKey", "MenuContinue", "MenuExit"};
  for (const char* w : kMenuWords) paths.push_back({"Editor", w});
  // The options dialog's row labels as its rows show them; the last row has none.
  for (const char* label : {"Search direction", "Replace occurences", "Prompt before replacing", "Ignore case",
                            "Whole words only", ""})
    paths.push_back({"Editor Options", label});
  for (const std::vector<const char*>& path : paths) {
    ScreenRig rig;
    rig.WriteFile("TYP.HLP", file);
    ASSERT_TRUE(OpenHelpFile("C:\\TYP.HLP"));
    ScreenRig::ThenKeys({"Esc"});
    ShowHelp(path[0], path[1], "");
    ASSERT_EQ(ScreenRig::Waits().size(), 1u) << path[0] << ", " << path[1];
    // The page's first text row is text, not a message box.
    EXPECT_NE(ScreenRig::WaitRow(0, 5, 10, 20), std::string(11, ' ')) << path[1];
    EXPECT_EQ(ScreenRig::WaitRow(0, 10).find("Help not found"), std::string::npos) << path[1];
  }
  // Text lines stay inside the window (62 columns from column 2); a page
  // shows at most 17 lines, 15 above a selection line.
  size_t at = 0;
  const HelpByteSource next = [&] { return at < file.size() ? int(uint8_t(file[at++])) : -1; };
  std::string line;
  size_t pageLines = 0;
  while (ReadHelpLine(next, line)) {
    if (!line.empty() && line[0] == '%') {
      EXPECT_LE(pageLines, IsSelectionLine(line) ? 15u : 17u) << line;
      if (IsSelectionLine(line)) {
        EXPECT_LE(line.size(), 63u) << line;
      }
      pageLines = 0;
      continue;
    }
    EXPECT_LE(line.size(), 61u) << line;
    ++pageLines;
  }
  EXPECT_LE(pageLines, 17u);
}

}  // namespace
}  // namespace hub::editor
