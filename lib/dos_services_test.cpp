/*
 * Exercises the DOS services against an emulated machine: each test prepares files, registers,
 * vectors or keys, calls the library, and compares result bytes, console text, host files and
 * machine memory. DOS blocks serve as transfer buffers because the file routines take far pointers
 * into machine memory. Calls that end the program run inside EXPECT_ENDS_THEN, which is given the
 * expected exit code and a check to make afterwards. The machine's date, vectors and standard
 * output, and the selected module build, are shared state, so a test that changes one of them puts
 * it back for the tests that follow.
 */
#include "lib/dos_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "lib/exits.h"
#include "lib/testing/core_rig.h"
#include "platform/dos/dos_diskette.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_state.h"
#include "platform/input/bios_keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/video/machine_video.h"

namespace hub::lib {
namespace {

using testing::LargestFreeBlock;
using testing::Machine;
using testing::TakeConsole;

// Takes the registers by value and returns them as DOS left them, so a caller's set can be reused
// for the next call unless it assigns the result back.
pc::Regs Dos(pc::Regs r) {
  pc::dos::Dos(r);
  return r;
}

// A DOS block for the duration of one test.
class DosBlock {
 public:
  // Function 48h takes the size in paragraphs in BX and returns the segment in AX; the carry flag
  // would mean that AX holds an error code instead.
  explicit DosBlock(uint16_t paragraphs) {
    pc::Regs r;
    r.ax = 0x4800;
    r.bx = paragraphs;
    r = Dos(r);
    EXPECT_FALSE(r.carry());
    seg_ = r.ax;
  }
  // Function 49h frees the block whose segment is in ES. A block must therefore outlive every
  // vector or buffer pointer that a test has aimed into it.
  ~DosBlock() {
    pc::Regs r;
    r.ax = 0x4900;
    r.es = seg_;
    Dos(r);
  }
  FarPtr ptr(uint16_t off = 0) const { return FarPtr(seg_, off); }

