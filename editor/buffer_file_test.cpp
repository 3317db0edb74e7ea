#include "editor/buffer_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/line_editing.h"
#include "editor/testing/buffer_rig.h"
#include "editor/view_state.h"
#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/gates.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::typist {
namespace {

using testing::EditorTestMachine;
using testing::BufferWithLines;
using testing::HeldLines;
using Lines = std::vector<std::string>;

// Lines "L1" .. "Ln", each ended by `end`.
std::string Numbered(int n, const std::string& end, int width = 0) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    std::string line = std::string("L") + std::to_string(i);
    if (int(line.size()) < width) line += std::string(size_t(width) - line.size(), '.');
    s += line;
    s += end;
  }
  return s;
}

Lines NumberedLines(int n, int width = 0) {
  Lines lines;
  for (int i = 1; i <= n; ++i) {
    std::string line = std::string("L") + std::to_string(i);
    if (int(line.size()) < width) line += std::string(size_t(width) - line.size(), '.');
    lines.push_back(line);
  }
  return lines;
}

// Byte-for-byte equality that names the first difference instead of
// printing whole files.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size()
                                       << ", first difference at byte " << i << ": "
                                       << ::testing::PrintToString(got.substr(i, 20)) << " for "
                                       << ::testing::PrintToString(want.substr(i, 20));
}

bool Exists(const EditorTestMachine& m, const std::string& rel) {
  return std::filesystem::exists(m.HostPath(rel));
}

// Host files of the temporary kind left in the folder.
int TemporaryFiles(const std::string& folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().extension() == ".$$$") ++n;
  }
  return n;
}

// No further line fits in memory: the save keeps the unread rest as it is.
void FreezeReading() { SetTextBudget(TextMemoryUsed() + kMemoryReserve - 1); }

void InsertFirstLine(TextBuffer* b, const std::string& text) {
  GoToFirstLine(b);
  InsertEmptyLine(b);
  AppendText(CurrentLine(b), text.data(), int32_t(text.size()));
  MarkModified();
}

TEST(WriteBuffer, WritesHeldLinesAndTheUnreadRest) {
  const std::string crlf = Numbered(300, "\r\n");
  const std::string lf = Numbered(300, "\n");
  const std::string longLine = std::string(5000, 'w') + "\r\n" + Numbered(3, "\r\n");
  const std::string ctrlZ = "a\r\nb\r\n\x1A" "after";
  enum Edit { kNone, kInsertFirst };
  struct Case {
    const char* what;
    std::string bytes;
    int down;  // lines read before memory runs short; -1: all of them
    Edit edit;
    std::string file;
    Lines lines;  // the whole text after the save, read on to the end
  } cases[] = {
      {"CR LF read 0 %", crlf, 0, kNone, crlf, NumberedLines(300)},
      {"CR LF read in part", crlf, 100, kNone, crlf, NumberedLines(300)},
      {"CR LF read whole", crlf, -1, kNone, crlf, NumberedLines(300)},
      {"LF read 0 %", lf, 0, kNone, lf, NumberedLines(300)},
      {"LF read in part", lf, 150, kNone, lf, NumberedLines(300)},
      {"LF read whole", lf, -1, kNone, lf, NumberedLines(300)},
      {"an edit in part", lf, 5, kInsertFirst, std::string("new\n") + lf, [] {
         Lines l = NumberedLines(300);
         l.insert(l.begin(), "new");
         return l;
       }()},
      {"a 5000-character line", longLine, -1, kNone, longLine,
       [] {
         Lines l = NumberedLines(3);
         l.insert(l.begin(), std::string(5000, 'w'));
         return l;
       }()},
      {"the unread rest keeps its Ctrl-Z", ctrlZ, 0, kNone, ctrlZ, {"a", "b"}},
      {"read to the Ctrl-Z, it is dropped", ctrlZ, -1, kNone, "a\r\nb\r\n", {"a", "b"}},
  };
  for (const Case& c : cases) {
    EditorTestMachine m;
    m.WriteFile("X.TXT", c.bytes);
    TextBuffer* b = FindOrCreateBuffer("X.TXT", true);
    SetCurrentBuffer(b);
    if (c.down < 0) {
      GoToEnd(b);
    } else {
      for (int i = 0; i < c.down; ++i) LineDown(b);
    }
    if (c.edit == kInsertFirst) InsertFirstLine(b, "new");
    FreezeReading();
    EXPECT_EQ(WriteBuffer(true), kSaveWritten) << c.what;
    EXPECT_EQ(b->reading, c.down >= 0) << c.what;
    SetTextBudget(kDefaultTextBudget);
    EXPECT_TRUE(SameBytes(m.ReadFile("X.TXT"), c.file)) << c.what;
    EXPECT_TRUE(SameBytes(m.ReadFile("X.BAK"), c.bytes)) << c.what;
    EXPECT_EQ(TemporaryFiles(m.root()), 0) << c.what;
    EXPECT_TRUE(b->saved) << c.what;
    EXPECT_EQ(LineNumber(b), 1) << c.what;
    EXPECT_EQ(m.frontEnd.messages, Lines({"Writing file..."})) << c.what;
    // Reading goes on in the new file: the old one is now the backup.
    m.WriteFile("X.BAK", "gone");
    GoToEnd(b);
    EXPECT_EQ(HeldLines(b), c.lines) << c.what;
  }
}

