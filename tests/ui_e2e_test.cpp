// The toolkit in a dialog program under the runner: keys and the mouse over
// every kind, results, exit codes and the screen, the boxes, the help viewer
// and the pick menu, Ctrl-Break with and without a resume point, the beeps
// and the console log, and the looks on each adapter against committed
// reference frames (HUB_UPDATE_REFERENCE=1 writes them anew).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hubpc/snapshot.h"
#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

std::string DriverFile(const std::string& name) {
  std::ifstream f(std::string(HUB_DRIVER_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A raw snapshot: colour numbers, one byte a pixel, the prompt line's ten
// rows first (world y is screen y - 10).
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int worldY) const { return pixels.at(size_t(worldY + 10) * size_t(width) + size_t(x)); }
  // How many pixels of the world rectangle are not background.
  int Lit(int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += At(x, y) != 0;
    return n;
  }
  // How many pixels of the world rectangle have the colour.
  int Count(uint8_t colour, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += At(x, y) == colour;
    return n;
  }
};

// Whether two frames are equal apart from the pointer, at most 13 by 21
// pixels below and right of its tip, in one or two places, from the screen
// row `fromY` down.
bool SameApartFromPointer(const Frame& a, const Frame& b, int fromY = 0) {
  if (a.width != b.width || a.height != b.height) return false;
  std::vector<std::pair<int, int>> tips;
  for (int y = fromY; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t i = size_t(y) * size_t(a.width) + size_t(x);
      if (a.pixels[i] == b.pixels[i]) continue;
      bool covered = false;
      for (const auto& [tx, ty] : tips) covered |= x >= tx - 12 && x <= tx + 12 && y >= ty && y <= ty + 20;
      if (covered) continue;
      if (tips.size() == 2) return false;
      tips.emplace_back(x, y);
    }
  return true;
}

struct DialogRun {
  RunResult result;
  std::string file;  // RESULT.TXT, "" when not written
  std::string log;
  std::vector<Frame> shots;  // one for each SNAPSHOT of the script, in order
  std::vector<std::string> raw;  // the same snapshots as their files hold them
  int beeps = 0;               // as the runner reports them
  std::string editorTail = "-";  // TAIL.TXT of the stand-in editor, "-" when it did not run
};

// The number in the runner's "hubpc: N beeps" line, 0 without one.
int Beeps(const std::string& err) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    int n = 0;
    char word[8] = {};
    if (std::sscanf(line.c_str(), "hubpc: %d %7s", &n, word) == 2 &&
        (std::strcmp(word, "beep") == 0 || std::strcmp(word, "beeps") == 0))
      return n;
  }
  return 0;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// Each SNAPSHOT of the script becomes a raw snapshot of its own. The files