 private:
  uint16_t seg_ = 0;
};

// Function 2Bh takes the year in CX, the month in DH and the day in DL, and answers AL = 0 when it
// accepts the date. The ASSERT leaves this helper alone; the calling test goes on.
void SetDate(uint16_t year, uint8_t month, uint8_t day) {
  pc::Regs r;
  r.ax = 0x2B00;
  r.cx = year;
  r.dx = uint16_t(month << 8 | day);
  ASSERT_EQ(Dos(r).al(), 0) << year << "-" << int(month) << "-" << int(day);
}

std::string HostFile(const std::string& rel) { return Machine().ReadFile(rel); }
bool HostExists(const std::string& rel) { return std::filesystem::exists(Machine().HostPath(rel)); }

// A record opened on a new file with the given contents.
FileRecord OpenWith(const std::string& rel, const std::string& content, uint8_t mode = 2) {
  // The file is written on the host side and then opened through its DOS name, so the relative
  // path must lie directly under drive C:. Mode 2 opens for reading and writing, mode 0 for
  // reading.
  Machine().WriteFile(rel, content);
  FileRecord f;
  OpenFile(f, "C:\\" + rel, mode);
  EXPECT_EQ(f.result, 0) << rel;
  return f;
}

TEST(DosErrorCodes, ClampKeepsCodesBelow20AndFoldsTheRestInto19) {
  struct Case {
    // The uint16_t input matters: 0x50 and 0xFFFF lie beyond the table, and FFFFh would not even
    // fit the result byte without the clamp.
    uint16_t code;
    uint8_t clamped;
  } cases[] = {{0, 0}, {1, 1}, {18, 18}, {19, 19}, {20, 19}, {25, 19}, {0x50, 19}, {0xFFFF, 19}};
  for (const Case& c : cases) EXPECT_EQ(ClampDOSCode(c.code), c.clamped) << c.code;
}

// One expected line of ShowDOSError. The extended value plays a part for code 19 alone, where its
// own number replaces 19 in the line: 0x15 is printed as 21.
struct ErrorLineCase {
  uint8_t code;
  uint16_t extended;  // DOS's extended error at the time (for code 19)
  const char* line;   // between the leading and trailing CR LF
};

TEST(ShowDOSError, ErrorLinesOfTheTextTablesInTheirFields) {
  const ErrorLineCase cases[] = {
      {1, 0, "MSDOS Error #  1 Invalid Function"},
      {2, 0, "MSDOS Error #  2 File Not Found"},
      {10, 0, "MSDOS Error # 10 Bad Environment"},
      {13, 0, "MSDOS Error # 13 Bad Data"},
      {14, 0, "MSDOS Error # 14 Disk Is Full"},
      {15, 0, "MSDOS Error # 15 Bad Drive Specified"},
      {18, 0, "MSDOS Error # 18 No More Files"},
      {20, 0, "MSDOS Error # 20 ***Unknown Error***"},
      {128, 0, "MSDOS Error #128 ***Unknown Error***"},
      {129, 0, "MSDOS Error #129 Warning(s) issued"},
      {130, 0, "MSDOS Error #130 Error Msg(s) issued"},
      {131, 0, "MSDOS Error #131 ***Fatal Error***"},
      {132, 0, "MSDOS Error #132 ***Unknown Error***"},
      {200, 0, "MSDOS Error #200 ***Unknown Error***"},
      {255, 0, "MSDOS Error #255 ***Unknown Error***"},
      // Code 19 shows DOS's extended error, its number and its critical-error text.
      {19, 0x13, "MSDOS Error # 19 Disk write-protected"},
      {19, 0x15, "MSDOS Error # 21 Drive Not Ready"},
      {19, 0x18, "MSDOS Error # 24 Bad Request Structur"},
      {19, 0x1F, "MSDOS Error # 31 General Failure"},
      {19, 0x24, "MSDOS Error # 36 Sharing Buffer Excee"},
      {19, 0x05, "MSDOS Error #  5 Unknown. Refer to la"},
      {19, 0x25, "MSDOS Error # 37 Unknown. Refer to la"},
  };
  for (const ErrorLineCase& c : cases) {
    pc::dos::SetExtendedErrorFor(c.extended);
    // Empties the console capture, so that the comparison below sees the output of this one call.
    TakeConsole();
    ShowDOSError(c.code);
    EXPECT_EQ(TakeConsole(), std::string("\r\n") + c.line + "\r\n") << int(c.code) << " ext " << c.extended;
  }
  ShowDOSError(0);
  EXPECT_EQ(TakeConsole(), "");
}

TEST(ShowDOSError, EveryTextFitsItsField) {
  // DOS texts 1..18 are at most 20 characters; extended texts are cut to 21.
  for (unsigned code = 1; code <= 255; ++code) {
    // The text of 19 depends on DOS's extended error, which the second loop covers.
    if (code == 19) continue;
    TakeConsole();
    ShowDOSError(uint8_t(code));
    const std::string out = TakeConsole();
    // The part before the text is 18 characters: CR LF, the 13 of "MSDOS Error #" and a number
    // padded to three places. 123 stands in for any such number.
    const size_t text = std::string("\r\nMSDOS Error #123").size();
    // Must hold before the lines below: a shorter output would wrap the unsigned subtraction and
    // put out[text] past the end.
    ASSERT_GE(out.size(), text + 2) << code;
    EXPECT_LE(out.size() - text - 2, 20u) << code << ": " << out;
    EXPECT_EQ(out[text], ' ') << code;
  }
  // 13h to 24h are 19 to 36, the range that has critical-error texts. The longest line allowed is
  // 18 + 21 + 2 = 41 characters.
  for (uint16_t ext = 0x13; ext <= 0x24; ++ext) {
    pc::dos::SetExtendedErrorFor(ext);
    TakeConsole();
    ShowDOSError(19);
    const std::string out = TakeConsole();
    EXPECT_LE(out.size(), std::string("\r\nMSDOS Error #123").size() + 21 + 2) << ext << ": " << out;
  }
}

TEST(ShowDOSError, VidsetupBuildNeverAsksForTheExtendedError) {
  // With this value set, the current build would print number 21 and " Drive Not Ready", so the
  // expected 19 with the unknown text shows that DOS was not asked.
  pc::dos::SetExtendedErrorFor(0x15);
  SelectDosServicesBuild(DosServicesBuild::Vidsetup);
  TakeConsole();
  ShowDOSError(19);
  ShowDOSError(2);
  // The build is a module-wide setting, so it goes back before the check; later tests expect the
  // current build's texts.
  SelectDosServicesBuild(DosServicesBuild::Current);
  EXPECT_EQ(TakeConsole(), "\r\nMSDOS Error # 19 ***Unknown Error***\r\n\r\nMSDOS Error #  2 File Not Found\r\n");
}

TEST(ExitOnError, ZeroReturnsAndAnyOtherCodeShowsItsLineAndEndsWithIt) {
  TakeConsole();
  ExitOnError(0);
  EXPECT_EQ(TakeConsole(), "");
  EXPECT_ENDS_THEN(ExitOnError(2), 2, EXPECT_EQ(TakeConsole(), "\r\nMSDOS Error #  2 File Not Found\r\n"));
  // 131 lies outside the DOS table and gets its text from ExitCodeText, while the exit code stays
  // the unchanged number.
  EXPECT_ENDS_THEN(ExitOnError(131), 131, EXPECT_EQ(TakeConsole(), "\r\nMSDOS Error #131 ***Fatal Error***\r\n"));
}

TEST(SystemDate, AYearBefore1985EndsTheProgramWithCode10) {
  // The machine's date is read first so that it can be restored at the end of the test.
  DateRecord today;
  TimeRecord now;
  GetDateTime(today, now);
  SetDate(1984, 12, 31);
  TakeConsole();
  // The three warning lines come from InitDOSServices and the fourth from its ExitOnError(10),
  // which shows code 10 with the text of the DOS table.
  EXPECT_EQ(testing::RunProbe("INIT"), 10);
  EXPECT_EQ(TakeConsole(),
            "Drelm software is dependent on correct System Date and Time.\r\n"
            "Your System Date's year is less than 1985. This cannot be right.\r\n"
            "Please use DOS commands, DATE and TIME. (Or check your system battery).\r\n"
            "\r\nMSDOS Error # 10 Bad Environment\r\n");
  // The first accepted date: the check is year < 1985, so 1985 itself passes without any output.
  SetDate(1985, 1, 1);
  EXPECT_EQ(testing::RunProbe("INIT"), 0);
  EXPECT_EQ(TakeConsole(), "");
  SetDate(today.year, uint8_t(today.month), uint8_t(today.day));
}

TEST(GetDateTime, ReadsDosDateAndTime) {
  DateRecord today;
  TimeRecord now;
  GetDateTime(today, now);
  SetDate(1991, 10, 30);
  // Function 2Dh takes the hour in CH, the minute in CL, the second in DH and the hundredths in
  // DL, so 0D2Ah means hour 13 and minute 42.
  pc::Regs t;
  t.ax = 0x2D00;
  t.cx = 0x0D2A;  // 13:42
  t.dx = 0x0700;  // 07.00
  Dos(t);
  DateRecord d;
  TimeRecord tm;
  GetDateTime(d, tm);
  // The date is put back before the checks, which work on the copies in d and tm.
  SetDate(today.year, uint8_t(today.month), uint8_t(today.day));
  EXPECT_EQ(d.day, 30);
  EXPECT_EQ(d.month, 10);
  EXPECT_EQ(d.year, 1991);
  EXPECT_EQ(d.dayOfWeek, 3);  // a Wednesday
  EXPECT_EQ(tm.hour, 13);
  EXPECT_EQ(tm.minute, 42);
  EXPECT_EQ(tm.second, 7);
}

// The refused names fail for different reasons: "C:" and "x:" have nothing after the prefix,
// "AB:C" and ":AB" have the colon somewhere other than the second place, and the rest contain a
// character outside the list, such as a blank, a wildcard or a forward slash.
TEST(ValidFileNameChars, AllowedCharactersAndTheDrivePrefix) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"NAME.TXT", true},          {"C:\\DIR\\SUB\\NAME.EXT", true}, {"c:name", true},
      {"!#$%&-.@\\_", true},       {"a1Z9", true},                   {"", false},
      {"C:", false},               {"x:", false},                    {"A B.TXT", false},
      {"DIR/NAME", false},         {"*.*", false},                   {"NAME?.TXT", false},
      {"AB:C", false},             {":AB", false},                   {"A,B", false},
      {"A+B", false},              {"A=B", false},                   {"\x80NAME", false},
      {"NAME\xE9", false},         {"TAB\tNAME", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidFileNameChars(c.name), c.valid) << '"' << c.name << '"';
  // The name ends at its first NUL.
  EXPECT_TRUE(ValidFileNameChars(std::string_view("OK\0 bad", 7)));
  // Cut at the NUL, this is "C:" alone, which has no name after its prefix.
  EXPECT_FALSE(ValidFileNameChars(std::string_view("C:\0NAME", 7)));
}