TEST(WriteBuffer, SecondSaveWhileReadingAndSavingTheBackupName) {
  EditorTestMachine m;
  const std::string text = Numbered(200, "\r\n");
  m.WriteFile("X.TXT", text);
  TextBuffer* b = FindOrCreateBuffer("X.TXT", true);
  SetCurrentBuffer(b);
  InsertFirstLine(b, "one");
  FreezeReading();
  ASSERT_EQ(WriteBuffer(false), kSaveWritten);
  SetTextBudget(kDefaultTextBudget);
  for (int i = 0; i < 20; ++i) LineDown(b);
  InsertFirstLine(b, "two");
  FreezeReading();
  ASSERT_EQ(WriteBuffer(false), kSaveWritten);
  ASSERT_TRUE(b->reading);
  SetTextBudget(kDefaultTextBudget);
  EXPECT_TRUE(SameBytes(m.ReadFile("X.TXT"), std::string("two\r\none\r\n") + text));
  EXPECT_TRUE(SameBytes(m.ReadFile("X.BAK"), std::string("one\r\n") + text));
  EXPECT_TRUE(m.frontEnd.messages.empty());
  GoToEnd(b);
  EXPECT_EQ(HeldLines(b).size(), 202u);

  // X.BAK is its own backup name: saved in place, read on to its end.
  m.WriteFile("Y.BAK", text);
  TextBuffer* y = FindOrCreateBuffer("Y.BAK", true);
  SetCurrentBuffer(y);
  LineDown(y);
  FreezeReading();
  ASSERT_EQ(WriteBuffer(false), kSaveWritten);
  ASSERT_TRUE(y->reading);
  SetTextBudget(kDefaultTextBudget);
  EXPECT_TRUE(SameBytes(m.ReadFile("Y.BAK"), text));
  GoToEnd(y);
  EXPECT_EQ(HeldLines(y), NumberedLines(200));
  EXPECT_EQ(TemporaryFiles(m.root()), 0);
}