// are written into C:\ beside the program and the stand-in editor.
DialogRun RunDialog(const std::string& script, const std::string& tail, bool mouse = true,
                    const std::string& adapter = "vga", const std::string& driver = "VIDSETUP.DRV",
                    const Files& files = {}) {
  Tree t;
  for (const auto& [name, content] : files) t.Write(name, content);
  t.InstallProgram(UIDIALOG_BINARY, "UIDIALOG.EXE");
  t.InstallProgram(STANDIN_EDITOR_BINARY, "EDITOR.EXE");
  t.Write("DRV/" + driver, DriverFile(driver));
  std::vector<std::string> shots;
  const std::string text = WithSnapshotSteps(t, script, shots);
  t.Write("script.txt", text);
  DialogRun run;
  std::vector<std::string> args = {"--headless", "--adapter", adapter, "--mount", "C:=" + t.c(), "--console-log",
                                   t.LogPath(), "--set", "DRELMDD=C:\\DRV\\" + driver, "--script",
                                   t.Path("script.txt")};
  if (!mouse) args.push_back("--no-mouse");
  args.push_back("C:\\UIDIALOG.EXE");
  args.push_back(tail);
  run.result = RunHubpc(args);
  for (const std::string& shot : shots) {
    Frame f;
    std::string err;
    EXPECT_TRUE(pc::runner::ReadRaw(shot, &f.width, &f.height, &f.pixels, &err)) << err;
    run.shots.push_back(std::move(f));
    std::ifstream in(shot, std::ios::binary);
    run.raw.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (t.Exists("RESULT.TXT")) run.file = t.Read("RESULT.TXT");
  if (t.Exists("TAIL.TXT")) run.editorTail = t.Read("TAIL.TXT");
  run.log = t.Log();
  run.beeps = Beeps(run.result.err);
  return run;
}

// The results file of a run that changed only the fields named.
std::string Results(const std::vector<std::pair<std::string, std::string>>& changed) {
  std::vector<std::pair<std::string, std::string>> values = {{"name", ""}, {"recover", "0"}, {"code", ""},
                                                             {"mode", "4"}, {"colour", "4"},  {"list", "0"},
                                                             {"insert", "1"}, {"chosen", "-"}, {"alert", "-"},
                                                             {"choice", "-"}, {"pick", "-"}, {"input", "-"},
                                                             {"far", "0"}, {"print", "0"}};
  for (const auto& [key, value] : changed)
    for (auto& v : values)
      if (v.first == key) v.second = value;
  std::string text;
  for (const auto& v : values) text.append(v.first).append("=").append(v.second).append("\r\n");
  return text;
}

// Mouse steps to world points: the pointer starts at (10, 20) and moves a
// pixel per mickey, up to 40 a poll (a clock tick of the runner's virtual
// clock). A mouse step leaves nothing in the keyboard buffer for "wait" to see
// through, so each step ends with F10, which the dialog ignores: the wait
// after it returns only once the program is reading keys again.
constexpr const char* kSettled = "key F10\nwait\n";
class Mouse {
 public:
  std::string MoveTo(int x, int y) {
    std::string step = Motion(x - x_, y - y_);
    x_ = x;
    y_ = y;
    return step;
  }
  // Against the view's top left corner, wherever a focus walk left it: an
  // axis at a time, as meeting an edge drops the rest of a motion.
  std::string Corner() {
    x_ = 0;
    y_ = 0;
    return Motion(0, -1000) + Motion(-1000, 0);
  }
  std::string Click(int x, int y, const char* button = "left") {
    std::string step = MoveTo(x, y);
    step.append("mouse click ").append(button).append("\nwait\n").append(kSettled);
    return step;
  }

 private:
  static std::string Motion(int dx, int dy) {
    std::string step = "mouse move ";
    step.append(std::to_string(dx)).append(" ").append(std::to_string(dy)).append("\nwait ticks ");
    step.append(std::to_string(20 + (std::abs(dx) + std::abs(dy)) / 20)).append("\n").append(kSettled);
    return step;
  }
  int x_ = 10, y_ = 20;
};

// The dialog's tab order: OK, Cancel, Name, Code (enabled by Recover),
// Recover, Mode, Colour, Files, Order (enabled by Mode's Sort), the buttons
// Alert, Choose, Help, Pick and Input, and the labelled value Chosen, which
// never takes the focus.
const char kKeyboardRun[] =
    "wait\nkey Home Tab Tab Enter\ntext \"abc\"\nkey Enter\n"  // Name
    "key Tab Enter\n"                                              // Code is skipped; Recover ticked
    "key Shift-Tab Enter\ntext \"12ab34\"\nkey Enter\n"            // Code, enabled now, takes digits only
    "key Tab Tab Space Space Space Enter\n"                        // Mode: Slow, the empty slot skipped, Auto
    "key Tab Space Space Enter\n"                                  // Colour: cells 1 and 2, colour 2
    "key Tab Space Space Enter\n"                                  // Files: page down
    "wait\nSNAPSHOT\nkey Tab Enter\n"                             // Order disabled: Alert
    "wait\nkey Home Enter\n"                                      // its OK
    "key End Tab Enter\n";                                        // Input, then past Chosen to OK
const std::vector<std::pair<std::string, std::string>> kKeyboardResults = {
    {"name", "ABC"}, {"recover", "1"}, {"code", "1234"}, {"mode", "5"}, {"colour", "2"}, {"alert", "0"}};

// What the console log holds after a run: the driver's sign-on line, then
// what the run added ("^C" is DOS's answer to a break it takes).
std::string ConsoleAfter(const std::string& added) {
  std::string log = "HUB generic VGA display driver   V4.02\r\n";
  log += added;
  return log;
}

TEST(UiE2E, DialogRunsEndWithTheirResultsAndCodes) {
  struct Case {
    const char* what;
    std::string script;
    std::string tail;
    int status;
    std::string file;
    int beeps = 0;
    std::string console = "";
  } cases[] = {
      {"the keyboard over every kind, OK", kKeyboardRun, "", 0,
       Results(kKeyboardResults)},
      {"Backtab at the scope's first stays there", "wait\nkey Home Shift-Tab Enter\n", "", 0, Results({})},
      {"End, then Tab past the labelled value to OK", "wait\nkey End Tab Enter\n", "", 0, Results({})},
      {"Cancel", "wait\nkey Home\nkey Tab\nkey Enter\n", "", 1, ""},
      // The message on the prompt line beeps.
      {"Ctrl-Break without a resume point ends with 255", "wait\nkey Ctrl-Break\nwait\n", "/N", 255, "", 1,
       "^C\r\n"},
      {"Ctrl-End without a resume point ends with 255", "wait\nkey Ctrl-End\nwait\n", "/N", 255, "", 1},
      {"Ctrl-Break while the dialog waits: back to the resume point, then OK",
       "wait\nkey Ctrl-Break\nwait\nkey Home\nkey Enter\n", "", 0, Results({}), 1, "^C\r\n"},
      // OK spans (25, 30)-(122, 58).
      {"the mouse moves down onto OK", "wait\nmouse move 40 20\nwait ticks 5\nmouse click left\n", "", 0,
       Results({})},
      {"with /Y a motion up moves it down", "wait\nmouse move 40 -20\nwait ticks 5\nmouse click left\n", "/Y", 0,
       Results({})},
      {"the right button is ESC, the middle button nothing", "wait\nmouse click right\nmouse click middle\n"
       "wait\nkey Home\nkey Tab\nkey Enter\n", "", 1, ""},
  };
  for (const Case& c : cases) {
    const DialogRun run = RunDialog(c.script, c.tail);
    EXPECT_EQ(run.result.status, c.status) << c.what << ": " << run.result.err;
    EXPECT_EQ(run.file, c.file) << c.what;
    EXPECT_EQ(run.beeps, c.beeps) << c.what;
    EXPECT_EQ(run.log, ConsoleAfter(c.console)) << c.what;
  }
}

// Points of the dialog's world: each option item's ring is 15 pixels from
// its corner, each colour cell 16 pixels on from the row's at x 85, y 190.
struct Point {
  int x, y;
};
constexpr Point kFast{76, 147}, kSlow{76, 165}, kEmptySlot{166, 147}, kSort{166, 165}, kAuto{256, 147};
Point ColourCell(int k) { return {92 + 16 * k, 197}; }
constexpr Point kCheckBox{32, 117}, kOk{50, 40}, kAside{300, 270};
constexpr Point kFilesPageUp{434, 136}, kFilesPageDown{434, 168};
// The insides of the lists' frames and the labelled value's text.
constexpr int kFilesX1 = 352, kFilesX2 = 420, kOrderX1 = 472, kOrderX2 = 540, kRowsY1 = 113, kRowsY2 = 190;

TEST(UiE2E, TheKeyboardRunShowsItsChoices) {
  const DialogRun run = RunDialog(kKeyboardRun, "");
  ASSERT_EQ(run.shots.size(), 1u);
  const Frame& f = run.shots[0];
  EXPECT_NE(f.At(kAuto.x, kAuto.y), 0);  // the dot moved to Auto
  EXPECT_EQ(f.At(kSort.x, kSort.y), 0);
  EXPECT_EQ(f.At(ColourCell(2).x, ColourCell(2).y), 2);  // colour 2's disc
  EXPECT_EQ(f.At(ColourCell(4).x, ColourCell(4).y), 0);
  EXPECT_EQ(f.Lit(kOrderX1, kRowsY1, kOrderX2, kRowsY2), 0);  // Order disabled: no rows
}

TEST(UiE2E, TheMouseClicksEveryKind) {
  Mouse m;
  std::string script = "wait\n";
  script.append(m.Click(kCheckBox.x, kCheckBox.y)).append(m.MoveTo(kAside.x, kAside.y)).append("SNAPSHOT\n");
  script.append(m.Click(kCheckBox.x, kCheckBox.y)).append(m.MoveTo(kAside.x, kAside.y)).append("SNAPSHOT\n");
  script.append(m.Click(kCheckBox.x, kCheckBox.y));
  script.append(m.Click(kFast.x, kFast.y)).append(m.Click(kEmptySlot.x, kEmptySlot.y));
  script.append(m.MoveTo(kAside.x, kAside.y)).append("SNAPSHOT\n");  // Fast, Order disabled
  script.append(m.Click(kAuto.x, kAuto.y)).append(m.Click(kSlow.x, kSlow.y)).append(m.Click(kSort.x, kSort.y));
  script.append(m.Click(ColourCell(9).x, ColourCell(9).y)).append(m.Click(ColourCell(9).x + 8, ColourCell(9).y));
  script.append(m.Click(kFilesPageDown.x, kFilesPageDown.y)).append(m.Click(kFilesPageDown.x, kFilesPageDown.y));
  script.append(m.MoveTo(kAside.x, kAside.y)).append("SNAPSHOT\n");  // items 4 to 10
  script.append(m.Click(kFilesPageUp.x, kFilesPageUp.y)).append(m.MoveTo(kAside.x, kAside.y)).append("SNAPSHOT\n");
  script.append(m.Click(kFilesPageDown.x, kFilesPageDown.y)).append(m.Click(380, 130));  // row 2: item 5
  script.append(m.Click(500, 136));  // the third band: above item 3
  script.append(m.MoveTo(kAside.x, kAside.y)).append("SNAPSHOT\n");
  script.append("mouse press left\nmouse press right\nwait\nmouse release left\nmouse release right\nwait\n");
  script.append("mouse click middle\nwait\n").append(m.Click(kOk.x, kOk.y));
  const DialogRun run = RunDialog(script, "");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.file, Results({{"recover", "1"}, {"colour", "9"}, {"list", "5"}, {"insert", "3"},
                               {"chosen", "ECHO"}}));
  ASSERT_EQ(run.shots.size(), 6u);
  const Frame &on = run.shots[0], &off = run.shots[1], &fast = run.shots[2], &paged = run.shots[3],
              &back = run.shots[4], &last = run.shots[5];
  EXPECT_NE(on.At(kCheckBox.x, kCheckBox.y), off.At(kCheckBox.x, kCheckBox.y));  // the tick
  // Code follows the box: its caption in the text colour only while ticked.
  EXPECT_GT(on.Count(15, 200, 80, 240, 94), 0);
  EXPECT_EQ(off.Count(15, 200, 80, 240, 94), 0);
  EXPECT_NE(fast.At(kFast.x, kFast.y), 0);
  EXPECT_EQ(fast.At(kEmptySlot.x, kEmptySlot.y), 0);
  EXPECT_EQ(fast.At(kSort.x, kSort.y), 0);
  EXPECT_EQ(fast.Lit(kOrderX1, kRowsY1, kOrderX2, kRowsY2), 0);
  EXPECT_GT(on.Lit(kOrderX1, kRowsY1, kOrderX2, kRowsY2), 0);
  // Paging: down twice shows items 4 to 10, up goes back to 1 to 7.
  EXPECT_NE(paged.Lit(kFilesX1, kRowsY1, kFilesX2, kRowsY2), on.Lit(kFilesX1, kRowsY1, kFilesX2, kRowsY2));
  EXPECT_EQ(back.Lit(kFilesX1, kRowsY1, kFilesX2, kRowsY2), on.Lit(kFilesX1, kRowsY1, kFilesX2, kRowsY2));
  EXPECT_EQ(last.At(ColourCell(9).x, ColourCell(9).y), 9);
  EXPECT_EQ(last.At(ColourCell(4).x, ColourCell(4).y), 0);
  EXPECT_NE(last.At(kSort.x, kSort.y), 0);
  EXPECT_GT(last.Lit(406, 220, 460, 232), on.Lit(406, 220, 460, 232));  // "ECHO" where "-" was
}

