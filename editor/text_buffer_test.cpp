#include "editor/text_buffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "editor/testing/buffer_rig.h"
#include "platform/dos/dos_state.h"
#include "platform/runtime/dos_calls.h"

namespace hub::typist {
namespace {

using testing::BufferWithLines;
using testing::EditorTestMachine;
using testing::HeldLines;
using testing::HeldSerials;
using Lines = std::vector<std::string>;

TEST(TextBufferReader, BytesBecomeLines) {
  const std::string x300(300, 'x');
  const std::string y1023(1023, 'y');
  const std::string z5000(5000, 'z');
  std::string binary = "a";
  binary += '\0';
  binary += "\x80\xFF\x7F";
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
    bool lfEnds;
  } cases[] = {
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}, false},
      {"LF alone", "a\nbb\n\nc\n", {"a", "bb", "", "c"}, true},
      {"CR alone", "a\rb\r", {"a", "b"}, false},
      {"first line end decides the writing", "a\nb\r\nc", {"a", "b", "c"}, true},
      {"LF after CR is its pair", "a\r\n\nb", {"a", "", "b"}, false},
      {"300 characters kept whole", x300 + "\r\nz", {x300, "z"}, false},
      {"5000 characters", z5000 + "\r\n", {z5000}, false},
      {"last line without CR", "a\r\nb", {"a", "b"}, false},
      {"ending in CR LF", "a\r\nb\r\n", {"a", "b"}, false},
      {"CR at byte 1023, LF at 1024", y1023 + "\r\nz", {y1023, "z"}, false},
      {"CR as the last byte of the file", y1023 + "\r", {y1023}, false},
      {"Ctrl-Z ends the text", "a\r\nb\x1A" "c\r\nd", {"a", "b"}, false},
      {"Ctrl-Z after a line end", "a\r\n\x1A" "c", {"a"}, false},
      {"Ctrl-Z alone", "\x1A", {}, false},
      {"empty file", "", {}, false},
      {"NUL and bytes 80h to FFh are characters", binary + "\r\n", {binary}, false},
  };
  for (const Case& c : cases) {
    EditorTestMachine m;
    m.WriteFile("F.TXT", c.bytes);
    TextBuffer* b = FindOrCreateBuffer("F.TXT", true);
    ASSERT_NE(b, nullptr) << c.what;
    GoToEnd(b);
    EXPECT_EQ(HeldLines(b), c.lines) << c.what;
    EXPECT_TRUE(AtEndPosition(b)) << c.what;
    EXPECT_FALSE(b->reading) << c.what;
    EXPECT_EQ(LineNumber(b), int32_t(c.lines.size()) + 1) << c.what;
    EXPECT_EQ(b->lfLineEnds, c.lfEnds) << c.what;
    std::vector<uint32_t> serials;
    for (uint32_t i = 1; i <= c.lines.size(); ++i) serials.push_back(i);
    EXPECT_EQ(HeldSerials(b), serials) << c.what;
  }
}

// The reader looks for line ends several bytes at a time: a line end at
// every place of such a group, behind bytes that differ from CR, LF or
// Ctrl-Z in one bit or only in the high bit.
TEST(TextBufferReader, LineEndsAtEveryPlaceInTheText) {
  const std::string nearMisses("\x0B\x0C\x0E\x8A\x8D\x9A\x19\x1B\x00\xFF\x09\x1E\x2D\x4A", 14);
  for (const char end : {'\r', '\n', '\x1A'}) {
    for (size_t before = 0; before <= 17; ++before) {
      std::string head;
      for (size_t i = 0; i < before; ++i) head += nearMisses[i % nearMisses.size()];
      EditorTestMachine m;
      m.WriteFile("F.TXT", head + end + "z" + std::string(9, '\x8D'));
      TextBuffer* b = FindOrCreateBuffer("F.TXT", true);
      ASSERT_NE(b, nullptr);
      GoToEnd(b);
      Lines expected;
      if (end != '\x1A' || before > 0) expected.push_back(head);
      if (end != '\x1A') expected.push_back("z" + std::string(9, '\x8D'));
      EXPECT_EQ(HeldLines(b), expected) << "end " << int(end) << " after " << before;
    }
  }
}

