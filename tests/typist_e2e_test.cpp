// TYPIST.EXE under the runner on a temporary C: tree: the start screen on
// each adapter against committed reference frames (HUB_UPDATE_REFERENCE=1
// writes them anew), saving with its .BAK and the exit codes, the command
// tails with an error file, the Dos command, the key file, a save that does
// not fit a diskette, the mouse on the menu line and the help viewer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

std::string HostFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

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

struct EditorRun {
  RunResult result;
  std::vector<std::string> shots;  // the raw snapshots, in order
  std::string log;
  int beeps = 0;
};

struct Setup {
  std::vector<std::pair<std::string, std::string>> files;  // on C:
  bool help = true;
  std::vector<std::string> extra;  // runner options
};

Setup WithFiles(std::vector<std::pair<std::string, std::string>> files, bool help = true) {
  Setup s;
  s.files = std::move(files);
  s.help = help;
  return s;
}

// Installs TYPIST (and TYP.HLP) in C:\HUB\EXE and runs it on the tail from
// C:\ with the script; each SNAPSHOT of the script becomes a raw snapshot.
EditorRun RunTypist(Tree& t, const std::string& script, const std::string& tail, const Setup& setup = {}) {
  for (const auto& [name, content] : setup.files) t.Write(name, content);
  t.InstallProgram(TYPIST_BINARY, "HUB/EXE/TYPIST.EXE");
  if (setup.help) t.Write("HUB/EXE/TYP.HLP", HostFile(TYP_HLP_SOURCE));
  std::vector<std::string> shots;
  const std::string text = WithSnapshotSteps(t, script, shots);
  t.Write("script.txt", text);
  std::vector<std::string> args = {"--headless", "--mount", std::string("C:=") + t.c(), "--console-log", t.LogPath(), "--script",
                                   t.Path("script.txt")};
  args.insert(args.end(), setup.extra.begin(), setup.extra.end());
  args.push_back("C:\\HUB\\EXE\\TYPIST.EXE");
  if (!tail.empty()) args.push_back(tail);
  EditorRun run;
  run.result = RunHubpc(args);
  for (const std::string& s : shots) run.shots.push_back(HostFile(s));
  run.log = t.Log();
  run.beeps = Beeps(run.result.err);
  return run;
}

void CheckReference(const std::string& name, const std::string& raw) {
  const std::string reference = std::string(HUB_REFERENCE_DIR) + "/" + name + ".raw.gz";
  const char* update = std::getenv("HUB_UPDATE_REFERENCE");
  if (update && std::string(update) == "1") {
    EXPECT_TRUE(WriteGzFile(reference, raw)) << reference;
    return;
  }
  const std::string want = ReadGzFile(reference);
  ASSERT_FALSE(want.empty()) << "no reference frame " << reference;
  EXPECT_TRUE(want == raw) << name << " differs from its reference frame";
}

const std::string kText = "first line\r\n\tsecond\r\nthird\r\n";

// A script's wait is answered at the program's first input poll that finds
// nothing queued. TYPIST polls the mouse once at start, and a box polls the
// keyboard when it drops the keys typed ahead, before either is drawn; so a
// snapshot of the start screen or of a box waits twice. After a box closes,
// two cursor keys taken by the command loop settle the screen.
const std::string kStart = "wait\nwait\n";
const std::string kSettled = "wait\nkey Right\nkey Left\nwait\n";