// Editing in place: Name (12 cells, upper-cased) opens at the column
// clicked, its text from x 72, Code (6 cells, digits) from x 247, both on
// the row at y 80.
TEST(UiE2E, EditingAnEntryFieldInPlace) {
  Mouse m;
  std::string script = "wait\n";
  script.append(m.Click(76, 87));
  script.append("text \"abcdef\"\nkey Left Left Backspace Home Del Right End\n");  // bcef
  script.append("text \"x{y}z\"\nkey Esc\nmouse click right\n");                  // braces dropped
  script.append("text \"abcde\"\ntext \"q\"\n");  // full in insert mode: q refused
  script.append("key Ins\ntext \"mn\"\nkey Tab\nwait\n");  // overwriting: the last cell replaced
  script.append(m.Corner()).append(m.Click(92, 87)).append("key Del Tab\nwait\n");  // column 2
  script.append(m.Corner()).append(m.Click(kCheckBox.x, kCheckBox.y)).append(m.Click(251, 87));
  script.append("text \"1a2B3\"\nkey Tab\nwait\n").append(m.Corner()).append(m.Click(kOk.x, kOk.y));
  const DialogRun run = RunDialog(script, "");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.file, Results({{"name", "BCFXYZABCDN"}, {"recover", "1"}, {"code", "123"}}));
  EXPECT_EQ(run.beeps, 0);  // an entry field ignores the keys it refuses
}

// INS changes the cursor's shape: a bar along the foot of the cell (rows 89
// to 91 of Name's first cell, x 72 to 79) while inserting, the whole cell
// (from row 83) while overwriting; nothing else on the screen changes.
TEST(UiE2E, InsChangesTheEntryCursorsShape) {
  Mouse m;
  std::string script = "wait\n";
  script.append(m.Click(76, 87)).append("text \"ab\"\nkey Home\nwait\nSNAPSHOT\nkey Ins\nwait\nSNAPSHOT\n");
  script.append("key Ins\nwait\nSNAPSHOT\nkey Tab\nwait\n").append(m.Corner()).append(m.Click(kOk.x, kOk.y));
  const DialogRun run = RunDialog(script, "");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.file, Results({{"name", "AB"}}));
  ASSERT_EQ(run.shots.size(), 3u);
  const Frame &inserting = run.shots[0], &overwriting = run.shots[1];
  int upper = 0, foot = 0, elsewhere = 0;
  for (int y = -10; y < inserting.height - 10; ++y)
    for (int x = 0; x < inserting.width; ++x) {
      if (inserting.At(x, y) == overwriting.At(x, y)) continue;
      const bool cell = x >= 72 && x <= 79;
      upper += cell && y >= 83 && y <= 88;
      foot += cell && y >= 89 && y <= 91;
      elsewhere += !cell || y < 83 || y > 91;
    }
  EXPECT_GT(upper, 0);
  EXPECT_EQ(foot, 0);
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(run.raw[0], run.raw[2]);
}

