// The shell's actions under the runner: DRELM starts a small shell
// (HUBMain.EXE) that loads a data file compiled from a fixture source and
// runs the button choices the script picks; the chains' programs are outside
// stand-ins (shell scripts that print, leave a marker file and exit with a
// chosen code).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hubpc/snapshot.h"
#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

// The rule carries its own line breaks on both sides, so Banner adds none next to it.
const std::string kRule = "\r\n" + std::string(39, '-') + "\r\n";
// The design folder, relative to the tree that is mounted as C:. Run makes it the current
// directory, so the tools' marker files and the capture file are looked for here.
constexpr char kDesign[] = "PROJECTS/TEMPLATE/";
constexpr char kConfig[] = "DD = 'VGA.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n";

// The parameters are given as the command tail, with its leading space: " TEMPLATE.SCH" therefore
// shows two spaces after the colon.
std::string Banner(const std::string& path, const std::string& params) {
  return kRule + "Loading: " + path + "\r\nWith Parameters: " + params + kRule;
}

// A stand-in tool: prints its name and arguments, leaves NAME.MRK in the
// current directory and exits with the code; `extra` is more shell script.
std::string Tool(const std::string& name, int code, const std::string& extra = "") {
  // The marker is made before the extra script runs, so it proves that the tool started, whatever
  // the rest does. The extra text must end with a newline, or the exit line would be joined to its
  // last command.
  std::string s = "#!/bin/sh\necho \"" + name + " ran with $*\"\n: > " + name + ".MRK\n" + extra;
  s += "exit " + std::to_string(code) + "\n";
  return s;
}

// One button in the category "Tool Sets" (or "User" for a user button) of
// the only screen, with the main action given in the source's words.
std::string OneButton(const std::string& main, bool user = false) {
  // The action goes in verbatim after MAIN, so a test passes whole RUN clauses, separated by
  // commas, with their own quotes. Run is the first choice in both kinds of button, which is the
  // one kPickFirst takes.
  std::string s = "STARTUP \"Main\"\nSCREEN \"Main\"\n  CATEGORY \"";
  s += user ? "User" : "Tool Sets";
  s += "\"\n    SIZE 1 1\n    BUTTON \"Go\"\n      KIND ";
  s += user ? "USER" : "STANDARD";
  s += "\n      TOOLSET CAP\n      POSITION 1 1\n      CHOICE \"Run\"\n      CHOICE \"Configure\"\n";
  if (user) s += "      CHOICE \"Clear\"\n";
  s += "      MAIN " + main + "\n    END\n  END\nEND\n";
  return s;
}

// A snapshot as one byte per pixel, row after row; 0 counts as background.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  // Pixels of the screen rectangle that are not background.
  int Lit(int x1, int y1, int x2, int y2) const {
    // Both corners are included. A rectangle reaching past the pixels, or a frame that could not
    // be read, throws from at() rather than giving a low count.
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += pixels.at(size_t(y) * size_t(width) + size_t(x)) != 0;
    return n;
  }
};

// A fresh tree with the shell, its driver and one compiled design. A test first adds its tools
// with Program, then calls Run, and only after that reads Shot, Capture, Marker and Logged, which
// look at what the run left behind.
class Shell {
 public:
  explicit Shell(const std::string& source) {
    Install(DRELM_BINARY, "HUB/EXE/DRELM.EXE");
    Install(ACTIONS_STANDIN_BINARY, "HUB/EXE/HUBMAIN.EXE");
    Install(HUB_DRIVER_DIR "/VIDSETUP.DRV", "HUB/DRV/VGA.DRV");
    t.Write(std::string(kDesign) + "HUB.CFG", kConfig);
    // The source is compiled on the host before any run, and the data file lands beside HUB.CFG in
    // the design folder. A failed compile is reported with the source text but does not stop the
    // test, as a constructor cannot use the fatal assertions.
    t.Write("source.hubsrc", source);
    const std::string command = std::string(HUBDATA_BINARY) + " compile " + t.Path("source.hubsrc") + " " +
                                t.Path(std::string(kDesign) + "DRELMHUB.DAT");
    EXPECT_EQ(std::system(command.c_str()), 0) << source;
  }