TEST(TextBufferReader, ReadsOneLineAheadOfTheCursor) {
  EditorTestMachine m;
  m.WriteFile("F.TXT", "one\r\ntwo\r\nthree\x1A" "after");
  TextBuffer* b = FindOrCreateBuffer("F.TXT", true);
  EXPECT_EQ(HeldLines(b), Lines({"one"}));
  EXPECT_TRUE(b->reading);
  EXPECT_EQ(b->savedLine, CurrentLine(b));
  EXPECT_TRUE(LineDown(b));
  EXPECT_EQ(HeldLines(b), Lines({"one", "two"}));
  EXPECT_TRUE(b->reading);  // the Ctrl-Z is not reached yet
  EXPECT_TRUE(LineDown(b));
  EXPECT_FALSE(b->reading);  // "three" ended at the Ctrl-Z
  EXPECT_TRUE(LineDown(b));
  EXPECT_TRUE(AtEndPosition(b));
  EXPECT_FALSE(LineDown(b));
  EXPECT_EQ(LineNumber(b), 4);
  EXPECT_EQ(GoToFirstLine(b), 3);
  EXPECT_FALSE(LineUp(b));
}

TEST(TextBufferReader, NamesAndOpening) {
  EditorTestMachine m;
  m.WriteFile("FILE.TXT", "x\r\n");
  TextBuffer* b = FindOrCreateBuffer("FILE.TXT", true);
  EXPECT_EQ(FindOrCreateBuffer("file.txt", false), b);
  EXPECT_EQ(FindOrCreateBuffer("file.tx", false), nullptr);
  EXPECT_EQ(FindOrCreateBuffer("OTHER.TXT", false), nullptr);

  // Missing files (errors 2, 3 and 15), internal and unnamed buffers: empty, not reading.
  for (const char* name : {"MISSING.TXT", "NODIR\\X.TXT", "Q:X.TXT", "%PASTE", ""}) {
    TextBuffer* e = FindOrCreateBuffer(name, true);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_FALSE(e->reading) << name;
    EXPECT_TRUE(AtEndPosition(e)) << name;
    EXPECT_EQ(BufferListHead(), e) << name;
  }

  // A read-only file is read all the same.
  m.WriteFile("RO.TXT", "kept\r\n");
  chmod(m.HostPath("RO.TXT").c_str(), 0444);
  TextBuffer* ro = FindOrCreateBuffer("RO.TXT", true);
  ASSERT_NE(ro, nullptr);
  EXPECT_EQ(HeldLines(ro), Lines({"kept"}));

  // With no handle free the file cannot be opened: no buffer.
  m.WriteFile("BUSY.TXT", "x\r\n");
  std::vector<uint16_t> handles;
  uint16_t h = 0;
  while (pc::DosOpen("FILE.TXT", 0, &h) == 0) handles.push_back(h);
  EXPECT_EQ(FindOrCreateBuffer("BUSY.TXT", true), nullptr);
  for (uint16_t each : handles) pc::DosClose(each);
  EXPECT_EQ(FindOrCreateBuffer("BUSY.TXT", false), nullptr);
  EXPECT_NE(FindOrCreateBuffer("BUSY.TXT", true), nullptr);
}

TEST(TextBufferReader, AReadErrorLosesNothing) {
  EditorTestMachine m;
  std::string text;
  for (int i = 0; i < 100; ++i) text += std::string("line ") + std::to_string(i) + "\r\n";
  m.WriteFile("F.TXT", text);
  TextBuffer* b = FindOrCreateBuffer("F.TXT", true);
  GoToLineNumber(b, 50);
  pc::dos::DosState& dos = pc::dos::State();
  dos.injectDrive = 3;
  dos.injectCode = 2;  // drive not ready; DOS's own handler fails the call
  dos.injectCount = 1;
  // The walk stops where the read failed and the file stays open.
  GoToEnd(b);
  EXPECT_EQ(dos.injectCount, 0);
  EXPECT_TRUE(b->reading);
  EXPECT_FALSE(AtEndPosition(b));
  GoToEnd(b);
  Lines expected;
  for (int i = 0; i < 100; ++i) expected.push_back(std::string("line ") + std::to_string(i));
  EXPECT_EQ(HeldLines(b), expected);
}