// Each box opened from its button (reached from End, the Input button, by
// Backtab) and closed again: its answer, and the screen as it was before.
constexpr const char* kToAlert = "End Shift-Tab Shift-Tab Shift-Tab Shift-Tab";
constexpr const char* kToChoose = "End Shift-Tab Shift-Tab Shift-Tab";
constexpr const char* kToHelp = "End Shift-Tab Shift-Tab";
constexpr const char* kToPick = "End Shift-Tab";
constexpr const char* kToInput = "End";

TEST(UiE2E, EachClosedBoxLeavesTheScreenAsItWas) {
  struct Case {
    const char* what;
    const char* open;    // keys to the button
    const char* inside;  // keys while the box is open
    const char* key;
    const char* value;
    bool promptKept = false;  // the line input leaves its prompt and text on the prompt line
    const char* tail = "";
    int beeps = 0;
  } cases[] = {
      {"alert, OK", kToAlert, "key Home Enter", "alert", "0"},
      {"alert, ESC doing nothing", kToAlert, "key Esc\nwait\nkey Home Enter", "alert", "0"},
      {"alert with its recover box ticked", kToAlert, "key End Enter Home Enter", "alert", "1"},
      {"alert with both View buttons, OK", kToAlert, "key Home Enter", "alert", "0", false, "/A"},
      {"alert with both View buttons and its recover box ticked", kToAlert, "key End Enter Home Enter", "alert",
       "1", false, "/A"},
      {"choice box, the first button", kToChoose, "key Home Enter", "choice", "0"},
      {"choice box, the second button", kToChoose, "key Home Tab Enter", "choice", "1"},
      {"choice box, the third button", kToChoose, "key End Enter", "choice", "2"},
      {"choice box of two, the right-hand button", kToChoose, "key Home Enter", "choice", "0", false, "/T"},
      {"choice box of two, End on the left-hand button", kToChoose, "key End Enter", "choice", "1", false, "/T"},
      {"the text file in the help viewer", kToHelp, "key Enter", "alert", "-"},
      {"pick menu by arrow", kToPick, "key Down Enter", "pick", "2"},
      {"pick menu by letter", kToPick, "text \"p\"", "pick", "3"},
      {"pick menu, ESC", kToPick, "key Esc", "pick", "0"},
      {"pick menu: a letter of no entry and Space beep, Left does not", kToPick, "text \"x \"\nkey Left Esc",
       "pick", "0", false, "", 2},
      {"line input", kToInput, "text \"hello\"\nkey Enter", "input", "hello", true},
      {"line input, ESC", kToInput, "text \"hello\"\nkey Esc", "input", "ESC", true},
      {"line input, an empty Enter", kToInput, "key Enter", "input", "CR", true},
  };
  for (const Case& c : cases) {
    std::string script = "wait\nkey ";
    script.append(c.open).append("\nwait\nSNAPSHOT\nkey Enter\nwait\nSNAPSHOT\n").append(c.inside);
    script.append("\nwait\nSNAPSHOT\nkey Home Enter\n");
    const DialogRun run =
        RunDialog(script, c.tail, true, "vga", "VIDSETUP.DRV", {{"NOTES.TXT", "Notes on the boards.\r\n"}});
    EXPECT_EQ(run.result.status, 0) << c.what << ": " << run.result.err;
    EXPECT_EQ(run.file, Results({{c.key, c.value}})) << c.what;
    EXPECT_EQ(run.beeps, c.beeps) << c.what;
    ASSERT_EQ(run.shots.size(), 3u) << c.what;
    EXPECT_FALSE(SameApartFromPointer(run.shots[0], run.shots[1])) << c.what << ": the box shows";
    EXPECT_TRUE(SameApartFromPointer(run.shots[0], run.shots[2], c.promptKept ? 10 : 0))
        << c.what << ": the screen comes back";
  }
}

// The alert with flags 16h (tail /A): OK, View/Output and View/Source in Tab
// order. Without the editor each View button opens "Editor .EXE was not
// found" over it, its second line two blanks and the editor's name; with it
// (/E) the stand-in editor is run with the file name, a blank and the
// options as its tail, and the box comes back as it was.
TEST(UiE2E, TheViewButtonsRunTheEditorOrSayItIsMissing) {
  struct Case {
    const char* what;
    const char* tail;
    const char* button;  // keys from the box's OK to the button
    std::string editorTail;
  } cases[] = {
      {"View/Output without the editor", "/A", "Tab", "-"},
      {"View/Source without the editor", "/A", "Tab Tab", "-"},
      {"View/Output runs the editor on the output file", "/A /E", "Tab", "OUTPUT.LST /R"},
      {"View/Source runs the editor on the source", "/A /E", "Tab Tab", "BOARD.SCH /R"},
  };
  for (const Case& c : cases) {
    const bool found = c.editorTail != "-";
    std::string script = "wait\nkey ";
    script.append(kToAlert).append(" Enter Home ").append(c.button).append("\nwait\nSNAPSHOT\nkey Enter\nwait\n");
    script.append("SNAPSHOT\n");
    if (!found) script.append("key Home Enter\nwait\nSNAPSHOT\n");
    script.append("key Home Enter\nwait\nkey Home Enter\n");
    const DialogRun run = RunDialog(script, c.tail);
    EXPECT_EQ(run.result.status, 0) << c.what << ": " << run.result.err;
    EXPECT_EQ(run.file, Results({{"alert", "0"}})) << c.what;
    EXPECT_EQ(run.editorTail, c.editorTail) << c.what;
    EXPECT_EQ(run.log.find("editing ") != std::string::npos, found) << c.what << "\n" << run.log;
    if (found) {
      std::string said = "editing ";
      said.append(c.editorTail).append("\r\n");
      EXPECT_NE(run.log.find(said), std::string::npos) << c.what << "\n" << run.log;
      ASSERT_EQ(run.shots.size(), 2u) << c.what;
      EXPECT_TRUE(SameApartFromPointer(run.shots[0], run.shots[1])) << c.what << ": the screen after the editor";
      continue;
    }
    ASSERT_EQ(run.shots.size(), 3u) << c.what;
    // The nested box of 520 by 78 centred on the 629 by 300 world spans
    // (55, 111)-(575, 189): its first line has text rows 120-126 from x 71,
    // its second rows 129-135, where two blanks come before the name.
    const Frame& nested = run.shots[1];
    EXPECT_GT(nested.Count(15, 71, 120, 86, 126), 0) << c.what;
    EXPECT_EQ(nested.Count(15, 71, 129, 86, 135), 0) << c.what;
    EXPECT_GT(nested.Count(15, 87, 129, 94, 135), 0) << c.what;
    EXPECT_EQ(nested.At(55, 150), nested.At(575, 150)) << c.what;  // the frame's sides
    EXPECT_NE(nested.At(55, 150), 0) << c.what;
    EXPECT_TRUE(SameApartFromPointer(run.shots[0], run.shots[2])) << c.what << ": the alert whole again";
  }
}

