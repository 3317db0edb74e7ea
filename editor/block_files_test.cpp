// Ctrl-K R and Ctrl-K W: the marked text to and from files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/blocks.h"
#include "editor/buffer_file.h"
#include "editor/mark_state.h"
#include "editor/testing/text_rig.h"
#include "editor/view_state.h"
#include "platform/dos/dos_diskette.h"

namespace hub::typist {
namespace {

using testing::TextRig;
using Lines = std::vector<std::string>;

// (file bytes) -> the lines inserted before the cursor line, and the mark
// from the cursor's place on the first inserted line to the cursor line.
TEST(ReadFileIntoText, LinesOfTheFileGoBeforeTheCursorLine) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines inserted;
  } cases[] = {
      {"CR LF lines, the last without a line end", "a\r\nb\r\nc", {"a", "b", "c"}},
      {"a CR LF pair split between two pieces", std::string(1023, 'x') + "\r\ny", {std::string(1023, 'x'), "y"}},
      {"a 300-character line", std::string(300, 'z') + "\r\n", {std::string(300, 'z')}},
      {"LF alone, and LF after CR", "a\nb\r\n\nc\r", {"a", "b", "", "c"}},
      {"Ctrl-Z is a character", "a\x1A" "b", {"a\x1A" "b"}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRig rig(Lines{"1", "22"}, 2, 1);
    rig.machine().WriteFile("IN.TXT", c.bytes);
    rig.screen().prompts.push_back({"IN.TXT"});
    ReadFileIntoText();
    Lines expected{"1"};
    expected.insert(expected.end(), c.inserted.begin(), c.inserted.end());
    expected.push_back("22");
    EXPECT_EQ(rig.Lines(), expected);
    const int32_t n = int32_t(c.inserted.size());
    EXPECT_EQ(rig.Cursor(), (TextPlace{2, n == 0 ? 1 : std::min<int32_t>(1, int32_t(c.inserted[0].size()))}));
    EXPECT_TRUE(Mark().marking);
    EXPECT_FALSE(Mark().follow);
    EXPECT_EQ(Mark().anchor, (TextPlace{2, 1}));
    EXPECT_EQ(Mark().movingEnd, (TextPlace{2 + n, 1}));
    EXPECT_FALSE(rig.buffer()->saved);
  }
}

TEST(ReadFileIntoText, AMissingNameIsCreatedEmptyAndAnEmptyAnswerDoesNothing) {
  TextRig rig(Lines{"a"});
  rig.screen().prompts.push_back({"NEW.TXT"});
  ReadFileIntoText();
  EXPECT_EQ(rig.Lines(), (Lines{"a"}));
  EXPECT_TRUE(std::filesystem::exists(rig.machine().HostPath("NEW.TXT")));
  EXPECT_EQ(rig.machine().ReadFile("NEW.TXT"), "");

  rig.screen().prompts.push_back({""});
  Mark() = MarkState{};
  ReadFileIntoText();
  EXPECT_FALSE(Mark().marking);
  rig.screen().prompts.push_back({"NODIR\\X.TXT"});
  ReadFileIntoText();
  EXPECT_EQ(rig.screen().LastMessage(), "File could not be opened");
  EXPECT_EQ(rig.Lines(), (Lines{"a"}));
}

// (text, mark) -> the file's bytes: no line end after the mark's last line,
// the buffer's own line ends between lines.
TEST(WriteBlock, WritesTheMarkedText) {
  struct Case {
    const char* name;
    std::string file;
    TextPlace anchor, movingEnd;
    std::string written;
  } cases[] = {
      {"inside one line", "abcdef\r\n", {1, 1}, {1, 4}, "bcd"},
      {"across lines", "abc\r\ndef\r\nghi\r\n", {3, 2}, {1, 1}, "bc\r\ndef\r\ngh"},
      {"whole lines to the end of the text", "abc\r\ndef\r\n", {1, 0}, {3, 0}, "abc\r\ndef\r\n"},
      {"a text with LF line ends", "abc\ndef\n", {1, 1}, {2, 1}, "bc\nd"},
      {"a mark beyond its line's end", "abc\r\ndef\r\n", {1, 9}, {2, 2}, "\r\nde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRig rig(TextRig::FileBytes{c.file}, 2, 0);
    Mark() = MarkState{true, false, c.anchor, c.movingEnd};
    rig.screen().prompts.push_back({"OUT.TXT"});
    WriteBlock();
    EXPECT_EQ(rig.machine().ReadFile("OUT.TXT"), c.written);
    EXPECT_EQ(rig.screen().LastMessage(), "");
    EXPECT_EQ(rig.Cursor(), (TextPlace{2, 0}));
  }
}

TEST(WriteBlock, FailuresLeaveTheFileAsItWas) {
  {
    TextRig rig(Lines{"abc"});
    Mark() = MarkState{true, false, {1, 0}, {1, 2}};
    rig.screen().prompts.push_back({"NODIR\\OUT.TXT"});
    WriteBlock();
    EXPECT_EQ(rig.screen().LastMessage(), "Cannot create file");
  }
  {
    // A block larger than a 360 KB diskette.
    Lines lines(6000, std::string(79, 'q'));
    TextRig rig(lines, 3, 0);
    const std::string diskette = rig.machine().HostPath("DISK");
    std::filesystem::create_directory(diskette);
    std::string error;
    ASSERT_TRUE(pc::dos::InsertDiskette('A', diskette, 360, false, &error)) << error;
    rig.machine().WriteFile("DISK/OUT.TXT", "old");
    Mark() = MarkState{true, false, {1, 0}, {6001, 0}};
    rig.screen().prompts.push_back({"A:\\OUT.TXT"});
    WriteBlock();
    EXPECT_EQ(rig.screen().LastMessage(), "Insufficient disk space");
    EXPECT_EQ(rig.machine().ReadFile("DISK/OUT.TXT"), "old");
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(diskette)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);  // no temporary file left
    EXPECT_EQ(rig.Cursor().line, 1);  // on the block's first line
  }
}

// The block written over the file the buffer still reads, then the buffer
// saved with too little memory to read it whole: the file holds the whole
// text again, its unread rest byte for byte (Ctrl-Z and what follows too).
TEST(WriteBlock, OntoTheFileBeingReadThenASave) {
  std::string original;
  for (int i = 1; i <= 3000; ++i) {
    original += "line ";
    original += std::to_string(i);
    original += "\r\n";
  }
  original += "\x1A tail after the end mark";
  TextRig rig(TextRig::FileBytes{original}, 1, 0);
  ASSERT_TRUE(rig.buffer()->reading);
  Mark() = MarkState{true, false, {1, 0}, {2, 4}};
  rig.screen().prompts.push_back({"T.TXT"});
  WriteBlock();
  EXPECT_EQ(rig.screen().LastMessage(), "");
  EXPECT_EQ(rig.machine().ReadFile("T.TXT"), "line 1\r\nline");
  EXPECT_EQ(rig.HeldLines().size(), 2u);
  SetTextBudget(TextMemoryUsed() + 4096);
  ASSERT_EQ(WriteBuffer(false), kSaveWritten);
  const std::string saved = rig.machine().ReadFile("T.TXT");
  EXPECT_TRUE(saved == original) << saved.size() << " bytes of " << original.size();
  EXPECT_TRUE(rig.buffer()->reading);
}

}  // namespace
}  // namespace hub::typist