TEST(TextBufferMemory, WalksStopWhereTheBudgetEnds) {
  EditorTestMachine m;
  std::string text;
  for (int i = 1; i <= 1000; ++i) text += std::string(20, 'a') + "\r\n";
  m.WriteFile("F.TXT", text);
  TextBuffer* b = FindOrCreateBuffer("F.TXT", true);
  const int64_t perLine = kLineRecordCost + 20;
  // Ten more lines fit before fewer than 1024 bytes are left.
  SetTextBudget(TextMemoryUsed() + 10 * perLine + kMemoryReserve - 1);
  EXPECT_EQ(GoToEnd(b), 10);
  EXPECT_EQ(LineNumber(b), 11);
  EXPECT_FALSE(AtEndPosition(b));
  EXPECT_FALSE(MemoryAvailable());
  EXPECT_FALSE(LineDown(b));
  EXPECT_EQ(GoToSerial(b, 500), 0);  // not held: back down as far as memory allows
  EXPECT_EQ(LineNumber(b), 11);
  EXPECT_EQ(GoToLineNumber(b, 999), 0);
  SetTextBudget(kDefaultTextBudget);
  EXPECT_EQ(GoToSerial(b, 500), 489);
  EXPECT_EQ(LineNumber(b), 500);
}

TEST(TextBufferMemory, TheBudgetCountsRecordsTextAndReadBuffers) {
  EditorTestMachine m;
  const int64_t before = TextMemoryUsed();
  TextBuffer* b = BufferWithLines("%T", {"abc"});
  TextLine* line = CurrentLine(b);
  EXPECT_EQ(TextMemoryUsed() - before, kLineRecordCost + 3 + 4);
  for (char c : std::string("defgh")) InsertTextChar(line, line->length, c);
  EXPECT_EQ(line->capacity, 11);  // 7, then full at 7: 7 + 4
  EXPECT_EQ(TextMemoryUsed() - before, kLineRecordCost + 11);
  m.WriteFile("F.TXT", "x\r\ny\r\n");
  const int64_t withPaste = TextMemoryUsed();
  TextBuffer* f = FindOrCreateBuffer("F.TXT", true);
  EXPECT_EQ(TextMemoryUsed() - withPaste, kReadPiece + kLineRecordCost + 1);
  GoToEnd(f);  // the end of the file frees the read buffer
  EXPECT_EQ(TextMemoryUsed() - withPaste, 2 * (kLineRecordCost + 1));
  RemoveAllBuffers();
  EXPECT_EQ(TextMemoryUsed(), before);
}

// The lines of a file share large blocks of host memory: freeing the
// lines of whole blocks, of parts of blocks, growing lines read from the
// file and reading on must leave every other line as it was.
TEST(TextBufferMemory, ManyLinesReadFreedAndGrown) {
  EditorTestMachine m;
  const int64_t before = TextMemoryUsed();
  Lines lines;
  std::string text;
  for (int i = 1; i <= 30000; ++i) {
    lines.push_back(std::to_string(i) + std::string(size_t(i % 90), '.'));
    if (i == 15000) lines.back() = std::string(6000, 'L');  // too long for a shared block
    if (i == 15001) lines.back() = "";
    text += lines.back() + "\r\n";
  }
  m.WriteFile("F.TXT", text);
  TextBuffer* b = FindOrCreateBuffer("F.TXT", true);
  SetCurrentBuffer(b);
  GoToLineNumber(b, 20000);
  // The first 10000 lines go, then every other line up to 14000.
  GoToFirstLine(b);
  for (int i = 0; i < 10000; ++i) DeleteCurrentLine(b);
  lines.erase(lines.begin(), lines.begin() + 10000);
  for (size_t i = 0; i < 2000; ++i) {
    DeleteCurrentLine(b);
    LineDown(b);
    lines.erase(lines.begin() + long(i));
  }
  // Lines read from the file grow into texts of their own.
  for (int i = 0; i < 3; ++i) {
    AppendText(CurrentLine(b), "+grown", 6);
    lines[2000 + size_t(i)] += "+grown";
    LineDown(b);
  }
  GoToEnd(b);
  EXPECT_EQ(HeldLines(b), lines);
  RemoveAllBuffers();
  EXPECT_EQ(TextMemoryUsed(), before);

  // Memory given back is taken again by the next file.
  m.WriteFile("G.TXT", text);
  TextBuffer* g = FindOrCreateBuffer("G.TXT", true);
  GoToEnd(g);
  EXPECT_EQ(LineNumber(g), 30001);
  GoToLineNumber(g, 15000);
  EXPECT_EQ(testing::LineText(CurrentLine(g)), std::string(6000, 'L'));
}