TEST(CreateFile, InvalidNamesGiveResult13WithoutTouchingTheDisk) {
  for (const char* name : {"C:", "A B.TXT", "C:\\*.TXT"}) {
    FileRecord f;
    // A value DOS did not hand out: if it is still there after the call, the refused name left the
    // handle alone.
    f.handle = 77;
    CreateFile(f, name);
    EXPECT_EQ(f.result, 13) << name;
    EXPECT_EQ(f.handle, 77) << name;
  }
  EXPECT_FALSE(HostExists("A B.TXT"));
  // CreateFile makes the file but not its directory, so SUB has to exist beforehand.
  std::filesystem::create_directory(Machine().HostPath("SUB"));
  FileRecord f;
  // Left-over values in atEnd and bufferedIO show that a successful create resets both.
  f.atEnd = 1;
  f.bufferedIO = 9;
  CreateFile(f, "C:\\SUB\\NEW.EXT");
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.atEnd, 0);
  EXPECT_EQ(f.bufferedIO, 0);
  // Handles 0 to 4 are the standard ones DOS opens for a program, so a newly created file gets a
  // higher number.
  EXPECT_GT(f.handle, 4);
  EXPECT_STREQ(f.name, "C:\\SUB\\NEW.EXT");
  CloseFile(f);
  EXPECT_EQ(f.result, 0);
  EXPECT_TRUE(HostExists("SUB/NEW.EXT"));
}

// DOS's create call truncates a file that already exists, and CreateFile gives no warning of it;
// opening is the way to keep the contents.
TEST(CreateFile, EmptiesAnExistingFile) {
  Machine().WriteFile("OLD.TXT", "old contents");
  FileRecord f;
  CreateFile(f, "C:\\OLD.TXT");
  ASSERT_EQ(f.result, 0);
  CloseFile(f);
  EXPECT_EQ(HostFile("OLD.TXT"), "");
}

TEST(OpenFile, NameIsCutTo67CharactersAndZeroFilled) {
  // The drive takes 3 characters and the six directories 9 each, 57 together; the 12 of the file
  // name carry the path past the 67 that the field holds.
  const std::string dir = "C:\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') + "\\" + std::string(8, 'F') + "\\" +
                          std::string(8, 'G') + "\\" + std::string(8, 'H') + "\\" + std::string(8, 'I') + "\\";
  const std::string name = dir + "LONGNAME.TXT";  // 75 characters
  std::filesystem::create_directories(Machine().HostPath("DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH/IIIIIIII"));
  Machine().WriteFile("DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH/IIIIIIII/LONGNAME.TXT", "x");
  FileRecord f;
  // The filler would show through in any byte that the open failed to overwrite.
  std::memset(f.name, 'z', sizeof f.name);
  OpenFile(f, name, 0);
  ASSERT_EQ(f.result, 0);
  // The field is full here and has no closing NUL, so the string is built with an explicit length.
  EXPECT_EQ(std::string(f.name, sizeof f.name), name.substr(0, 67));
  CloseFile(f);
  FileRecord g;
  std::memset(g.name, 'z', sizeof g.name);
  Machine().WriteFile("SHORT.TXT", "x");
  OpenFile(g, "C:\\SHORT.TXT", 0);
  EXPECT_EQ(std::string(g.name, sizeof g.name), "C:\\SHORT.TXT" + std::string(67 - 12, '\0'));
  CloseFile(g);
}

TEST(OpenFile, FailureSetsTheResultAndKeepsTheOtherFields) {
  FileRecord f;
  // Handle, atEnd and name get recognisable values, and the same record goes through all three
  // failures, so a field changed by any of them would be noticed.
  f.handle = 9;
  f.atEnd = 1;
  std::strcpy(f.name, "KEPT");
  struct Case {
    const char* name;
    uint8_t mode;
    uint8_t result;
  } cases[] = {{"C:\\NONE.TXT", 0, 2}, {"C:\\NODIR\\X.TXT", 0, 3}, {"C:\\SHORT.TXT", 5, 12}};
  Machine().WriteFile("SHORT.TXT", "x");
  for (const Case& c : cases) {
    OpenFile(f, c.name, c.mode);
    EXPECT_EQ(f.result, c.result) << c.name;
    EXPECT_EQ(f.handle, 9);
    EXPECT_EQ(f.atEnd, 1);
    EXPECT_STREQ(f.name, "KEPT");
  }
}