// A choice box over an alert (the program's Print Screen procedure asks,
// tail /C): closing it leaves the alert whole, closing the alert the dialog.
TEST(UiE2E, AChoiceBoxOverAnAlert) {
  std::string script = "wait\nSNAPSHOT\nkey ";
  script.append(kToAlert).append(" Enter\nwait\nSNAPSHOT\nkey PrtSc\nwait\nwait\nSNAPSHOT\nkey Home Tab Enter\nwait\n");
  script.append("SNAPSHOT\nkey Home Enter\nwait\nSNAPSHOT\nkey Home Enter\n");
  const DialogRun run = RunDialog(script, "/C");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.file, Results({{"alert", "0"}, {"choice", "1"}, {"print", "1"}}));
  ASSERT_EQ(run.shots.size(), 5u);
  const Frame &dialog = run.shots[0], &alert = run.shots[1], &both = run.shots[2], &back = run.shots[3],
              &closed = run.shots[4];
  EXPECT_FALSE(SameApartFromPointer(alert, both));
  EXPECT_TRUE(SameApartFromPointer(alert, back));
  EXPECT_TRUE(SameApartFromPointer(dialog, closed));
}

// An indexed help file: eight hexadecimal digits giving the index's
// offset, the topics' texts, then the count and the 20-byte entries (a
// key of 12 bytes, NUL-padded, the text's offset and its length).
struct HelpTopic {
  std::string key, text;
  uint32_t offset = 0;  // 0: where the text lies in the file
};
std::string Le32(uint32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[size_t(i)] = char(v >> (8 * i) & 0xFF);
  return b;
}
std::string HelpFile(const std::vector<HelpTopic>& topics, uint32_t count = 0) {
  std::string texts;
  std::string index = Le32(count ? count : uint32_t(topics.size()));
  for (const HelpTopic& t : topics) {
    std::string key = t.key;
    key.resize(12, '\0');
    index.append(key).append(Le32(t.offset ? t.offset : uint32_t(8 + texts.size())));
    index.append(Le32(uint32_t(t.text.size())));
    texts += t.text;
  }
  char head[9];
  std::snprintf(head, sizeof head, "%08X", unsigned(8 + texts.size()));
  return std::string(head) + texts + index;
}
// A topic's text of n lines, each ending in CR LF.
std::string TopicLines(const std::string& key, int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text.append("Line ").append(std::to_string(i)).append(" of ").append(key).append("\r\n");
  return text;
}

// Which of the help box's 17 text rows hold text, as '1' and '0': the box
// of 544 by 208 centred on the world spans (43, 46)-(587, 254), its line k
// has text rows 55 + 9k to 61 + 9k from x 59.
std::string HelpRows(const Frame& f) {
  std::string rows;
  for (int k = 0; k < 17; ++k) rows += f.Count(15, 59, 55 + 9 * k, 580, 61 + 9 * k) > 0 ? '1' : '0';
  return rows;
}
std::string Shown(int lines) { return std::string(size_t(lines), '1') + std::string(size_t(17 - lines), '0'); }
// Not found: line 1 empty, "Help file was not found" and the path, or
// "Reference text within the Help file was not found", the path and the topic.
const std::string kNoFile = "01100000000000000", kNoTopic = "01110000000000000";

// The Help button with /H shows the topic named by the tail's first word
// from C:\DRELMHUB.HLP; the damaged files show the not-found box, and a
// click anywhere in the box closes it as OK does.
TEST(UiE2E, HelpTopicsFromTheIndexedHelpFile) {
  const std::string good = HelpFile({{"INTRO", TopicLines("INTRO", 2)},
                                     {"BOARD", TopicLines("BOARD", 3)},
                                     {"LONG", TopicLines("LONG", 20)},
                                     {"TWICE", TopicLines("TWICE", 2)},
                                     {"TWICE", TopicLines("TWICE", 5)}});
  std::string pastEnd = good;
  pastEnd.replace(0, 8, "0000FFFF");
  // 16 lines of 64 characters, 66 bytes each with CR LF: the first 1,039
  // bytes hold 15 and 49 characters of the 16th, which ends at x 450.
  std::string wide;
  for (int i = 0; i < 16; ++i) wide.append(std::string(64, char('A' + i))).append("\r\n");
  const std::string twoEntries = HelpFile({{"INTRO", TopicLines("INTRO", 2)}, {"BOARD", TopicLines("BOARD", 3)}});
  std::vector<HelpTopic> many;
  for (int i = 1; i <= 126; ++i) many.push_back({std::string("T").append(std::to_string(i)), TopicLines("T", 1)});
  struct Case {
    const char* what;
    std::string file;  // "" for none
    const char* topic;
    std::string rows;
    bool click = false;  // beside OK
    int lastRowEnd = 0;  // when set, the 16th row's text ends left of this x
  } cases[] = {
      {"a topic", good, "BOARD", Shown(3)},
      {"a click beside OK closes the box", good, "BOARD", Shown(3), true},
      {"16 of 20 lines", good, "LONG", Shown(16)},
      {"duplicate keys: the later entry's text", good, "TWICE", Shown(5)},
      {"the key in the wrong case", good, "board", kNoTopic},
      {"a topic not in the index", good, "SCHEMA", kNoTopic},
      {"no help file", "", "BOARD", kNoFile},
      {"a file shorter than its offset field", "0000", "BOARD", kNoTopic},
      {"an offset field that is no hexadecimal number", std::string("  zz").append(good.substr(4)), "BOARD", kNoTopic},
      {"an index offset past the end", pastEnd, "BOARD", kNoTopic},
      {"a count cut short", good.substr(0, good.size() - 5 * 20 - 2), "BOARD", kNoTopic},
      {"a count of 126: the last entry is not read", HelpFile(many), "T126", kNoTopic},
      {"a count above the entries there: those read are searched", HelpFile({{"BOARD", TopicLines("B", 3)}}, 200),
       "BOARD", Shown(3)},
      {"an entry past the end of the file", twoEntries.substr(0, twoEntries.size() - 20), "BOARD", kNoTopic},
      {"a topic longer than the text buffer", HelpFile({{"WIDE", wide}}), "WIDE", Shown(16), false, 451},
      {"a topic without a final CR", HelpFile({{"BOARD", "First\r\nLast"}}), "BOARD", Shown(2)},
      {"a topic's text past the end: nothing to show", HelpFile({{"BOARD", TopicLines("B", 3), 60000}}), "BOARD",
       Shown(0)},
  };
  for (const Case& c : cases) {
    Mouse m;
    std::string script = "wait\nkey ";
    script.append(kToHelp).append("\nwait\nSNAPSHOT\nkey Enter\nwait\nSNAPSHOT\n");
    script.append(c.click ? m.Corner() + m.Click(200, 100) : std::string("key Enter\nwait\n"));
    script.append("SNAPSHOT\nkey Home Enter\n");
    Files files;
    if (!c.file.empty()) files.emplace_back("DRELMHUB.HLP", c.file);
    std::string tail = "/H ";
    tail += c.topic;
    const DialogRun run = RunDialog(script, tail, true, "vga", "VIDSETUP.DRV", files);
    EXPECT_EQ(run.result.status, 0) << c.what << ": " << run.result.err;
    EXPECT_EQ(run.file, Results({})) << c.what;
    ASSERT_EQ(run.shots.size(), 3u) << c.what;
    EXPECT_EQ(HelpRows(run.shots[1]), c.rows) << c.what;
    if (c.lastRowEnd) {
      EXPECT_GT(run.shots[1].Count(15, c.lastRowEnd - 8, 190, c.lastRowEnd - 1, 196), 0) << c.what;
      EXPECT_EQ(run.shots[1].Count(15, c.lastRowEnd, 190, 580, 196), 0) << c.what;
      EXPECT_GT(run.shots[1].Count(15, c.lastRowEnd, 181, 580, 187), 0) << c.what;  // the 15th row whole
    }
    EXPECT_NE(run.shots[1].At(43, 150), 0) << c.what << ": the box's frame";
    EXPECT_TRUE(SameApartFromPointer(run.shots[0], run.shots[2])) << c.what << ": the screen comes back";
  }
}

