/*
 * Checks the compiler, the printer and the hubdata program against each other, mostly by turning
 * source into bytes and back and comparing results. Small helpers compile, print or collect a
 * refusal, and WithButton builds a minimal source with known line numbers, so messages can be
 * compared word for word. Tests that look inside an image follow its 16-bit offsets from the
 * header through screen, category and button to the text wanted. The edit and damage tests then
 * overwrite bytes found that way in a copy. The last test starts the built program and reads the
 * files it leaves in a temporary directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "lib/hub_data_layout.h"
#include "tools/data_file/data_compiler.h"
#include "tools/data_file/data_image.h"
#include "tools/data_file/source_printer.h"

namespace hub::datafile {
namespace {

using namespace std::string_literals;

using Bytes = std::vector<uint8_t>;

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A failed expectation does not stop the test, so a refused source is reported with its message
// and the caller still gets whatever the image holds.
Bytes Compile(const std::string& source) {
  Bytes image;
  std::string error;
  EXPECT_TRUE(CompileDataSource(source, image, error)) << error;
  return image;
}

std::string Print(const Bytes& image) {
  std::string source, error;
  EXPECT_TRUE(PrintDataFile(image, source, error)) << error;
  return source;
}

// Gives the error text, or the word "compiled" for an accepted source. One string comparison then
// covers both outcomes, and a source accepted by mistake shows up as a mismatch.
std::string Refusal(const std::string& source) {
  Bytes image;
  std::string error;
  if (CompileDataSource(source, image, error)) return "compiled";
  return error;
}

// Reads a word with its low byte first. The image's offsets count from its first byte, so a result
// serves directly as the next index. The caller has to keep at + 1 inside the image, as no bound
// is checked here.
uint16_t Word(const Bytes& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

// A one-screen source with one category (line 2) holding the given button
// lines from line 4 on.
std::string WithButton(const std::string& kind, const std::string& body) {
  std::string s = "SCREEN \"Main\"\n  CATEGORY \"Tools\"\n    SIZE 2 2\n    BUTTON \"B\" KIND ";
  s += kind;
  s += "\n";
  s += body;
  s += "    END\n  END\nEND\n";
  return s;
}
// The newline at the end matters for the expected line numbers: where a source below puts this
// text in the middle of a line, whatever follows it is on the next line.
const std::string kRun = "MAIN RUN ONESHOT MODE0 \"A.EXE\"\n";

TEST(DataSource, RefusesWhatTheShellCannotTakeNamingTheLine) {
  // 127 characters, one more than a command text may have.
  std::string longCommand = "MAIN RUN ONESHOT MODE0 \"";
  longCommand += std::string(127, 'X');
  longCommand += "\"\n";
  // Screens of about 243 bytes, seven lines each: the 200th passes the limit.
  const auto screens = [](int n) {
    std::string s;
    // The counter goes into the name because two screens of one name are refused, which would hide
    // the size limit.
    for (int i = 0; i < n; ++i) {
      s += "SCREEN \"S";
      s += std::to_string(i);
      s += "\"\n CATEGORY \"C\" SIZE 1 1\n  BUTTON \"B\"\n   ";
      s += kRun;
      s += "  END\n END\nEND\n";
    }
    return s;
  };
  const std::string bigSource = screens(200);
  EXPECT_EQ(Refusal(screens(199)), "compiled");
  struct Case {
    const char* rule;
    std::string source;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a command text over 126 characters", WithButton("STANDARD", longCommand),
       "line 5: a command text over 126 characters"},
      {"a text byte of 80h or above", WithButton("STANDARD", "PROMPT \"Caf\" $E9\n"s + kRun),
       "line 5: a text byte of 80h or above"},
      {"a mode byte of no mode token", WithButton("STANDARD", "MAIN RUN ONESHOT MODE 20 \"A.EXE\"\n"),
       "line 5: a mode byte other than a screen-mode token or 03h"},
      {"a token as invocation byte", WithButton("STANDARD", "MAIN RUN INVOKE 200 MODE0 \"A.EXE\"\n"),
       "line 5: an invocation byte other than ONESHOT, REINVOKABLE or one below 80h"},
      {"three choices of a standard button without an extra action",
       WithButton("STANDARD", "CHOICE \"1\" CHOICE \"2\" CHOICE \"3\"\n"s + kRun), "line 4: fewer action nodes than choices"},
      {"four choices of a user button with no extra action",
       WithButton("USER", "CHOICE \"1\" CHOICE \"2\" CHOICE \"3\" CHOICE \"4\"\n"s + kRun),
       "line 4: fewer action nodes than choices"},
      {"a screen choice without its action",
       "SCREEN \"Main\" CHOICE \"Exit\"\n CATEGORY \"C\" SIZE 1 1 BUTTON \"B\" "s + kRun + " END END\nEND\n",
       "line 1: fewer action nodes than choices"},
      {"a button without main action", WithButton("STANDARD", "EXTRA HELP \"X\"\n"), "line 4: a button without main action"},
      {"a user button running two programs",
       WithButton("USER", "MAIN RUN ONESHOT MODE0 \"A.EXE\", RUN ONESHOT MODE0 \"B.EXE\"\n"),
       "line 5: a user button whose main action is not one RUN without ONOFF"},
      {"a user button with ONOFF", WithButton("USER", "MAIN RUN ONOFF ON ONESHOT MODE0 \"A.EXE\"\n"),
       "line 5: a user button whose main action is not one RUN without ONOFF"},
      {"a user button whose main action is HELP", WithButton("USER", "MAIN HELP \"X\"\n"),
       "line 5: a user button whose main action is not one RUN without ONOFF"},
      {"a width of 7", "SCREEN \"M\"\n CATEGORY \"C\" SIZE 1 7\n  BUTTON \"B\" "s + kRun + " END END\nEND\n",
       "line 2: a width outside 1-6"},
      {"a height of 5", "SCREEN \"M\"\n CATEGORY \"C\" SIZE 5 1\n  BUTTON \"B\" "s + kRun + " END END\nEND\n",
       "line 2: a height outside 1-4"},
      {"a width of 0", "SCREEN \"M\"\n CATEGORY \"C\" SIZE 1 0\n  BUTTON \"B\" "s + kRun + " END END\nEND\n",
       "line 2: a width outside 1-6"},
      {"a position outside its category", WithButton("STANDARD", "POSITION 3 1\n"s + kRun),
       "line 4: a position outside its category"},
      {"categories for a third band",
       "SCREEN \"M\"\n CATEGORY \"A\" SIZE 1 4 BUTTON \"B\" "s + kRun +
           " END END\n CATEGORY \"B\" SIZE 1 4 END\n CATEGORY \"C\" SIZE 1 3 END\nEND\n",
       "line 5: categories that two bands of six columns cannot hold"},
      {"two screens of one name",
       "SCREEN \"M\"\n CATEGORY \"C\" SIZE 1 1 BUTTON \"B\" "s + kRun + " END END\nEND\nSCREEN \"M\"\nEND\n",
       "line 5: a screen name used twice"},
      {"a DISPLAY of no screen", WithButton("STANDARD", "MAIN DISPLAY SCREEN \"Nowhere\"\n"),
       "line 5: a DISPLAY of no screen"},
      {"a start-up screen without a button",
       "STARTUP \"E\"\nSCREEN \"M\"\n CATEGORY \"C\" SIZE 1 1 BUTTON \"B\" "s + kRun +
           " END END\nEND\nSCREEN \"E\"\n CATEGORY \"C\" SIZE 1 1 END\nEND\n",
       "line 1: a start-up screen without a button"},
      {"a start-up screen no SCREEN names",
       "STARTUP \"X\"\nSCREEN \"M\"\n CATEGORY \"C\" SIZE 1 1 BUTTON \"B\" "s + kRun + " END END\nEND\n",
       "line 1: a start-up screen that no SCREEN names"},
      {"more than 48,500 bytes", bigSource, "line 1394: the data file passes 48,500 bytes with this screen"},
      {"a HELP name over 12 characters", WithButton("STANDARD", kRun + "EXTRA HELP \"ABCDEFGHIJKLM\"\n"),
       "line 6: a HELP name over 12 characters"},
      {"REST where nothing is edited in place", WithButton("STANDARD", "PROMPT \"P\" REST \"x\"\n"s + kRun),
       "line 5: REST belongs to a text edited in place"},
      {"a text not closed", WithButton("STANDARD", "PROMPT \"P\n"s + kRun), "line 5: a text is not closed on its line"},
      {"an unknown field", WithButton("STANDARD", "COLOUR 3\n"s + kRun), "line 5: a button field or END expected"},
      {"an empty choice, which would end the list", WithButton("STANDARD", "CHOICE \"Run\"\nCHOICE \"\"\n"s + kRun),
       "line 6: an empty choice"},
      {"no screen at all", "HEADERCOLOUR 1\n", "line 1: a source without a screen"},
  };
  // The trace puts the rule's name into a failure report, since all cases fail at the same
  // statement.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(Refusal(c.source), c.error);
  }
}

// Every fixture source compiles, prints back to a source that compiles to the
// same bytes, and that source prints the same again.
TEST(DataSource, EveryFixturePrintsBackToItsBytes) {
  int fixtures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(HUB_DATA_SOURCE_DIR)) {
    if (entry.path().extension() != ".hubsrc") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++fixtures;
    // The fixture's text is not compared with the print, because comments and spacing are dropped
    // when a source is read. The bytes are compared first, then the print of the print, which has
    // to be stable.
    const Bytes image = Compile(ReadText(entry.path()));
    const std::string printed = Print(image);
    EXPECT_EQ(Compile(printed), image);
    EXPECT_EQ(Print(Compile(printed)), printed);
  }
  // Without a lower bound, a directory holding no sources would pass with nothing checked.
  EXPECT_GE(fixtures, 2);
}

// The areas the shell edits in place have their sizes, and each pointer its
// own record, node or text.
TEST(DataSource, PadsTheInPlaceAreasAndSharesNothing) {
  // The two HELP names are equal on purpose. If equal texts were stored once, both nodes would
  // hold the same offset and the comparison of help1 with help2 would fail.
  const Bytes image = Compile(WithButton("USER", "CHOICE \"Run\"\nMAIN RUN ONESHOT NOMODE \"A.BAT\"\n"
                                                 "EXTRA HELP \"H.TXT\"\nEXTRA HELP \"H.TXT\"\n"));
  const uint16_t screen = Word(image, offsetof(lib::HubDataHeader, firstScreen));
  const uint16_t category = Word(image, screen + offsetof(lib::ScreenRecord, firstCategory));
  const uint16_t button = Word(image, category + offsetof(lib::CategoryRecord, firstButton));
  const uint16_t label = Word(image, button + offsetof(lib::ButtonRecord, label));
  // The choice list begins right behind the label, so the distance between the two offsets is the
  // room reserved for the label, although its text is the single letter B.
  EXPECT_EQ(Word(image, button + offsetof(lib::ButtonRecord, choices)), label + lib::kUserLabelAreaSize);
  // Two steps: the button's word leads to the first node of the list, and the first word of that
  // node leads to the bytes of the action.
  const uint16_t main = Word(image, Word(image, button + offsetof(lib::ButtonRecord, mainAction)));
  // The RUN token is at position 0 of the statement, the screen-mode byte at 2 and the command
  // text from 3 on, which is where the offsets in the next checks come from.
  EXPECT_EQ(image[main], lib::TokenByte(lib::kTokRun));
  EXPECT_EQ(image[main + 2], lib::kNoScreenModeByte);
  // A string built from a pointer ends at the first NUL, so the padding behind the text stays out
  // of this comparison.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[main + 3])), "A.BAT");
  // The semicolon token has to follow the whole area, not the NUL of the short text. Finding it
  // there shows that the full size was reserved.
  EXPECT_EQ(image[main + 3 + lib::kRunCommandAreaSize], lib::TokenByte(lib::kTokSemicolon));
  const uint16_t node1 = Word(image, button + offsetof(lib::ButtonRecord, extraActions));
  const uint16_t node2 = Word(image, node1 + offsetof(lib::TextListNode, next));
  const uint16_t help1 = Word(image, node1), help2 = Word(image, node2);
  EXPECT_NE(help1, help2);
  // The extra 1 steps over the token byte in front of the help name.
  EXPECT_EQ(image[help1 + 1 + lib::kUserHelpAreaSize], lib::TokenByte(lib::kTokSemicolon));
  // The second node closes the list with the nil offset, and the segment word behind that offset
  // is zero.
  EXPECT_EQ(Word(image, node2 + offsetof(lib::TextListNode, next)), lib::kHubDataNilOffset);
  EXPECT_EQ(Word(image, node2 + offsetof(lib::TextListNode, next) + 2), 0);
}

// What the shell changes in place shows in the print, so an edited file
// prints and compiles back to its bytes.
TEST(DataSource, TheShellsEditsPrintBackToTheSameBytes) {
  const Bytes original = Compile(ReadText(std::filesystem::path(HUB_DATA_SOURCE_DIR) / "full.hubsrc"));
  Bytes edited = original;
  // Stores the low byte first, the order in which Word reads it back.
  const auto put16 = [&](size_t at, uint16_t v) {
    edited[at] = uint8_t(v);
    edited[at + 1] = uint8_t(v >> 8);
  };
  // These offsets stay valid through all the edits below, which change field values and text areas
  // but no links between records.
  const uint16_t screen = Word(edited, offsetof(lib::HubDataHeader, firstScreen));
  const uint16_t tools = Word(edited, screen + offsetof(lib::ScreenRecord, firstCategory));
  const uint16_t user = Word(edited, tools + offsetof(lib::CategoryRecord, next));
  const uint16_t first = Word(edited, tools + offsetof(lib::CategoryRecord, firstButton));
  const uint16_t userButton = Word(edited, user + offsetof(lib::CategoryRecord, firstButton));
  // The layout's rectangles, the tool probe's enabled byte, hot keys, the header colour.
  edited[offsetof(lib::HubDataHeader, headerColour)] = 12;
  put16(tools + offsetof(lib::CategoryRecord, left), 5);
  // Stored as FFFDh. It has to be printed as -3, because the parser takes frame values from -32768
  // to 32767 and would refuse 65533.
  put16(tools + offsetof(lib::CategoryRecord, bottom), uint16_t(-3));
  put16(first + offsetof(lib::ButtonRecord, right), 211);
  edited[first + offsetof(lib::ButtonRecord, enabled)] = 0;
  put16(first + offsetof(lib::ButtonRecord, hotKey), 256);  // a key without a name
  // This code does have a name, so the print should show F1 in quotes, while 256 stays a bare
  // number.
  put16(userButton + offsetof(lib::ButtonRecord, hotKey), 288);
  // The user-button editor's label, help name and command, written over the old ones.
  const uint16_t label = Word(edited, userButton + offsetof(lib::ButtonRecord, label));
  // Seven bytes, the NUL included, cover positions 0 to 6 of the old label. Its last letters, ld
  // at positions 7 and 8, survive and have to appear as REST in the print.
  std::memcpy(&edited[label], "User 1", 7);
  const uint16_t main = Word(edited, Word(edited, userButton + offsetof(lib::ButtonRecord, mainAction)));
  // The first zero makes the command empty. What is left behind then begins with a zero byte of
  // its own, so the leftover cannot be handled as a string that ends at its first NUL.
  edited[main + 3] = edited[main + 4] = 0;
  const uint16_t help = Word(edited, Word(edited, userButton + offsetof(lib::ButtonRecord, extraActions)));
  // The name and five NULs clear positions 3 to 7 and leave anything further on as it was.
  std::memcpy(&edited[help + 1], "NEW\0\0\0\0\0", 8);
  // A configurator's rebuilt command text.
  const uint16_t run = Word(edited, Word(edited, first + offsetof(lib::ButtonRecord, mainAction)));
  // Sixteen characters, a NUL, 03h, Z and the NUL that ends the literal make 20 bytes. Z is no
  // hexadecimal digit, so it ends the escape before it.
  std::memcpy(&edited[run + 3], "CAP.EXE X.SCH /Q\0\x03Z", 20);

  const std::string printed = Print(edited);
  // Comparing whole images also covers the leftovers and field values that have no search of their
  // own below.
  EXPECT_EQ(Compile(printed), edited);
  EXPECT_NE(printed.find("HEADERCOLOUR 12"), std::string::npos);
  EXPECT_NE(printed.find("HOTKEY 256"), std::string::npos);
  EXPECT_NE(printed.find("HOTKEY \"F1\""), std::string::npos);
  EXPECT_NE(printed.find("BUTTON \"User 1\" REST \"ld\""), std::string::npos) << printed;
}

// The printer refuses what the compiler would not have written.
TEST(DataSource, PrinterRefusesImagesItCannotGiveBack) {
  // Two names give a list of two nodes, enough for the second to point back to the first or to
  // share its text.
  const Bytes original = Compile(WithButton("STANDARD", "CONFIG \"A\"\nCONFIG \"B\"\n"s + kRun));
  const uint16_t screen = Word(original, offsetof(lib::HubDataHeader, firstScreen));
  const uint16_t category = Word(original, screen + offsetof(lib::ScreenRecord, firstCategory));
  const uint16_t button = Word(original, category + offsetof(lib::CategoryRecord, firstButton));
  const uint16_t node1 = Word(original, button + offsetof(lib::ButtonRecord, configNames));
  const uint16_t node2 = Word(original, node1 + offsetof(lib::TextListNode, next));
  // Each case overwrites one 16-bit word at the offset in at; error is a part of the message
  // expected, not all of it.
  struct Case {
    const char* what;
    size_t at;
    uint16_t value;
    const char* error;
  };
  // F000h is 61,440, beyond the 48,500 bytes allowed for a data file, so that label pointer cannot
  // land inside the image.
  const std::vector<Case> cases = {
      {"a looping list", node2 + offsetof(lib::TextListNode, next), node1, "a record is reached twice"},
      {"a pointer outside", button + offsetof(lib::ButtonRecord, label), 0xF000, "a text does not end inside"},
      {"a segment word", size_t(node1) + 2, 0x1234, "non-zero segment word"},
      {"a shared text", node2, Word(original, node1), "not laid out as this tool lays it out"},
      {"version 7", size_t(0), 7, "version word is not 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps the damage from adding up, so the message belongs to this
    // one change.
    Bytes damaged = original;
    damaged[c.at] = uint8_t(c.value);
    damaged[c.at + 1] = uint8_t(c.value >> 8);
    DataTree tree;
    std::string error;
    EXPECT_FALSE(ReadDataFile(damaged, tree, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The program: a refused source names its file and line and exits with 1,
// nothing is written; print goes to standard output or a file.
TEST(DataSource, TheToolNamesTheRefusedLineAndWritesNothing) {
  // The process number in the name keeps test runs that overlap from using the same files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hubdata-test-"s + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream is closed at the end of its statement, so the source is complete on disk
  // before the program opens it.
  std::ofstream(dir / "bad.hubsrc") << WithButton("STANDARD", "MAIN DISPLAY SCREEN \"Nowhere\"\n");
  std::ofstream(dir / "good.hubsrc") << WithButton("STANDARD", kRun);
  // Each call overwrites out.txt and err.txt, so the steps below read them before they start the
  // program again.
  const auto run = [&](const std::string& args) {
    std::string command = HUBDATA_BINARY;
    command += ' ';
    command += args;
    command += " >";
    command += (dir / "out.txt").string();
    command += " 2>";
    command += (dir / "err.txt").string();
    // std::system returns a wait status from which the exit code has to be extracted. If the shell
    // did not exit normally the result is -1, which equals none of the expected codes.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string d = dir.string() + "/";
  EXPECT_EQ(run("compile "s + d + "bad.hubsrc "s + d + "BAD.DAT"), 1);
  // The whole of standard error is compared, so a second message would fail the test as well.
  EXPECT_EQ(ReadText(dir / "err.txt"), d + "bad.hubsrc:5: a DISPLAY of no screen\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "BAD.DAT"));
  EXPECT_EQ(run("compile "s + d + "good.hubsrc "s + d + "GOOD.DAT"), 0);
  const std::string bytes = ReadText(dir / "GOOD.DAT");
  EXPECT_EQ(run("print "s + d + "GOOD.DAT"), 0);
  const std::string printed = ReadText(dir / "out.txt");
  // The program has to print just what the library prints for the same bytes, with nothing added
  // on standard output.
  EXPECT_EQ(Print(Bytes(bytes.begin(), bytes.end())), printed);
  EXPECT_EQ(run("print "s + d + "GOOD.DAT "s + d + "good.txt"), 0);
  EXPECT_EQ(ReadText(dir / "good.txt"), printed);
  // The text of a source is no data file, so this is a refusal with 1, whereas an unknown command
  // ends with the usage code 2.
  EXPECT_EQ(run("print "s + d + "bad.hubsrc"), 1);
  EXPECT_EQ(run("frobnicate"), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hub::datafile