TEST(ConsoleRecord, ExactlyConOrConIsStandardOutputWithoutADosCall) {
  for (const char* name : {"CON", "con"}) {
    // Opening and creating must both take the shortcut, since each function makes the name test
    // for itself.
    for (bool create : {false, true}) {
      FileRecord f;
      f.result = 5;
      f.atEnd = 1;
      f.bufferedIO = 3;
      std::memset(f.name, 'z', sizeof f.name);
      if (create) {
        CreateFile(f, name);
      } else {
        OpenFile(f, name, 0);
      }
      EXPECT_EQ(f.result, 0);
      EXPECT_EQ(f.atEnd, 0);
      EXPECT_EQ(f.handle, 1);
      EXPECT_EQ(f.bufferedIO, 0);
      // The 6 characters of "stdout" and 61 NULs make up the whole 67-byte field, so none of the
      // filler survives.
      EXPECT_EQ(std::string(f.name, sizeof f.name), "stdout" + std::string(61, '\0'));
    }
  }
  // Other spellings are names DOS opens (the CON device here), not the console record.
  for (const char* name : {"Con", "CON.TXT", "C:\\CON"}) {
    FileRecord f;
    OpenFile(f, name, 1);
    EXPECT_EQ(f.result, 0) << name;
    EXPECT_NE(f.handle, 1) << name;
    EXPECT_STREQ(f.name, name);
    CloseFile(f);
  }
}

TEST(ConsoleRecord, CloseLeavesStandardOutputOpen) {
  FileRecord f;
  OpenFile(f, "CON", 1);
  // Closing changes nothing but the result, so the record keeps handle 1 and the write below still
  // reaches the console.
  CloseFile(f);
  EXPECT_EQ(f.result, 0);
  DosBlock buf(1);
  pc::PokeString(buf.ptr(), "still here");
  TakeConsole();
  EXPECT_EQ(WriteFile(f, buf.ptr(), 10), 10);
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(TakeConsole(), "still here");
}

TEST(ReadFile, ShortReadSetsAtEndAndErrorsLeaveItAlone) {
  FileRecord f = OpenWith("DATA.BIN", std::string(140, 'a'));
  // 8 paragraphs are 128 bytes, enough for the largest request of 100.
  DosBlock buf(8);
  uint32_t pos = 0;
  // The argument types choose the word counts: here a one-word position and a two-word new
  // position. Starting at 100 in a 140-byte file leaves 40 bytes to read.
  SeekFile(f, uint16_t(100), 0, pos);
  EXPECT_EQ(ReadFile(f, buf.ptr(), 100), 40);
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.atEnd, 1);
  // At the end of the file DOS returns 0 bytes and no error, which still counts as a short read.
  EXPECT_EQ(ReadFile(f, buf.ptr(), 100), 0);
  EXPECT_EQ(f.atEnd, 1);
  SeekFile(f, uint16_t(0), 0, pos);
  // A read that is filled completely clears atEnd again, so the flag describes the last successful
  // read and not the file.
  EXPECT_EQ(ReadFile(f, buf.ptr(), 10), 10);
  EXPECT_EQ(f.atEnd, 0);
  CloseFile(f);
  // A closed handle: result 6, no bytes, atEnd as it was.
  f.atEnd = 1;
  EXPECT_EQ(ReadFile(f, buf.ptr(), 10), 0);
  EXPECT_EQ(f.result, 6);
  EXPECT_EQ(f.atEnd, 1);
}

TEST(ReadFile, ReadsIntoTheGivenBuffer) {
  FileRecord f = OpenWith("TEXT.TXT", "HELLO WORLD");
  DosBlock buf(1);
  // The offset of 3 checks that the bytes land at the pointer itself and not at the start of its
  // segment.
  EXPECT_EQ(ReadFile(f, buf.ptr(3), 5), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pc::RealAt(buf.ptr(3), 5)), 5), "HELLO");
  CloseFile(f);
}

TEST(WriteFile, WritesTheBufferAndAShortWriteIsResult14) {
  // 1000h paragraphs are 64 KB; the first 32 KB are filled, as much as the largest write below
  // sends.
  DosBlock buf(0x1000);
  std::memset(pc::RealAt(buf.ptr(), 0x8000), 'w', 0x8000);
  FileRecord f;
  CreateFile(f, "C:\\OUT.BIN");
  EXPECT_EQ(WriteFile(f, buf.ptr(), 300), 300);
  EXPECT_EQ(f.result, 0);
  CloseFile(f);
  EXPECT_EQ(HostFile("OUT.BIN"), std::string(300, 'w'));
  // A full diskette takes fewer bytes than asked.
  const std::string disk = Machine().root() + "/../diskA";
  std::filesystem::create_directories(disk);
  // A 360 KB diskette has 368640 bytes in all, so at most 13640 are left beside the filler, fewer
  // than the 32768 that the write asks for.
  std::ofstream(disk + "/FILLER.BIN", std::ios::binary) << std::string(355000, 'f');
  std::string error;
  ASSERT_TRUE(pc::dos::InsertDiskette('A', disk, 360, false, &error)) << error;
  FileRecord d;
  CreateFile(d, "A:\\MORE.BIN");
  ASSERT_EQ(d.result, 0);
  const uint16_t written = WriteFile(d, buf.ptr(), 0x8000);
  // The exact number depends on the space DOS has left, so the test asks for a short count and
  // result 14 instead of a fixed size.
  EXPECT_LT(written, 0x8000);
  EXPECT_EQ(d.result, 14);
  CloseFile(d);
  pc::dos::EjectDiskette('A');
  // A handle open for reading only: the DOS error.
  FileRecord r = OpenWith("RO.TXT", "x", 0);
  EXPECT_EQ(WriteFile(r, buf.ptr(), 1), 0);
  EXPECT_EQ(r.result, 5);
  CloseFile(r);
}