// A text file shown whole: a line of 100 characters shows its first 64
// (x 59 to 570), ^Z ends the text, and the last line needs no CR.
TEST(UiE2E, ATextFileInTheHelpViewer) {
  const std::string notes = std::string(100, 'W') + "\r\nLast line\x1A" "Never shown\r\n";
  std::string script = "wait\nkey ";
  script.append(kToHelp).append(" Enter\nwait\nSNAPSHOT\nkey Enter\nwait\nkey Home Enter\n");
  const DialogRun run = RunDialog(script, "", true, "vga", "VIDSETUP.DRV", {{"NOTES.TXT", notes}});
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  ASSERT_EQ(run.shots.size(), 1u);
  const Frame& f = run.shots[0];
  EXPECT_EQ(HelpRows(f), Shown(2));
  EXPECT_GT(f.Count(15, 563, 55, 570, 61), 0);
  EXPECT_EQ(f.Count(15, 571, 55, 586, 61), 0);
}

// The pick menu by mouse: 10 mickeys of motion make one step (two steps and
// 9 mickeys more reach the third entry), the left button chooses. The area
// beneath comes back exactly, and the dialog's drawing keeps its clip window
// and origin: ticking Recover afterwards looks as it does without the menu.
TEST(UiE2E, ThePickMenuByMouseLeavesTheDialogAsItWas) {
  const std::string tick = "key Home Tab Tab Tab Enter\nwait\nSNAPSHOT\nkey Home Enter\n";
  std::string script = "wait\nkey ";
  script.append(kToPick).append("\nwait\nSNAPSHOT\nkey Enter\nwait\n");
  script.append("mouse move 0 10\nwait ticks 5\nmouse move 0 10\nwait ticks 5\nmouse move 0 9\nwait ticks 5\n");
  script.append("mouse click left\nwait\nwait\nSNAPSHOT\n").append(tick);
  const DialogRun picked = RunDialog(script, "");
  EXPECT_EQ(picked.result.status, 0) << picked.result.err;
  EXPECT_EQ(picked.file, Results({{"recover", "1"}, {"pick", "3"}}));
  ASSERT_EQ(picked.shots.size(), 3u);
  EXPECT_EQ(picked.raw[0], picked.raw[1]);  // the pointer too is where it was
  const DialogRun plain = RunDialog(std::string("wait\nkey ").append(kToPick).append("\n").append(tick), "");
  ASSERT_EQ(plain.shots.size(), 1u);
  EXPECT_EQ(picked.raw[2], plain.raw[0]);
}

// Sixty entries: the menu ends at the screen's foot with 46 shown, the
// highlight stops at the last of them, and the screen comes back.
TEST(UiE2E, APickListOfSixtyEntriesStaysOnTheScreen) {
  std::string script = "wait\nkey ";
  script.append(kToPick).append("\nwait\nSNAPSHOT\nkey Enter\nwait\nSNAPSHOT\n");
  for (int i = 0; i < 60; ++i) script.append("key Down\n");
  script.append("key Enter\nwait\nSNAPSHOT\nkey Home Enter\n");
  const DialogRun run = RunDialog(script, "/L");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.file, Results({{"pick", "46"}}));
  ASSERT_EQ(run.shots.size(), 3u);
  const Frame& menu = run.shots[1];
  // The frame's lower edge, of colour 4, a few rows above the screen's
  // last (world row 469).
  EXPECT_GT(menu.Count(4, 10, 460, 60, 466), 0);
  EXPECT_EQ(menu.Count(4, 10, 467, 60, 469), 0);
  EXPECT_EQ(run.raw[0], run.raw[2]);
}