TEST(TextBufferEditing, LinesMoveBetweenTheStacks) {
  EditorTestMachine m;
  TextBuffer* b = BufferWithLines("%A", {"1", "2", "3"});
  TextBuffer* p = BufferWithLines("%P", {});
  SetCurrentBuffer(b);
  LineDown(b);
  InsertEmptyLine(b);
  AppendText(CurrentLine(b), "new", 3);
  EXPECT_EQ(HeldLines(b), Lines({"1", "new", "2", "3"}));
  EXPECT_EQ(LineNumber(b), 2);
  TransferLine(b, p);
  TransferLine(b, p);
  EXPECT_EQ(HeldLines(b), Lines({"1", "3"}));
  EXPECT_EQ(HeldLines(p), Lines({"new", "2"}));
  EXPECT_EQ(LineNumber(p), 3);
  EXPECT_TRUE(p->modified);
  DeleteCurrentLine(b);
  EXPECT_EQ(HeldLines(b), Lines({"1"}));
  EXPECT_TRUE(AtEndPosition(b));
  MarkModified();
  EXPECT_TRUE(b->modified);
  EXPECT_FALSE(b->saved);
  EXPECT_TRUE(p->saved);

  TextLine* line = NewTextLine();
  AppendText(line, "abd", 3);
  InsertTextChar(line, 2, 'c');
  DeleteTextChar(line, 0);
  DeleteTextChar(line, 9);  // past the end: nothing
  EXPECT_EQ(testing::LineText(line), "bcd");
  FreeTextLine(line);
}

TEST(TextBufferEditing, TheSavedLineNeverOutlivesItsLine) {
  EditorTestMachine m;
  TextBuffer* b = BufferWithLines("%A", {"1", "2", "3"});
  TextBuffer* p = BufferWithLines("%P", {});
  LineDown(b);
  b->savedLine = CurrentLine(b);
  DeleteCurrentLine(b);
  EXPECT_EQ(b->savedLine, nullptr);
  b->savedLine = CurrentLine(b);
  TransferLine(b, p);
  EXPECT_EQ(b->savedLine, nullptr);
  ClearBuffer(p, false);
  EXPECT_EQ(HeldLines(p), Lines{});
  EXPECT_EQ(LineNumber(p), 1);
}

TEST(TextBufferEditing, LineNumbersPass65535) {
  EditorTestMachine m;
  std::string text;
  for (int i = 1; i <= 70000; ++i) text += std::to_string(i) + "\n";
  m.WriteFile("BIG.TXT", text);
  TextBuffer* b = FindOrCreateBuffer("BIG.TXT", true);
  EXPECT_EQ(GoToSerial(b, 65537), 65536);
  EXPECT_EQ(testing::LineText(CurrentLine(b)), "65537");
  EXPECT_EQ(LineNumber(b), 65537);
  EXPECT_EQ(GoToEnd(b), 70000 - 65536);
  EXPECT_EQ(LineNumber(b), 70001);
  EXPECT_EQ(GoToLineNumber(b, 65536), 65536 - 70001);
  EXPECT_EQ(CurrentLine(b)->serial, 65536u);
}

}  // namespace
}  // namespace hub::typist