TEST(WriteBuffer, RefusedBackupCreateAndShortWrite) {
  const std::string text = Numbered(300, "\r\n", 60);
  {
    // The backup name is a directory: no backup, the file is written.
    EditorTestMachine m;
    m.WriteFile("X.TXT", text);
    std::filesystem::create_directory(m.HostPath("X.BAK"));
    TextBuffer* b = FindOrCreateBuffer("X.TXT", true);
    SetCurrentBuffer(b);
    InsertFirstLine(b, "new");
    EXPECT_EQ(WriteBuffer(false), kSaveWritten);
    EXPECT_TRUE(SameBytes(m.ReadFile("X.TXT"), std::string("new\r\n") + text));
    EXPECT_TRUE(std::filesystem::is_directory(m.HostPath("X.BAK")));
    GoToEnd(b);
    EXPECT_EQ(HeldLines(b).size(), 301u);
  }
  {
    // A read-only file, and no free handle for the temporary file.
    EditorTestMachine m;
    m.WriteFile("RO.TXT", text);
    chmod(m.HostPath("RO.TXT").c_str(), 0444);
    TextBuffer* ro = FindOrCreateBuffer("RO.TXT", true);
    SetCurrentBuffer(ro);
    InsertFirstLine(ro, "new");
    EXPECT_EQ(WriteBuffer(false), kSaveCannotCreate);
    EXPECT_TRUE(SameBytes(m.ReadFile("RO.TXT"), text));
    EXPECT_FALSE(Exists(m, "RO.BAK"));
    // An unnamed buffer has no file to create.
    TextBuffer* unnamed = FindOrCreateBuffer("", true);
    InsertEmptyLine(unnamed);
    EXPECT_EQ(WriteBuffer(unnamed, false), kSaveCannotCreate);
    EXPECT_EQ(TemporaryFiles(m.root()), 0);

    m.WriteFile("X.TXT", text);
    TextBuffer* b = FindOrCreateBuffer("X.TXT", true);
    SetCurrentBuffer(b);
    InsertFirstLine(b, "new");
    FreezeReading();
    std::vector<uint16_t> handles;
    uint16_t h = 0;
    while (pc::DosOpen("RO.TXT", 0, &h) == 0) handles.push_back(h);
    EXPECT_EQ(WriteBuffer(false), kSaveCannotCreate);
    SetTextBudget(kDefaultTextBudget);
    for (uint16_t each : handles) pc::DosClose(each);
    EXPECT_TRUE(SameBytes(m.ReadFile("X.TXT"), text));
    EXPECT_FALSE(Exists(m, "X.BAK"));
    EXPECT_FALSE(b->saved);
    GoToEnd(b);
    EXPECT_EQ(HeldLines(b).size(), 301u);
    EXPECT_EQ(TemporaryFiles(m.root()), 0);
  }
  {
    // A diskette with room for less than the new file: the write falls short.
    EditorTestMachine m;
    const std::string disk = m.HostPath("DISK");
    std::filesystem::create_directory(disk);
    std::string error;
    ASSERT_TRUE(pc::dos::InsertDiskette('A', disk, 360, false, &error)) << error;
    std::string big;
    for (int i = 0; i < 3300; ++i) big += std::string(58, 'a' + i % 26) + "\r\n";  // 198 000 bytes
    m.WriteFile("DISK/X.TXT", big);
    TextBuffer* b = FindOrCreateBuffer("A:X.TXT", true);
    ASSERT_NE(b, nullptr);
    SetCurrentBuffer(b);
    for (int i = 0; i < 10; ++i) LineDown(b);
    InsertFirstLine(b, "new");
    FreezeReading();
    EXPECT_EQ(WriteBuffer(false), kSaveShortWrite);
    SetTextBudget(kDefaultTextBudget);
    EXPECT_TRUE(SameBytes(m.ReadFile("DISK/X.TXT"), big));
    EXPECT_FALSE(Exists(m, "DISK/X.BAK"));
    EXPECT_EQ(TemporaryFiles(disk), 0);
    GoToEnd(b);
    EXPECT_EQ(HeldLines(b).size(), 3301u);
  }
}

// An INT 21h hook that counts the DOS calls and makes the next disk access
// after call number `faultBefore` meet "drive not ready" (DOS's own INT 24h
// handler fails the call).
constexpr uint16_t kGateCountingDos = pc::kGateEditorTestBase + 0;
struct DosCounter {
  pc::FarPtr chained;
  int calls = 0;
  int faultBefore = 0;  // 0: none
};
DosCounter gCounter;

void CountingDos(pc::GateCall& c) {
  if (++gCounter.calls == gCounter.faultBefore) {
    pc::dos::DosState& dos = pc::dos::State();
    dos.injectDrive = 3;  // C:
    dos.injectCode = 2;
    dos.injectCount = 1;
  }
  pc::CallHandler(gCounter.chained, c.regs);
}
HUB_GATE(kGateCountingDos, CountingDos)

class CountedDos {
 public:
  explicit CountedDos(int faultBefore) : gate_(4) {
    pc::WriteGate(gate_.ptr(), kGateCountingDos);
    gCounter = DosCounter{pc::DosGetVector(0x21), 0, faultBefore};
    pc::DosSetVector(0x21, gate_.ptr());
  }
  ~CountedDos() {
    pc::DosSetVector(0x21, gCounter.chained);
    pc::dos::State().injectCount = 0;
  }
  bool FaultMet() const { return pc::dos::State().injectCount == 0 && gCounter.calls >= gCounter.faultBefore; }