TEST(OrExitForms, EndWithTheErrorLineAndTheCode) {
  DosBlock buf(1);
  // Opened for reading only, so that the write further down is refused with code 5.
  FileRecord f = OpenWith("SMALL.TXT", "abc", 0);
  ReadFileOrExit(f, buf.ptr(), 10);  // a short read is no error
  EXPECT_EQ(f.atEnd, 1);
  EXPECT_EQ(f.result, 0);
  EXPECT_ENDS_THEN(WriteFileOrExit(f, buf.ptr(), 3), 5, EXPECT_EQ(TakeConsole(), "\r\nMSDOS Error #  5 Access Denied\r\n"));
  CloseFile(f);
  // The handle is closed by now, so the read fails with 6 and ends the program, unlike the short
  // read above, which came back.
  f.atEnd = 0;
  EXPECT_ENDS_THEN(ReadFileOrExit(f, buf.ptr(), 3), 6, EXPECT_EQ(TakeConsole(), "\r\nMSDOS Error #  6 Invalid Handle\r\n"));
}

// A 70000-byte file opened for SeekFile.
class SeekFileTest : public ::testing::Test {
 protected:
  // 70000 is more than one word can hold, so the end of this file tells one-word and two-word new
  // positions apart. Seeking needs no write access, hence mode 0.
  void SetUp() override { f_ = OpenWith("BIG.BIN", std::string(70000, 'b'), 0); }
  void TearDown() override { CloseFile(f_); }
  FileRecord f_;
};

TEST_F(SeekFileTest, OneAndTwoWordPositions) {
  uint32_t pos = 0;
  SeekFile(f_, uint32_t(0), 2, pos);
  EXPECT_EQ(pos, 70000u);  // two words reach beyond 65535
  // The constant takes two words, 69995 being above 65535, so SeekFileWords passes it to DOS
  // without extending it.
  SeekFile(f_, uint32_t(70000 - 5), 0, pos);
  EXPECT_EQ(pos, 69995u);
  SeekFile(f_, uint16_t(0xFFF6), 0, pos);
  EXPECT_EQ(pos, 65526u);  // from the start a word is unsigned
  SeekFile(f_, uint16_t(0xFFF6), 2, pos);
  EXPECT_EQ(pos, 69990u);  // from the end it is signed: -10
  // Moves to a known place for the two relative seeks that follow: 100 - 5 = 95, then 95 + 20 =
  // 115.
  SeekFile(f_, uint16_t(100), 0, pos);
  SeekFile(f_, uint16_t(0xFFFB), 1, pos);
  EXPECT_EQ(pos, 95u);  // -5 from the current position
  SeekFile(f_, uint16_t(20), 1, pos);
  EXPECT_EQ(pos, 115u);
  uint16_t word = 0;
  SeekFile(f_, uint32_t(65535), 0, word);
  EXPECT_EQ(word, 65535);  // one word holds up to 65535
  EXPECT_EQ(f_.result, 0);
}

TEST_F(SeekFileTest, OneWordNewPositionBeyond65535EndsWith13) {
  uint16_t word = 0;
  // Offset 0 from the end reaches 70000, whose high word is 1. DOS has already moved the file when
  // the message appears.
  EXPECT_ENDS_THEN(SeekFile(f_, uint16_t(0), 2, word), 13,
                   EXPECT_EQ(TakeConsole(),
                             "\r\nERROR: SeekFile called with CARDINAL Position Variable and\r\n"
                             "       SeekFile moved to Position larger than 65535. \r\n"));
}

TEST_F(SeekFileTest, FailureKeepsTheNewPosition) {
  uint32_t pos = 1234;
  // In mode 1 FFFFh is -1, and the file has just been opened at position 0, so DOS refuses the
  // move with code 1.
  SeekFile(f_, uint16_t(0xFFFF), 1, pos);  // before the start
  EXPECT_EQ(f_.result, 1);
  EXPECT_EQ(pos, 1234u);
  // A copy takes the handle that is not open, so f_ keeps its own and TearDown can close it.
  FileRecord closed = f_;
  closed.handle = 19;
  SeekFile(closed, uint16_t(0), 0, pos);
  EXPECT_EQ(closed.result, 6);
  EXPECT_EQ(pos, 1234u);
}

TEST_F(SeekFileTest, ABufferedRecordEndsWith1) {
  f_.bufferedIO = 1;
  uint32_t pos = 0;
  // Two lines are expected: the SeekFile message with the record's name, then the error line that
  // ExitOnError(1) adds.
  EXPECT_ENDS_THEN(SeekFile(f_, uint16_t(0), 0, pos), 1,
                   EXPECT_EQ(TakeConsole(),
                             "\r\nERROR: SeekFile called directly for a BufferedIO file.\r\n File: C:\\BIG.BIN\r\n"
                             "\r\nMSDOS Error #  1 Invalid Function\r\n"));
  f_.bufferedIO = 0;
}