TEST(TypistE2e, StartScreenOnEachAdapter) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
  } cases[] = {{"typist-start-colour", {}}, {"typist-start-hercules", {"--adapter", "hercules"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    const EditorRun run = RunTypist(t, kStart + "SNAPSHOT\nkey Alt-E\n", "FILE.TXT", {{{"FILE.TXT", kText}}, true, c.extra});
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    ASSERT_EQ(run.shots.size(), 1u);
    CheckReference(c.name, run.shots[0]);
    EXPECT_EQ(t.Read("FILE.TXT"), kText);
    EXPECT_FALSE(t.Exists("FILE.BAK"));
    EXPECT_FALSE(t.Exists("HUB/EXE/TYPIST.KEY"));
  }
}

TEST(TypistE2e, SavingAndTheExitCodes) {
  struct Case {
    const char* what;
    std::string script;
    int status;
    std::string file, backup;  // backup "-": none
  } cases[] = {
      {"Alt-O, more typing, Alt-E and Y", "wait\ntext \"ab\"\nkey Alt-O\nwait\ntext \"c\"\nkey Alt-E\nwait\ntext \"Y\"\n",
       0, "abcfirst line\r\n\tsecond\r\nthird\r\n", "abfirst line\r\n\tsecond\r\nthird\r\n"},
      {"Alt-E and N", "wait\ntext \"ab\"\nkey Alt-E\nwait\ntext \"N\"\n", 0, kText, "-"},
      {"Alt-C and Y", "wait\ntext \"x\"\nkey Alt-C\nwait\ntext \"y\"\n", 1, "xfirst line\r\n\tsecond\r\nthird\r\n",
       kText},
      {"Alt-C on an unchanged file", "wait\nkey Alt-C\n", 1, kText, "-"},
      {"Enter splits, Ctrl-PgDn goes to the end", "wait\nkey Ctrl-PgDn\ntext \"end\"\nkey Alt-E\nwait\ntext \"Y\"\n", 0,
       kText + "end\r\n", kText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    const EditorRun run = RunTypist(t, c.script, "FILE.TXT", WithFiles({{"FILE.TXT", kText}}));
    EXPECT_EQ(run.result.status, c.status) << run.result.err;
    EXPECT_EQ(t.Read("FILE.TXT"), c.file);
    if (c.backup == "-")
      EXPECT_FALSE(t.Exists("FILE.BAK"));
    else
      EXPECT_EQ(t.Read("FILE.BAK"), c.backup);
  }
}

TEST(TypistE2e, CommandsReachTheSavedFile) {
  struct Case {
    const char* what;
    std::string script;
    std::string file;
    std::string other;  // B.TXT, "-" when it is not written
    bool keyFile;
  } cases[] = {
      {"Ctrl-K B, K and C copy a line to the end",
       "wait\nkey Ctrl-K\nkey B\nkey Down\nkey Ctrl-K\nkey K\nkey Ctrl-PgDn\nkey Ctrl-K\nkey C\nkey Alt-E\nwait\n"
       "text \"Y\"\n",
       kText + "first line\r\n", "-", false},
      {"F3, F5 and F7 move a line to the end",
       "wait\nkey F3\nkey Down\nkey F5\nkey Ctrl-PgDn\nkey F7\nkey Alt-E\nwait\ntext \"Y\"\n",
       "\tsecond\r\nthird\r\nfirst line\r\n", "-", false},
      {"Shift-F1 finds a text",
       "wait\nkey Shift-F1\nwait\ntext \"third\"\nkey Enter\nwait\ntext \"X\"\nkey Alt-E\nwait\ntext \"Y\"\n",
       "first line\r\n\tsecond\r\nXthird\r\n", "-", false},
      {"Ctrl-Q A replaces through the whole text with the options dialog",
       "wait\nkey Ctrl-Q\nkey A\nwait\ntext \"i\"\nkey Enter\nwait\ntext \"I\"\nkey Enter\nwait\nkey Down\ntext \"G\"\n"
       "key Down\ntext \"N\"\nkey Down\nkey Down\nkey Down\ntext \"O\"\nkey Enter\nwait\nkey Alt-E\nwait\ntext \"Y\"\n",
       "fIrst lIne\r\n\tsecond\r\nthIrd\r\n", "-", true},
      {"two windows: edits in both, Alt-W, Alt-Q and the closing question",
       "wait\nkey Alt-S\nwait\ntext \"B.TXT\"\nkey Enter\nwait\ntext \"b\"\nkey Alt-W\ntext \"a\"\nkey Alt-Q\nwait\n"
       "text \"y\"\nwait\nkey Alt-E\nwait\ntext \"Y\"\n",
       kText, "b\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    const EditorRun run = RunTypist(t, c.script, "FILE.TXT", WithFiles({{"FILE.TXT", kText}}));
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(t.Read("FILE.TXT"), c.file);
    if (c.other == "-")
      EXPECT_FALSE(t.Exists("B.TXT"));
    else
      EXPECT_EQ(t.Read("B.TXT"), c.other);
    EXPECT_EQ(t.Exists("HUB/EXE/TYPIST.KEY"), c.keyFile);
  }
}

TEST(TypistE2e, TailsWithAnErrorFile) {
  std::string lines;
  for (int i = 1; i <= 8; ++i) lines += std::string("line") + std::to_string(i) + "\r\n";
  const std::string errors = "FILE.TXT(3)(4): bad thing\r\nFILE.TXT(6): other\r\n";
  struct Case {
    const char* what;
    std::string tail;
    std::string script;
    std::string file;
    int beeps;
    std::vector<std::string> references;  // one per SNAPSHOT of the script
  } cases[] = {
      {"a trailing blank opens FILE.TXT", "FILE.TXT ", "wait\ntext \"Z\"\nkey Alt-E\nwait\ntext \"Y\"\n",
       "Zline1\r\nline2\r\nline3\r\nline4\r\nline5\r\nline6\r\nline7\r\nline8\r\n", 0, {}},
      // The /E start drops a pending event twice (opening the error file and
      // after the jump): the script waits past both before it types. The
      // frames show the first message with the cursor on its column, and
      // "No more errors" once the file is used up.
      {"/E jumps to the first error, F8 to the next and to no more", "FILE.TXT /E",
       "wait\nwait\nwait\nwait\nwait\nwait\nSNAPSHOT\ntext \"A\"\nkey F8\nwait\ntext \"B\"\nkey F8\nwait\nSNAPSHOT\n"
       "key Alt-E\nwait\ntext \"Y\"\n",
       "line1\r\nline2\r\nlinAe3\r\nline4\r\nline5\r\nBline6\r\nline7\r\nline8\r\n", 3,
       {"typist-first-error", "typist-no-more-errors"}},
      {"F8 without /E opens the error file at its first use", "FILE.TXT ",
       "wait\nkey F8\nwait\ntext \"A\"\nkey Alt-E\nwait\ntext \"Y\"\n",
       "line1\r\nline2\r\nlinAe3\r\nline4\r\nline5\r\nline6\r\nline7\r\nline8\r\n", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    const EditorRun run = RunTypist(t, c.script, c.tail, WithFiles({{"FILE.TXT", lines}, {"FILE.err", errors}}));
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(t.Read("FILE.TXT"), c.file);
    EXPECT_EQ(t.Read("FILE.BAK"), lines);
    EXPECT_EQ(run.beeps, c.beeps);
    ASSERT_EQ(run.shots.size(), c.references.size());
    for (size_t i = 0; i < c.references.size(); ++i) CheckReference(c.references[i], run.shots[i]);
  }
}

TEST(TypistE2e, DosCommandRestoresTheScreen) {
  Tree t;
  const EditorRun run = RunTypist(t,
                                  kStart + "SNAPSHOT\nkey Alt-D\nwait\ntext \"ECHO HI\"\nkey Enter\nwait\nkey Space\n" +
                                      kSettled + "SNAPSHOT\nkey Alt-E\n",
                                  "FILE.TXT", WithFiles({{"FILE.TXT", kText}}));
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_NE(run.log.find("HI"), std::string::npos) << run.log;
  ASSERT_EQ(run.shots.size(), 2u);
  EXPECT_TRUE(run.shots[0] == run.shots[1]);
}

TEST(TypistE2e, KeyFileWrittenOnlyAfterAChange) {
  struct Case {
    const char* what;
    std::string script;
    bool written;
  } cases[] = {
      {"a key bound with Okay", "wait\nkey Alt-K\nwait\nkey Down\nkey F9\nkey Enter\nwait\nkey Alt-E\n", true},
      {"Cancel", "wait\nkey Alt-K\nwait\nkey Down\nkey F9\nkey Esc\nwait\nkey Alt-E\n", false},
      {"options left with Okay", "wait\nkey Alt-P\nwait\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\ntext \"O\"\n"
                                 "key Enter\nwait\nkey Alt-E\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t;
    const EditorRun run = RunTypist(t, c.script, "FILE.TXT", WithFiles({{"FILE.TXT", kText}}));
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    ASSERT_EQ(t.Exists("HUB/EXE/TYPIST.KEY"), c.written);
    EXPECT_FALSE(t.Exists("HUB/EXE/TYPIST.$$$"));
    if (!c.written) continue;
    const std::string key = t.Read("HUB/EXE/TYPIST.KEY");
    ASSERT_EQ(key.size(), 56u);
    // The next run reads it back: F9 is End of line now.
    Tree again;
    again.Write("HUB/EXE/TYPIST.KEY", key);
    const EditorRun next = RunTypist(again, "wait\nkey F9\ntext \"!\"\nkey Alt-E\nwait\ntext \"Y\"\n", "FILE.TXT",
                                     WithFiles({{"FILE.TXT", kText}}));
    EXPECT_EQ(next.result.status, 0);
    EXPECT_EQ(again.Read("FILE.TXT").substr(0, 11), key[1] == 0x63 ? "first line!" : "!first line");
    EXPECT_EQ(again.Read("HUB/EXE/TYPIST.KEY"), key);
  }
}

TEST(TypistE2e, SaveThatDoesNotFitADiskette) {
  Tree t;
  const std::string floppy = t.Path("../floppy");
  std::string big;
  while (big.size() < 200 * 1024) big += "0123456789012345678901234567890123456789012345678901234567890123456789\r\n";
  t.Write("../floppy/BIG.TXT", big);
  const EditorRun run = RunTypist(
      t, "wait\ntext \"x\"\nkey Alt-O\nwait\nwait\nSNAPSHOT\nkey Space\nwait\nkey Alt-E\nwait\ntext \"Y\"\nwait\nkey Space\n"
         "wait\ntext \"N\"\n",
      "A:\\BIG.TXT", {{}, true, {"--floppy", std::string("A:=") + floppy + ",360"}});
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(HostFile(floppy + "/BIG.TXT"), big);
  size_t files = 0;
  for (const char* name : {"BIG.BAK", "BIG.$$$"}) files += std::ifstream(floppy + "/" + name).good();
  EXPECT_EQ(files, 0u);
  ASSERT_EQ(run.shots.size(), 1u);
  CheckReference("typist-disk-full", run.shots[0]);
}

TEST(TypistE2e, MenuClickOnSplit) {
  Tree t;
  // The pointer starts at the screen's middle (column 40, row 12), and is
  // moved to column 8 of the top row, on "Split". The prompt drops keys typed
  // ahead, so the script waits until the program has polled a few times.
  const EditorRun run = RunTypist(t,
                                  "wait\nmouse move -256 -400\nmouse click left\nwait\nwait\nwait\nwait\nwait\nwait\ntext \"B.TXT\"\nkey Enter\nwait\n"
                                  "SNAPSHOT\ntext \"q\"\nkey Alt-E\nwait\ntext \"Y\"\n",
                                  "FILE.TXT", WithFiles({{"FILE.TXT", kText}}));
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(t.Read("B.TXT"), "q\r\n");
  EXPECT_EQ(t.Read("FILE.TXT"), kText);
  ASSERT_EQ(run.shots.size(), 1u);
  CheckReference("typist-split", run.shots[0]);
}

TEST(TypistE2e, HoldingTheUpArrowScrollsLineByLine) {
  std::string lines;
  for (int i = 1; i <= 60; ++i) lines += std::string("l") + std::to_string(i) + "\r\n";
  // From the end of the text the press takes the cursor up to row 1 (line
  // 39); each further poll with the button held scrolls one line up. A
  // mouse move of 8 across is one column, 16 down one row.
  struct Case {
    int polls;
    int line;
  } cases[] = {{0, 39}, {6, 34}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.polls);
    std::string script = "wait\nkey Ctrl-PgDn\nwait\nmouse move -800 -800\nmouse move 632 16\nmouse press left\n";
    for (int i = 0; i < c.polls; ++i) script += "wait\n";
    script += "mouse release left\nwait\ntext \"U\"\nkey Alt-E\nwait\ntext \"Y\"\n";
    Tree t;
    const EditorRun run = RunTypist(t, script, "L.TXT", WithFiles({{"L.TXT", lines}}));
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    std::string want = lines;
    const std::string at = std::string("l") + std::to_string(c.line) + "\r\n";
    want.insert(want.find(std::string("\n") + at) + 1, 1, 'U');
    EXPECT_EQ(t.Read("L.TXT"), want);
  }
}

// Ctrl-C comes through INT 16h as the Page down key: the run goes on and
// the page moves by the window's text rows less one, the column kept.
TEST(TypistE2e, CtrlCPagesDownAndIsNoBreak) {
  std::string lines;
  for (int i = 1; i <= 60; ++i) lines += std::string("l") + std::to_string(i) + "\r\n";
  Tree t;
  const EditorRun run = RunTypist(t, "wait\nkey Ctrl-C\ntext \"P\"\nkey Ctrl-C\ntext \"Q\"\nkey Alt-E\nwait\ntext \"Y\"\n",
                                  "L.TXT", WithFiles({{"L.TXT", lines}}));
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  std::string want = lines;
  want.insert(want.find("\nl23\r\n") + 1, 1, 'P');
  want.insert(want.find("\nl45\r\n") + 2, 1, 'Q');  // the cursor keeps its column
  EXPECT_EQ(t.Read("L.TXT"), want);
  EXPECT_EQ(t.Read("L.BAK"), lines);
}

TEST(TypistE2e, ADragMarksAndF5CutsIt) {
  // A wait can be answered by a key poll before the program has read a
  // mouse step, so each mouse step lets the program run a few ticks on its
  // own: its polls read the step whatever the host's load.
  Tree t;
  const EditorRun run =
      RunTypist(t,
                "wait\nmouse move -800 -800\nmouse move 16 16\nwait ticks 3\nmouse press left\nwait ticks 3\n"
                "mouse move 24 16\nwait ticks 3\nmouse release left\nwait ticks 3\nwait\nkey F5\nkey Alt-E\nwait\n"
                "text \"Y\"\n",
                "F.TXT", WithFiles({{"F.TXT", "abcdefgh\r\nijklmnop\r\nqrstuvwx\r\n"}}));
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(t.Read("F.TXT"), "amnop\r\nqrstuvwx\r\n");
}

TEST(TypistE2e, HelpViewer) {
  struct Case {
    const char* name;
    bool help;
    std::string script;
  } cases[] = {
      {"typist-help", true, std::string("wait\nkey Alt-H\nwait\nwait\nSNAPSHOT\nkey Esc\n") + kSettled + "SNAPSHOT\nkey Alt-E\n"},
      {"typist-no-help", false,
       std::string("wait\nkey Alt-H\nwait\nwait\nSNAPSHOT\nkey Space\n") + kSettled + "SNAPSHOT\nkey Alt-E\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    const EditorRun before = RunTypist(t, kStart + "SNAPSHOT\nkey Alt-E\n", "FILE.TXT", WithFiles({{"FILE.TXT", kText}}));
    Tree u;
    const EditorRun run = RunTypist(u, c.script, "FILE.TXT", WithFiles({{"FILE.TXT", kText}}, c.help));
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    ASSERT_EQ(run.shots.size(), 2u);
    CheckReference(c.name, run.shots[0]);
    EXPECT_TRUE(run.shots[1] == before.shots[0]);
  }
}

TEST(TypistE2e, HelpSubtopicAndPgUp) {
  Tree t;
  const EditorRun run = RunTypist(t,
                                  std::string("wait\nkey Alt-H\nwait\nwait\nSNAPSHOT\nkey Enter\nwait\nSNAPSHOT\n"
                                              "key PgUp\nwait\nSNAPSHOT\nkey Esc\n") +
                                      kSettled + "key Alt-E\n",
                                  "FILE.TXT", WithFiles({{"FILE.TXT", kText}}));
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  ASSERT_EQ(run.shots.size(), 3u);
  CheckReference("typist-help-key", run.shots[1]);
  EXPECT_FALSE(run.shots[1] == run.shots[0]);
  EXPECT_TRUE(run.shots[2] == run.shots[0]);
}

}  // namespace
}  // namespace hub::e2e