// In the tall world (/W) the pointer pushed past the bottom limit scrolls
// the view so that the pointer sits in its middle (screen row 240 of the
// 460-row view from row 10): the row of buttons at world y 250 comes up
// to screen row 30; the prompt strip stays clear.
TEST(UiE2E, ThePointerPushedPastTheBottomRecentresTheView) {
  std::string script = "wait\nSNAPSHOT\nmouse move 0 600\nwait ticks 60\n";
  script.append(kSettled).append("SNAPSHOT\nkey Home Enter\n");
  const DialogRun run = RunDialog(script, "/W");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  ASSERT_EQ(run.shots.size(), 2u);
  const Frame &top = run.shots[0], &moved = run.shots[1];
  const int w = top.width;
  EXPECT_GT(top.Lit(25, 250, 122, 278), 0);
  EXPECT_EQ(moved.Lit(25, 250, 122, 278), 0);
  EXPECT_GT(moved.Lit(25, 20, 122, 48), 0);  // Alert at screen rows 30-58
  EXPECT_EQ(moved.Lit(0, -10, w - 1, -1), 0);
  // The pointer's tip, the topmost lit pixel left of the buttons.
  int tip = -1;
  for (int y = 0; y < 470 && tip < 0; ++y)
    if (moved.Lit(0, y, 20, y) > 0) tip = y;
  EXPECT_NEAR(tip + 10, 240, 2);
}

// The line input's prompt of 57 characters leaves it 20 cells from x 460
// on the 640-pixel screen: a 40-character text is windowed, the first cell
// shown being the DEL glyph while text is hidden on the left; 125
// characters fit, the 126th is refused; a text already there is kept on
// Enter.
TEST(UiE2E, TheLineInputWindowsAndKeepsItsText) {
  std::string forty, more;
  for (int i = 0; i < 40; ++i) forty += char('a' + i % 26);
  for (int i = 0; i < 85; ++i) more += char('A' + i % 26);
  std::string script = "wait\nkey End Enter\nwait\ntext \"";
  script.append(forty).append("\"\nkey Left Left Left Left Left Left Left Left Left Left\nwait\nSNAPSHOT\n");
  script.append("key Home Right\nwait\nSNAPSHOT\nkey End\ntext \"").append(more).append("\"\ntext \"z\"\n");
  script.append("key Enter\nwait\nkey Home Enter\n");
  const DialogRun run = RunDialog(script, "");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.file, Results({{"input", forty + more}}));
  EXPECT_EQ(run.beeps, 1);  // the 126th character
  ASSERT_EQ(run.shots.size(), 2u);
  const Frame &hidden = run.shots[0], &whole = run.shots[1];
  // Neither first cell under the cursor: the DEL glyph where "a" shows when
  // the text is drawn from its start.
  EXPECT_GT(hidden.Lit(460, -10, 467, -3), 0);
  EXPECT_NE(hidden.Count(15, 460, -10, 467, -3), whole.Count(15, 460, -10, 467, -3));

  const DialogRun again = RunDialog("wait\nkey End Enter\nwait\ntext \"hello\"\nkey Enter\nwait\n"
                                    "key End Enter\nwait\nkey Enter\nwait\nkey Home Enter\n",
                                    "");
  EXPECT_EQ(again.result.status, 0) << again.result.err;
  EXPECT_EQ(again.file, Results({{"input", "hello"}}));
  EXPECT_EQ(again.beeps, 0);
}

// With /W the world is 900 pixels tall and the button Far sits at y 860: the
// view follows the focus there and back, and pages with PgDn and PgUp.
TEST(UiE2E, TheViewFollowsTheFocusInATallWorld) {
  const DialogRun run = RunDialog(
      "wait\nSNAPSHOT\nkey End\nwait\nSNAPSHOT\nkey Enter Home\nwait\nSNAPSHOT\n"
      "key PgDn\nwait\nSNAPSHOT\nkey PgUp\nwait\nSNAPSHOT\nkey Home Enter\n",
      "/W");
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.file, Results({{"far", "1"}}));
  ASSERT_EQ(run.shots.size(), 5u);
  const Frame &top = run.shots[0], &far = run.shots[1], &back = run.shots[2], &paged = run.shots[3],
              &up = run.shots[4];
  // Screen rows 60-68 hold OK's lower half in the top view (the row of
  // buttons at y 250 comes to the top of the screen after PgDn); the foot of
  // the screen holds Far once scrolled there.
  EXPECT_GT(top.Lit(25, 50, 122, 58), 0);
  EXPECT_EQ(top.Lit(0, 300, 600, 460), 0);
  EXPECT_EQ(far.Lit(25, 50, 122, 58), 0);
  EXPECT_GT(far.Lit(0, 300, 600, 460), 0);
  EXPECT_TRUE(SameApartFromPointer(top, back));
  EXPECT_EQ(paged.Lit(25, 50, 122, 58), 0);
  EXPECT_GT(paged.Lit(25, 10, 122, 38), 0);
  EXPECT_TRUE(SameApartFromPointer(top, up));
}

TEST(UiE2E, CtrlBreakShowsItsMessageWithoutAFurtherKey) {
  const DialogRun quiet = RunDialog("wait\nSNAPSHOT\nkey Home\nkey Enter\n", "");
  const DialogRun broken = RunDialog("wait\nkey Ctrl-Break\nwait\nSNAPSHOT\nkey Home\nkey Enter\n", "");
  ASSERT_EQ(quiet.shots.size(), 1u);
  ASSERT_EQ(broken.shots.size(), 1u);
  const int w = quiet.shots[0].width;
  EXPECT_EQ(quiet.shots[0].Lit(0, -10, w - 1, -1), 0);  // a clear prompt line
  EXPECT_GT(broken.shots[0].Lit(0, -10, w - 1, -1), 0);  // "<<<Control Break>>>"
}

// The keys the keyboard handles before a dialog sees them: MACROEND and
// Ctrl-Break return to the resume point from inside an entry field or a
// box, MACROBREAK pauses until Enter (dropping other keys), Print Screen
// reaches the program's procedure unless disabled.
TEST(UiE2E, InterruptKeysInsideTheDialog) {
  Mouse m;
  struct Case {
    const char* what;
    std::string script;
    std::string tail;
    int status;
    std::string file;
    int beeps = 0;
  } cases[] = {
      {"Ctrl-End inside Name: the text typed so far kept, not upper-cased",
       std::string("wait\n").append(m.Click(76, 87)).append("text \"abc\"\nkey Ctrl-End\nwait\nkey Home Enter\n"),
       "", 0,
       Results({{"name", "abc"}}), 1},
      {"Ctrl-Home pauses, beeping, then Tab beeps and is dropped, Enter goes on to OK",
       "wait\nkey Home Ctrl-Home Tab Enter\n", "", 0, Results({}), 2},
      {"Print Screen swallowed", "wait\nkey PrtSc\nwait\nkey Home Enter\n", "", 0, Results({{"print", "1"}})},
      {"Print Screen left alone with /P", "wait\nkey PrtSc\nwait\nkey Home Enter\n", "/P", 0, Results({})},
  };
  for (const Case& c : cases) {
    const DialogRun run = RunDialog(c.script, c.tail);
    EXPECT_EQ(run.result.status, c.status) << c.what << ": " << run.result.err;
    EXPECT_EQ(run.file, c.file) << c.what;
    EXPECT_EQ(run.beeps, c.beeps) << c.what;
  }
}