  void Install(const std::string& from, const std::string& to) {
    // copy_file does not create missing folders, so the target's parent has to be there first.
    std::filesystem::create_directories(std::filesystem::path(t.Path(to)).parent_path());
    std::filesystem::copy_file(from, t.Path(to), std::filesystem::copy_options::overwrite_existing);
  }
  void Program(const std::string& rel, const std::string& script) { t.Write(rel, script, true); }

  // Runs DRELM with the button labels as its tail and the script's steps;
  // each "SNAPSHOT" step takes a raw snapshot.
  RunResult Run(const std::string& labels, const std::string& script, std::vector<std::string> options = {}) {
    const std::string text = WithSnapshotSteps(t, script, shots_);
    // The closing quit ends the shell's run, so a test's script holds just the steps it is about
    // and need not leave the shell itself.
    t.Write("script.txt", text + "wait\nquit\n");
    std::vector<std::string> args = {"--headless", "--mount", "C:=" + t.c(), "--cwd", "C:\\PROJECTS\\TEMPLATE",
                                     "--console-log", t.LogPath(), "--script", t.Path("script.txt")};
    for (const char* v : {"DRELMHUB=C:\\HUB\\", "DRELMEXE=C:\\HUB\\EXE", "DRELMPROJ=C:\\PROJECTS\\"}) {
      args.push_back("--set");
      args.push_back(v);
    }
    // Extra options have to come before DRELM.EXE, because whatever follows the program on the
    // command line is passed to it as arguments.
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("C:\\HUB\\EXE\\DRELM.EXE");
    args.push_back(labels);
    return RunHubpc(args);
  }

  // Snapshots count from 0 in the order of the script's SNAPSHOT steps; asking for one the script
  // did not take throws.
  Frame Shot(size_t n) const {
    Frame f;
    std::string err;
    EXPECT_TRUE(pc::runner::ReadRaw(shots_.at(n), &f.width, &f.height, &f.pixels, &err)) << err;
    return f;
  }
  // A missing capture file reads as empty text, so a test can compare with "" to show that nothing
  // was captured.
  std::string Capture() const { return t.Exists(std::string(kDesign) + "#HUB_OUT.TXT") ? t.Read(std::string(kDesign) + "#HUB_OUT.TXT") : ""; }
  bool Marker(const std::string& name) const { return t.Exists(std::string(kDesign) + name + ".MRK"); }
  bool Logged(const std::string& text) const { return t.Log().find(text) != std::string::npos; }

  Tree t;

 private:
  std::vector<std::string> shots_;
};

constexpr char kPickFirst[] = "wait\nkey Enter\n";
// The failure box: a snapshot while it is open, then OK.
constexpr char kSnapAndCloseBox[] = "wait\nSNAPSHOT\nkey Home\nkey Enter\n";

TEST(ShellActions, TwoProgramChainCapturesBannersAndOutput) {
  // The first command names its folder through DRELMEXE, the second gives a bare file name that is
  // found in HUB/EXE although the current directory is the design's. The ? stands for the design
  // name, so ?.SCH becomes TEMPLATE.SCH.
  Shell s(OneButton("RUN ONESHOT MODE0 \"$(DRELMEXE)toola.exe ?.SCH\", RUN ONESHOT MODE0 \"TOOLB.EXE -x ?\""));
  s.Program("HUB/EXE/TOOLA.EXE", Tool("TOOLA", 0));
  s.Program("HUB/EXE/TOOLB.EXE", Tool("TOOLB", 0));
  const RunResult r = s.Run("Go", kPickFirst);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(s.Logged("CHOICE Go RESULT 3")) << s.t.Log();
  const std::string capture = s.Capture();
  const size_t a = capture.find(Banner("C:\\HUB\\EXE\\TOOLA.EXE", " TEMPLATE.SCH"));
  const size_t aOut = capture.find("TOOLA ran with TEMPLATE.SCH");
  const size_t b = capture.find("With Parameters:  -x TEMPLATE");
  const size_t bOut = capture.find("TOOLB ran with -x TEMPLATE");
  EXPECT_NE(a, std::string::npos) << capture;
  EXPECT_NE(b, std::string::npos) << capture;
  // Each banner must come before its own tool's output, and all of the first tool's text before
  // the second's.
  EXPECT_TRUE(a < aOut && aOut < b && b < bOut) << capture;
  EXPECT_TRUE(s.Marker("TOOLA") && s.Marker("TOOLB"));
}