TEST_F(SeekFileTest, VidsetupBuildMessagesBeginWithError) {
  SelectDosServicesBuild(DosServicesBuild::Vidsetup);
  uint16_t word = 0;
  EXPECT_ENDS_THEN(SeekFile(f_, uint16_t(0), 2, word), 13,
                   EXPECT_EQ(TakeConsole(),
                             "\r\nError: SeekFile called with CARDINAL Position Variable and\r\n"
                             "       SeekFile moved to Position larger than 65535. \r\n"));
  f_.bufferedIO = 1;
  // 58 characters cover the first line: CR LF, the 7 of "Error: ", the 47 of the sentence and CR
  // LF. The file name and the error line after it are left out.
  EXPECT_ENDS_THEN(SeekFile(f_, uint16_t(0), 0, word), 1,
                   EXPECT_EQ(TakeConsole().substr(0, 58), "\r\nError: SeekFile called directly for a BufferedIO file.\r\n"));
  f_.bufferedIO = 0;
  // Back to the current build, or the next tests would see the other prefix and error texts.
  SelectDosServicesBuild(DosServicesBuild::Current);
}

TEST(DeleteAndRename, ResultsOfTheDosCalls) {
  Machine().WriteFile("GONE.TXT", "x");
  FileRecord f;
  // DeleteFile takes the record for its result alone; the unchanged 42 shows that no handle is
  // opened or stored.
  f.handle = 42;
  DeleteFile("C:\\GONE.TXT", f);
  EXPECT_EQ(f.result, 0);
  EXPECT_EQ(f.handle, 42);
  EXPECT_FALSE(HostExists("GONE.TXT"));
  DeleteFile("C:\\GONE.TXT", f);
  EXPECT_EQ(f.result, 2);

  Machine().WriteFile("OLD.TXT", "data");
  // A value that none of the calls is expected to give, so the 0 below must have been written by
  // RenameFile.
  uint8_t result = 99;
  RenameFile("C:\\OLD.TXT", "C:\\NEW.TXT", result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(HostFile("NEW.TXT"), "data");
  RenameFile("C:\\NEW.TXT", "C:\\BAD NAME.TXT", result);
  EXPECT_EQ(result, 13);
  // The question mark is refused by the character check before DOS could treat it as a wildcard,
  // and NEW.TXT keeps its name.
  RenameFile("C:\\NE?.TXT", "C:\\X.TXT", result);
  EXPECT_EQ(result, 13);
  EXPECT_TRUE(HostExists("NEW.TXT"));
  // Both names are well formed here, so the 2 comes from DOS and not from the name check.
  RenameFile("C:\\MISSING.TXT", "C:\\X.TXT", result);
  EXPECT_EQ(result, 2);
}

TEST(FileDateTime, PackedWithDosRulesAndReadBack) {
  struct Case {
    FileDateTime set;
    FileDateTime got;
  } cases[] = {
      {{1980, 1, 1, 0, 0, 0}, {1980, 1, 1, 0, 0, 0}},
      {{1991, 10, 30, 23, 59, 59}, {1991, 10, 30, 23, 59, 58}},  // two-second units
      {{2107, 12, 31, 12, 30, 2}, {2107, 12, 31, 12, 30, 2}},
      {{1979, 6, 15, 25, 61, 60}, {1980, 6, 15, 1, 1, 0}},  // year before 1980, hour, minute, second wrap
      {{1995, 12, 33, 8, 0, 0}, {1995, 12, 1, 8, 0, 0}},    // the day's low five bits
  };
  FileRecord f = OpenWith("STAMP.TXT", "x");
  for (const Case& c : cases) {
    SetFileDateTime(f, c.set);
    EXPECT_EQ(f.result, 0);
    // Starts from zeros, so a field that the read left out would not pass by way of its default of
    // 1980 or 1.
    FileDateTime got{0, 0, 0, 0, 0, 0};
    GetFileDateTime(f, got);
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(got.year, c.got.year) << c.set.year;
    EXPECT_EQ(got.month, c.got.month) << c.set.year;
    EXPECT_EQ(got.day, c.got.day) << c.set.year;
    EXPECT_EQ(got.hour, c.got.hour) << c.set.year;
    EXPECT_EQ(got.minute, c.got.minute) << c.set.year;
    EXPECT_EQ(got.second, c.got.second) << c.set.year;
  }
  CloseFile(f);
  // The handle is closed, so DOS answers 6 and the stamp must keep what the caller had in it.
  FileDateTime kept{1999, 9, 9, 9, 9, 8};
  GetFileDateTime(f, kept);
  EXPECT_EQ(f.result, 6);
  EXPECT_EQ(kept.year, 1999);
}

TEST(DosMemory, AllocateRoundsUpToParagraphsAndReportsFailures) {
  uint8_t status = 99;
  // 17 bytes need (17 + 15) / 16 = 2 paragraphs.
  const FarPtr block = AllocateDOSMemory(17, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(block.off, 0);
  // DOS keeps a block's control paragraph just below it, with the size in paragraphs as the word
  // at offset 3.
  EXPECT_EQ(pc::Peek16(FarPtr(uint16_t(block.seg - 1), 3)), 2);  // the block's MCB: 2 paragraphs
  FreeDOSMemory(FarPtr(uint16_t(block.seg + 1), 0), status);
  EXPECT_EQ(status, 9);  // no block begins there
  FreeDOSMemory(block, status);
  EXPECT_EQ(status, 0);
  // One paragraph more than the largest free block: the size can be expressed, so DOS itself
  // refuses it with 8.
  const FarPtr none = AllocateDOSMemory(uint32_t(LargestFreeBlock() + 1) * 16, status);
  EXPECT_TRUE(IsNil(none));
  EXPECT_EQ(status, 8);
  // 100000h bytes are 10000h paragraphs, one more than a 16-bit request can carry, so
  // AllocateDOSMemory returns 8 without calling DOS.
  EXPECT_TRUE(IsNil(AllocateDOSMemory(0x100000, status)));  // beyond what a request can ask
  EXPECT_EQ(status, 8);
}

TEST(ExitProgram, ClaimsAllFreeMemoryBeforeItEnds) {
  // Free memory in two pieces: a hole between two blocks, and the rest above them.
  DosBlock keep1(0x100);
  // The optional lets the middle block be freed while its neighbours stay, which leaves an
  // 80h-paragraph hole that cannot merge with the memory above.
  std::optional<DosBlock> hole;
  hole.emplace(0x80);
  DosBlock keep2(0x100);
  hole.reset();
  // Above 8000h paragraphs, the first request in ExitProgram's loop succeeds at least once; the
  // remainder and the hole are then taken by their reported sizes.
  ASSERT_GT(LargestFreeBlock(), 0x8000);
  EXPECT_ENDS_THEN(ExitProgram(7), 7, EXPECT_EQ(LargestFreeBlock(), 0));
}

TEST(ExitProgram, WithNoFreeMemoryEndsAtOnce) {
  // Takes the one block that is left, so the loop in ExitProgram meets a largest size of 0 and
  // stops at its first request.
  DosBlock all(LargestFreeBlock());
  ASSERT_EQ(LargestFreeBlock(), 0);
  EXPECT_ENDS_THEN(ExitProgram(42), 42, EXPECT_EQ(TakeConsole(), ""));
}

TEST(ExitProgram, StopsTheCountdown) {
  const FarPtr before = pc::GetVector(0x1C);
  StartCountdown(100);
  // Makes sure the hook is really in place, or the later comparison with the old vector would
  // prove nothing.
  ASSERT_NE(pc::GetVector(0x1C), before);
  EXPECT_ENDS_THEN(ExitProgram(0), 0, EXPECT_EQ(pc::GetVector(0x1C), before));
  StopCountdown();
}

TEST(Console, CharactersGoToStandardOutputUpToTheFirstNul) {
  TakeConsole();
  WriteConsoleString(std::string_view("AB\0CD", 5));
  WriteConsoleChar('!');
  WriteConsoleString("\r\n");
  EXPECT_EQ(TakeConsole(), "AB!\r\n");
  // Standard output follows redirection.
  pc::Regs r;
  // Function 3Ch creates the file named at DS:DX, with CX = 0 for normal attributes, and returns
  // its handle in AX.
  r.ax = 0x3C00;
  r.cx = 0;
  pc::Scratch name(16);
  const FarPtr at = pc::Scratch::PutString(name, "C:\\REDIR.TXT");
  r.ds = at.seg;
  r.dx = at.off;
  r = Dos(r);
  ASSERT_FALSE(r.carry());
  const uint16_t file = r.ax;
  // Function 45h duplicates handle 1, so that the original standard output can be brought back
  // afterwards.
  pc::Regs dup;
  dup.ax = 0x4500;
  dup.bx = 1;
  dup = Dos(dup);
  // Function 46h makes the handle in CX refer to the same file as the one in BX: handle 1 now
  // leads to REDIR.TXT.
  pc::Regs force;
  force.ax = 0x4600;
  force.bx = file;
  force.cx = 1;
  Dos(force);
  WriteConsoleString("into the file");
  // Handle 1 is pointed back at the saved duplicate before any check runs, so a failure cannot
  // leave the console redirected.
  force.bx = dup.ax;
  Dos(force);
  // Both extra handles are closed, and the file's contents are read on the host side after that.
  for (uint16_t h : {file, dup.ax}) {
    pc::Regs c;
    c.ax = 0x3E00;
    c.bx = h;
    Dos(c);
  }
  EXPECT_EQ(HostFile("REDIR.TXT"), "into the file");
  EXPECT_EQ(TakeConsole(), "");
}

TEST(Keyboard, KeyReadyAndReadKeyNoWait) {
  // Keys left by an earlier test would make the first two checks fail.
  pc::input::FlushKeys();
  EXPECT_FALSE(KeyReady());
  EXPECT_EQ(ReadKeyNoWait(), 0xFF);
  ASSERT_TRUE(pc::input::PutKey(0x1E61, 0));  // 'a'
  // Asking whether a key waits does not take it, so the read on the next line still gets the
  // character.
  EXPECT_TRUE(KeyReady());
  EXPECT_EQ(ReadKeyNoWait(), 'a');
  EXPECT_EQ(ReadKeyNoWait(), 0xFF);
}

TEST(BreakCheckAndBeep, DosAndBiosCalls) {
  pc::Regs get;
  for (bool on : {true, false}) {
    SetBreakCheck(on);
    // Function 3300h reads the break flag back into DL. Dos works on a copy, so get can serve both
    // rounds.
    get.ax = 0x3300;
    EXPECT_EQ(Dos(get).dl(), on ? 1 : 0);
  }
  // The adapter's counter runs on across tests, so the check compares with its value before the
  // call.
  const uint32_t beeps = pc::video::MachineAdapter().beeps;
  Beep();
  EXPECT_EQ(pc::video::MachineAdapter().beeps, beeps + 1);
}

TEST(Mouse, DetectionAndReadings) {
  // A disabled mouse returns before the vector is looked at, even though the machine has a driver.
  EXPECT_FALSE(DetectMouse(true, false));
  uint16_t buttons = 7;
  MouseButtons(buttons);
  EXPECT_EQ(buttons, 0);  // no mouse: no buttons, no motion
  int16_t dx = 5, dy = 5;
  pc::input::MouseMotion(10, 20);
  MouseMotion(dx, dy);
  EXPECT_EQ(dx, 5);
  EXPECT_EQ(dy, 5);

  // Detection resets the driver, and the 10 and 20 moved while no mouse was present do not show up
  // below: dx goes from 5 to 15, not to 25.
  ASSERT_TRUE(DetectMouse(false, false));
  pc::input::MouseMotion(10, 20);
  MouseMotion(dx, dy);
  EXPECT_EQ(dx, 15);
  EXPECT_EQ(dy, 25);  // the mouse moved down: the pointer moves down
  pc::input::MouseButtons(0x01);
  MouseButtons(buttons);
  // Bit 0 of the driver's button word is the left button.
  EXPECT_EQ(buttons & 1, 1);
  pc::input::MouseButtons(0);
  MouseButtons(buttons);

  // Detecting again with reverseY changes the sign of the vertical motion; the horizontal part is
  // added as before.
  ASSERT_TRUE(DetectMouse(false, true));
  dx = dy = 0;
  pc::input::MouseMotion(-3, 4);
  MouseMotion(dx, dy);
  EXPECT_EQ(dx, -3);
  EXPECT_EQ(dy, -4);  // reversed

  // No driver: a null vector, or one that points at an IRET.
  const FarPtr driver = pc::GetVector(0x33);
  DosBlock iret(1);
  pc::Poke8(iret.ptr(), 0xCF);
  // The mouse was present until now, so the zero buttons also show that a failed detection clears
  // the earlier state.
  for (FarPtr v : {FarPtr(0, 0), iret.ptr()}) {
    pc::SetVector(0x33, v);
    EXPECT_FALSE(DetectMouse(false, false));
    buttons = 9;
    MouseButtons(buttons);
    EXPECT_EQ(buttons, 0);
  }
  // The vector has to leave the iret block before that block is freed at the end of the test.
  pc::SetVector(0x33, driver);
}

// An INT 1Ch handler that counts the ticks chained to it.
constexpr uint16_t kGateCountTick = pc::kGateLibTestBase + 0;
int gChainedTicks = 0;
void CountTick(pc::GateCall&) { ++gChainedTicks; }
HUB_GATE(kGateCountTick, CountTick)

class CountdownTest : public ::testing::Test {
 protected:
  // The counting handler must be in the vector before a test calls StartCountdown, which saves
  // whatever it finds there as the handler to chain to.
  void SetUp() override {
    original_ = pc::GetVector(0x1C);
    pc::WriteGate(counter_.ptr(), kGateCountTick);
    pc::SetVector(0x1C, counter_.ptr());
    gChainedTicks = 0;
  }
  // StopCountdown goes first because it writes the saved vector, which is the counter's; the
  // original follows and so has the last word. The counter_ block is freed after this, when
  // nothing points at it any more.
  void TearDown() override {
    StopCountdown();
    pc::SetVector(0x1C, original_);
  }
  // Raises the interrupt directly, so the tests do not depend on the machine's clock.
  static void Tick() {
    pc::Regs r;
    pc::Int(0x1C, r);
  }
  DosBlock counter_{1};
  FarPtr original_;
};

TEST_F(CountdownTest, TicksCountDownToZeroAndChainToThePreviousHandler) {
  StartCountdown(3);
  EXPECT_EQ(CountdownValue(), 3);
  // The second 0 is the tick after the countdown has run out: the word stays at 0 and does not
  // wrap to 65535.
  const uint16_t expected[] = {2, 1, 0, 0};
  for (uint16_t value : expected) {
    Tick();
    EXPECT_EQ(CountdownValue(), value);
  }
  // The tick at 0 was chained as well, so all four reached the previous handler.
  EXPECT_EQ(gChainedTicks, 4);
  StartCountdown(2);  // while hooked: only the count changes
  Tick();
  EXPECT_EQ(CountdownValue(), 1);
  EXPECT_EQ(gChainedTicks, 5);
}

TEST_F(CountdownTest, StopPutsTheVectorBackAndStartHooksAgain) {
  StartCountdown(5);
  EXPECT_NE(pc::GetVector(0x1C), counter_.ptr());
  StopCountdown();
  EXPECT_EQ(pc::GetVector(0x1C), counter_.ptr());
  EXPECT_EQ(CountdownValue(), 0);
  StopCountdown();  // not hooked: nothing changes
  EXPECT_EQ(pc::GetVector(0x1C), counter_.ptr());
  // The hook flag was cleared by the stop, so this start saves the vector and writes the gate
  // again.
  StartCountdown(2);
  EXPECT_NE(pc::GetVector(0x1C), counter_.ptr());
  Tick();
  Tick();
  EXPECT_EQ(CountdownValue(), 0);
  // Two ticks give two chained calls: the second hook chains to the counter and not to the earlier
  // gate, which would loop.
  EXPECT_EQ(gChainedTicks, 2);
  StopCountdown();
  EXPECT_EQ(pc::GetVector(0x1C), counter_.ptr());
}

TEST_F(CountdownTest, TheHookKeepsItsCountInMachineMemory) {
  // The tick may run in another program: the gate finds its count through its code segment.
  StartCountdown(4);
  const FarPtr gate = pc::GetVector(0x1C);
  // The gate bytes sit at offset 0 of the area, so the vector and the area's address are the same.
  EXPECT_EQ(gate, LibraryArea());
  EXPECT_EQ(pc::Peek16(gate + 4), 4);
  // Changing the word in machine memory changes what CountdownValue returns, so no second copy of
  // the count is kept in the library.
  pc::Poke16(gate + 4, 9);
  EXPECT_EQ(CountdownValue(), 9);
}

}  // namespace
}  // namespace hub::lib