 private:
  pc::Scratch gate_;
};

// A fault at each DOS call of the save in turn: the save either completes or
// leaves the file as it was, leaves no temporary file, and the text read on
// afterwards is whole.
TEST(WriteBuffer, AFaultAtAnyStepLeavesTheFileWholeOrWritten) {
  const std::string text = Numbered(400, "\r\n", 20);  // several pieces of unread rest
  Lines edited = NumberedLines(400, 20);
  edited.insert(edited.begin(), "new");
  // X.TXT has a backup; Y.BAK is its own backup name and is replaced in place.
  for (const std::string name : {"X.TXT", "Y.BAK"}) {
    const bool ownBackup = name == "Y.BAK";
    const auto save = [&](EditorTestMachine& m, int faultBefore, int* calls) {
      m.WriteFile(name, text);
      if (!ownBackup) m.WriteFile("X.BAK", "old backup");
      TextBuffer* b = FindOrCreateBuffer(name, true);
      SetCurrentBuffer(b);
      for (int i = 0; i < 30; ++i) LineDown(b);
      InsertFirstLine(b, "new");
      FreezeReading();
      SaveResult r;
      {
        CountedDos counted(faultBefore);
        r = WriteBuffer(false);
        *calls = gCounter.calls;
      }
      SetTextBudget(kDefaultTextBudget);
      return r;
    };
    int total = 0;
    {
      EditorTestMachine m;
      ASSERT_EQ(save(m, 0, &total), kSaveWritten);
    }
    ASSERT_GT(total, 10);
    int failures[3] = {};
    for (int k = 1; k <= total; ++k) {
      EditorTestMachine m;
      int calls = 0;
      const SaveResult r = save(m, k, &calls);
      SCOPED_TRACE(name + ": fault after DOS call " + std::to_string(k));
      ++failures[r];
      const int temporary = TemporaryFiles(m.root());
      if (r == kSaveWritten) {
        EXPECT_TRUE(SameBytes(m.ReadFile(name), std::string("new\r\n") + text));
        if (!ownBackup) {
          const std::string bak = m.ReadFile("X.BAK");
          EXPECT_TRUE(bak == text || bak == "old backup") << bak.substr(0, 20);
          // Only a failed clean-up at the very end leaves the old backup behind.
          EXPECT_LE(temporary, bak == text ? 1 : 0);
        } else {
          EXPECT_EQ(temporary, 0);
        }
      } else if (Exists(m, name)) {
        EXPECT_TRUE(SameBytes(m.ReadFile(name), text));
        if (!ownBackup) {
          EXPECT_EQ(m.ReadFile("X.BAK"), "old backup");
        }
        EXPECT_EQ(temporary, 0);
      } else {
        // The old file was deleted and the new one kept its temporary name:
        // the only copy of the text stays.
        EXPECT_TRUE(ownBackup);
        EXPECT_EQ(temporary, 1);
      }
      TextBuffer* b = CurrentBuffer();
      GoToEnd(b);
      EXPECT_EQ(HeldLines(b), edited);
    }
    // Faults in the reads and writes of the text, and before the creation.
    EXPECT_GT(failures[kSaveShortWrite], 3);
    EXPECT_GT(failures[kSaveCannotCreate], 0);
  }
}

TEST(WriteBuffer, ABlockWrittenOverTheFileBeingRead) {
  EditorTestMachine m;
  const std::string text = Numbered(300, "\r\n");
  m.WriteFile("X.TXT", text);
  TextBuffer* b = FindOrCreateBuffer("X.TXT", true);
  SetCurrentBuffer(b);
  for (int i = 0; i < 10; ++i) LineDown(b);
  const auto block = [](FileOutput& out) { return out.Put("block", 5); };
  ASSERT_EQ(ReplaceFile("X.TXT", block), kSaveWritten);
  EXPECT_TRUE(SameBytes(m.ReadFile("X.TXT"), "block"));
  EXPECT_TRUE(SameBytes(m.ReadFile("X.BAK"), text));
  // The buffer reads on through its handle, from the file now named X.BAK.
  GoToLineNumber(b, 100);
  EXPECT_EQ(testing::LineText(CurrentLine(b)), "L100");
  // A second block must not delete the backup the buffer still reads.
  ASSERT_EQ(ReplaceFile("X.TXT", block), kSaveWritten);
  EXPECT_TRUE(SameBytes(m.ReadFile("X.BAK"), text));
  ASSERT_EQ(WriteBuffer(false), kSaveWritten);
  EXPECT_TRUE(SameBytes(m.ReadFile("X.TXT"), text));
  EXPECT_TRUE(SameBytes(m.ReadFile("X.BAK"), "block"));
  GoToEnd(b);
  EXPECT_EQ(HeldLines(b), NumberedLines(300));
  EXPECT_EQ(TemporaryFiles(m.root()), 0);
}