TEST(ShellActions, TheChainStopsAtTheSecondOfThreeAndShowsItsBox) {
  Shell s(OneButton("RUN ONESHOT MODE0 \"TOOLA.EXE\", RUN ONESHOT MODE0 \"TOOLB.EXE\", RUN ONESHOT MODE0 \"TOOLC.EXE\""));
  s.Program("HUB/EXE/TOOLA.EXE", Tool("TOOLA", 0));
  // The exit code 1 is what breaks the chain: TOOLB still leaves its marker, TOOLC must not, and
  // the logged result is 1 instead of 3. The runner's own status stays 0, as the failure belongs
  // to the shell.
  s.Program("HUB/EXE/TOOLB.EXE", Tool("TOOLB", 1));
  s.Program("HUB/EXE/TOOLC.EXE", Tool("TOOLC", 0));
  const RunResult r = s.Run("Go", std::string(kPickFirst) + kSnapAndCloseBox);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(s.Logged("CHOICE Go RESULT 1")) << s.t.Log();
  EXPECT_TRUE(s.Marker("TOOLA") && s.Marker("TOOLB"));
  EXPECT_FALSE(s.Marker("TOOLC"));
  // The 520 x 58 box, centred on the 640 x 480 screen below the prompt line.
  const Frame f = s.Shot(0);
  // 580 - 60 = 520 and 279 - 221 = 58 give the box, with its centre at 320,250. The second check
  // wants plain background from row 300 down, so nothing may be drawn below the box.
  EXPECT_GT(f.Lit(60, 221, 580, 279), 1000);
  EXPECT_EQ(f.Lit(0, 300, 639, 479), 0);
}