// Each Ctrl-Break inside an alert leaves its box level to the resume point,
// which closes every scope: after six the alert still opens at level 1 (a
// sixth level would end the program) and looks as in a fresh run.
TEST(UiE2E, SixCtrlBreaksInsideAnAlert) {
  std::string open = "key ";
  open.append(kToAlert).append(" Enter\nwait\n");
  std::string script = "wait\n";
  for (int i = 0; i < 6; ++i) script.append(open).append("key Ctrl-Break\nwait\n");
  script.append(open).append("SNAPSHOT\nkey Home Enter\nwait\nkey Home Enter\n");
  const DialogRun broken = RunDialog(script, "");
  const DialogRun fresh =
      RunDialog(std::string("wait\n").append(open).append("SNAPSHOT\nkey Home Enter\nwait\nkey Home Enter\n"), "");
  EXPECT_EQ(broken.result.status, 0) << broken.result.err;
  EXPECT_EQ(broken.file, Results({{"alert", "0"}}));
  EXPECT_EQ(broken.beeps, 6);
  EXPECT_EQ(fresh.beeps, 0);
  ASSERT_EQ(broken.shots.size(), 1u);
  ASSERT_EQ(fresh.shots.size(), 1u);
  EXPECT_TRUE(SameApartFromPointer(fresh.shots[0], broken.shots[0], 10));  // the prompt line apart
}

TEST(UiE2E, WithoutAMouseTheKeyboardRunCompletes) {
  const DialogRun run = RunDialog(kKeyboardRun, "", false);
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.file, Results(kKeyboardResults));
}

// The keyboard run's screen on each adapter, against its committed reference
// frame (HUB_UPDATE_REFERENCE=1 writes them anew), and the looks that follow
// the colour count: at 16 colours three bevel rows along OK's top edge
// (y 30-32) and disabled text as it is; in monochrome one bevel row and
// disabled text struck through (the disabled list's caption "Order", its
// row 104 from x 486 to 526). Either way OK's label, drawn in XOR over the
// face, has pixels of both.
TEST(UiE2E, TheKeyboardRunOnEachAdapter) {
  struct Case {
    const char* adapter;
    const char* driver;
    int width, height;
    bool mono;
  } cases[] = {{"vga", "VIDSETUP.DRV", 640, 480, false},
               {"ega", "EGAHIRES.DRV", 640, 350, false},
               {"hercules", "HERCMONO.DRV", 720, 348, true},
               {"wd90c00", "WDHIRES.DRV", 1024, 768, false}};
  const bool update = std::getenv("HUB_UPDATE_REFERENCE") != nullptr;
  for (const Case& c : cases) {
    const DialogRun run = RunDialog(kKeyboardRun, "", true, c.adapter, c.driver);
    EXPECT_EQ(run.result.status, 0) << c.driver << ": " << run.result.err;
    EXPECT_EQ(run.file, Results(kKeyboardResults)) << c.driver;
    ASSERT_EQ(run.shots.size(), 1u) << c.driver;
    const Frame& f = run.shots[0];
    EXPECT_EQ(f.width, c.width) << c.driver;
    EXPECT_EQ(f.height, c.height) << c.driver;
    EXPECT_EQ(f.Lit(40, 30, 40, 32), c.mono ? 1 : 3) << c.driver;
    EXPECT_EQ(f.Lit(486, 104, 526, 104) == 41, c.mono) << c.driver;
    const int face = f.Count(f.At(60, 44), 66, 41, 80, 47);
    EXPECT_GT(face, 0) << c.driver;
    EXPECT_LT(face, 15 * 7) << c.driver;
    std::string reference = std::string(HUB_REFERENCE_DIR) + "/ui-keyboard-" + c.driver + ".raw.gz";
    if (update) {
      EXPECT_TRUE(WriteGzFile(reference, run.raw[0])) << reference;
      continue;
    }
    const std::string want = ReadGzFile(reference);
    ASSERT_FALSE(want.empty()) << "no reference frame " << reference;
    EXPECT_TRUE(want == run.raw[0]) << c.driver << " differs from its reference frame";
  }
}

// A centred box sits at the middle of the world, not of the screen: the
// alert of 400 by 120 spans x 115 to 515 on the 1024-pixel screen too.
TEST(UiE2E, BoxesAreCentredOnTheWorldOnEveryScreen) {
  std::string script = "wait\nkey ";
  script.append(kToAlert).append(" Enter\nwait\nSNAPSHOT\nkey Home Enter\nwait\nkey Home Enter\n");
  const DialogRun vga = RunDialog(script, "");
  const DialogRun wd = RunDialog(script, "", true, "wd90c00", "WDHIRES.DRV");
  ASSERT_EQ(vga.shots.size(), 1u);
  ASSERT_EQ(wd.shots.size(), 1u);
  for (const Frame* f : {&vga.shots[0], &wd.shots[0]}) {
    EXPECT_EQ(f->At(115, 150), 10) << f->width;  // the frame's left side
    EXPECT_EQ(f->At(515, 150), 10) << f->width;
    EXPECT_EQ(f->At(115, 90), 10) << f->width;   // its corners
    EXPECT_EQ(f->At(515, 210), 10) << f->width;
    EXPECT_EQ(f->Count(10, 520, 140, 540, 160), 0) << f->width;
  }
}

TEST(UiE2E, TheObjectPastTheTableEndsWithExit8) {
  const DialogRun run = RunDialog("wait\n", "/F");
  EXPECT_EQ(run.result.status, 8) << run.result.err;
  EXPECT_NE(run.log.find("Too many UI objects -- increase 'initial_UIobjects'"), std::string::npos) << run.log;
}

TEST(UiE2E, WithoutTheDriverVariableTheProgramEndsWith132) {
  Tree t;
  t.InstallProgram(UIDIALOG_BINARY, "UIDIALOG.EXE");
  const RunResult r = RunHubpc({"--headless", "--mount", "C:=" + t.c(), "C:\\UIDIALOG.EXE"});
  EXPECT_EQ(r.status, 132) << r.err;
}

}  // namespace
}  // namespace hub::e2e