// With the budget spent after 40 lines, each command ends where reading
// stops (no hang), and a save then writes the held lines and the unread rest
// byte for byte.
TEST(WriteBuffer, UnderASmallBudgetCommandsEndAndTheRestIsKept) {
  const std::string text = Numbered(1000, "\r\n", 30);
  struct Case {
    const char* what;
    void (*command)(TextBuffer* b, TextBuffer* other);
    int32_t line;  // where the cursor stands afterwards
  } cases[] = {
      {"bottom of file", [](TextBuffer*, TextBuffer*) { BottomOfText(); }, 40},
      {"find line past the end", [](TextBuffer*, TextBuffer*) { GoToSerialLine(5000); }, 40},
      {"select a buffer whose kept line was deleted",
       [](TextBuffer* b, TextBuffer* other) {
         GoToLineNumber(b, 30);
         KeepCursorInBuffer();
         SelectBuffer(other, false);
         GoToLineNumber(b, 30);
         DeleteCurrentLine(b);
         GoToFirstLine(b);
         SelectBuffer(b, false);
       },
       30},
  };
  for (const Case& c : cases) {
    EditorTestMachine m;
    m.WriteFile("X.TXT", text);
    TextBuffer* other = BufferWithLines("%O", {"o"});
    TextBuffer* b = FindOrCreateBuffer("X.TXT", true);
    SetCurrentBuffer(b);
    for (int i = 1; i < 40; ++i) LineDown(b);
    FreezeReading();
    GoToFirstLine(b);
    c.command(b, other);
    EXPECT_EQ(CurrentBuffer(), b) << c.what;
    EXPECT_EQ(LineNumber(b), c.line) << c.what;
    const Lines held = HeldLines(b);
    ASSERT_EQ(WriteBuffer(false), kSaveWritten) << c.what;
    std::string expected;
    for (const std::string& line : held) expected += line + "\r\n";
    expected += text.substr(Numbered(40, "\r\n", 30).size());
    EXPECT_TRUE(SameBytes(m.ReadFile("X.TXT"), expected)) << c.what;
  }
}

TEST(ReadFileLines, PiecesBecomeLines) {
  const std::string x1023(1023, 'x');
  const std::string y300(300, 'y');
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // none: the file does not exist
    Lines lines;
  } cases[] = {
      {"a pair across the 1024-byte boundary", x1023 + "\r\nb\r\n", {x1023, "b"}},
      {"LF alone", "a\nb\n\nc", {"a", "b", "", "c"}},
      {"CR alone and CR CR LF", "a\rb\r\r\nc", {"a", "b", "", "c"}},
      {"300 characters", y300 + "\r\n", {y300}},
      {"Ctrl-Z is a character", "a\x1A" "b", {"a\x1A" "b"}},
      {"an empty file", "", {}},
      {"a missing name", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    EditorTestMachine m;
    if (c.bytes) m.WriteFile("IN.TXT", *c.bytes);
    Lines got;
    const auto result =
        ReadFileLines("IN.TXT", [&got](const char* chars, int32_t n) { got.emplace_back(chars, size_t(n)); });
    EXPECT_EQ(result, ReadLinesResult::kRead) << c.what;
    EXPECT_EQ(got, c.lines) << c.what;
    EXPECT_TRUE(Exists(m, "IN.TXT")) << c.what;  // a missing name is created empty
  }
  EditorTestMachine m;
  EXPECT_EQ(ReadFileLines("NODIR\\IN.TXT", [](const char*, int32_t) {}), ReadLinesResult::kCannotOpen);
}

}  // namespace
}  // namespace hub::typist