TEST(ShellActions, ACompilerChainOffersItsSourceInTheEditor) {
  Shell s(OneButton("RUN ONESHOT MODE2REPORT \"GATC.EXE design.gat -x\""));
  // This replaces the HUB.CFG the constructor wrote, keeping its settings and adding the editor
  // that View/Source is to start.
  s.t.Write(std::string(kDesign) + "HUB.CFG", std::string(kConfig) + "EDITOR = 'C:\\HUB\\EXE\\ED.EXE'\r\n");
  s.Program("HUB/EXE/GATC.EXE", Tool("GATC", 1));
  s.Program("HUB/EXE/ED.EXE", "#!/bin/sh\necho \"$*\" >> EDITED.TXT\n");
  // Run, then View/Source (the last button) and OK.
  const RunResult r = s.Run("Go", std::string(kPickFirst) + "wait\nSNAPSHOT\nkey End\nkey Enter\nwait\nkey Home\nkey Enter\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(s.Logged("CHOICE Go RESULT 1")) << s.t.Log();
  EXPECT_EQ(s.t.Read(std::string(kDesign) + "EDITED.TXT"), "design.gat\n");
  EXPECT_GT(s.Shot(0).Lit(60, 221, 580, 279), 1000);
}

TEST(ShellActions, UserButtonsAndBatchFilesRunThroughTheCommandInterpreter) {
  {
    Shell s(OneButton("RUN ONESHOT MODE0 \"$(DRELMEXE)TOOLA.EXE one ?\"", true));
    s.Program("HUB/EXE/TOOLA.EXE", Tool("TOOLA", 0));
    const RunResult r = s.Run("Go", kPickFirst);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(s.Logged("CHOICE Go RESULT 4")) << s.t.Log();
    // For a user button the banner names the interpreter as the program, and the real command
    // moves into the parameters behind /C. The logged result is 4 here, against 3 for a standard
    // button.
    EXPECT_NE(s.Capture().find(Banner("Z:\\COMMAND.COM", " /C C:\\HUB\\EXE\\TOOLA.EXE one TEMPLATE")),
              std::string::npos)
        << s.Capture();
    EXPECT_NE(s.Capture().find("TOOLA ran with one TEMPLATE"), std::string::npos) << s.Capture();
    EXPECT_TRUE(s.Marker("TOOLA"));
  }
  {
    Shell s(OneButton("RUN ONESHOT MODE0 \"BUILD.BAT ?\""));
    s.t.Write(std::string(kDesign) + "BUILD.BAT", "@echo off\r\necho BUILDING %1\r\n");
    const RunResult r = s.Run("Go", kPickFirst);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(s.Logged("CHOICE Go RESULT 3")) << s.t.Log();
    EXPECT_NE(s.Capture().find("BUILDING TEMPLATE"), std::string::npos) << s.Capture();
  }
}

TEST(ShellActions, AHubCStandInRewritesHubCfgAndTheNewSettingsApply) {
  // The action gives no arguments, so what ends up in ARGS.TXT was added by the shell. HEADER 12
  // in the log can come only from the CHDR line the tool writes, as the first HUB.CFG has none.
  Shell s(OneButton("RUN ONESHOT MODE1 \"HUB_C.EXE\""));
  // It writes its arguments beside the new HUB.CFG.
  s.Program("HUB/EXE/HUB_C.EXE",
            Tool("HUB_C", 0,
                 "echo \"$*\" > ARGS.TXT\nprintf \"DD = 'VGA.DRV'\\r\\nPDRV = 'C:\\\\HUB\\\\DRV\\\\'\\r\\nCHDR = 12\\r\\n\" > "
                 "HUB.CFG\n"));
  const RunResult r = s.Run("Go", kPickFirst);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(s.Logged("CHOICE Go RESULT 3 HEADER 12")) << s.t.Log();
  EXPECT_EQ(s.t.Read(std::string(kDesign) + "ARGS.TXT"), "/C16081015071508\n");
}

TEST(ShellActions, WithoutEmsTheImageFileLiesInDrelmhubDuringTheChain) {
  Shell s(OneButton("RUN ONESHOT MODE0 \"TOOLA.EXE\""));
  // The tool runs in PROJECTS/TEMPLATE, so ../../HUB leads to the HUB folder. Only a program of
  // the chain can see the image file, since it must be gone again once the run is over.
  s.Program("HUB/EXE/TOOLA.EXE",
            Tool("TOOLA", 0, "if [ -f ../../HUB/HUBMAIN.IMG ]; then echo IMAGE FILE THERE; fi\n"));
  const RunResult r = s.Run("Go", kPickFirst, {"--ems", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(s.Logged("CHOICE Go RESULT 3")) << s.t.Log();
  EXPECT_NE(s.Capture().find("IMAGE FILE THERE"), std::string::npos) << s.Capture();
  EXPECT_FALSE(s.t.Exists("HUB/HUBMAIN.IMG"));
}

TEST(ShellActions, AnOverLongCommandRunsNothing) {
  const std::string longValue(63, 'L');
  // The second command is 10 + 7 + 70 = 87 characters as written, but 10 + 63 + 70 = 143 once LONG
  // is filled in. The first command is short and would run alone, so its missing marker shows that
  // the whole chain is refused before anything starts.
  Shell s(OneButton("RUN ONESHOT MODE0 \"TOOLA.EXE first\", RUN ONESHOT MODE0 \"TOOLB.EXE $(LONG)" +
                    std::string(70, 'x') + "\""));
  s.Program("HUB/EXE/TOOLA.EXE", Tool("TOOLA", 0));
  s.Program("HUB/EXE/TOOLB.EXE", Tool("TOOLB", 0));
  const RunResult r = s.Run("Go", std::string(kPickFirst) + kSnapAndCloseBox, {"--set", "LONG=" + longValue});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(s.Logged("CHOICE Go RESULT 1")) << s.t.Log();
  EXPECT_FALSE(s.Marker("TOOLA"));
  EXPECT_FALSE(s.Marker("TOOLB"));
  // Not even the first tool's banner may have been written.
  EXPECT_EQ(s.Capture(), "");
  EXPECT_GT(s.Shot(0).Lit(60, 221, 580, 279), 1000);
}

}  // namespace
}  // namespace hub::e2e
