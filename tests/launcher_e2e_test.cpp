// The launcher DRELM under the runner: start-up checks and messages, the
// shared area in EMS or at the top of DOS memory, HUB.CFG, chains run for a
// stand-in shell (HUBMain.EXE, driven by a plan file) with output capture,
// the image restore, and the exit path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "launcher/testing/test_driver_rig.h"
#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

// The rule is 43 bytes: a line end, 39 dashes and a line end. Its leading line end means that a
// banner after output ending in CR LF begins with an empty line, which the expected capture files
// must contain.
const std::string kRule = "\r\n" + std::string(39, '-') + "\r\n";
const std::string kLtool = "C:\\HUB\\EXE\\LTOOL.EXE";

// The banner that the capture file gets for each program of a chain.
std::string Banner(const std::string& path, const std::string& params) {
  // The parameters go in unchanged, so a caller passes the command tail with its leading blank: "
  // WRITE abc" leaves two blanks after the colon, and a program without parameters gets an empty
  // string.
  return kRule + "Loading: " + path + "\r\nWith Parameters: " + params + kRule;
}

// The value selects two things that belong together, the DRELM binary to install and the bytes
// stored as VGA.DRV, so a test cannot mix the two sets by accident.
enum class Driver { Real, StandIn };

// A C: tree with DRELM, the stand-in shell and the tool in C:\HUB\EXE, a
// display driver in C:\HUB\DRV and HUB.CFG in C:\PROJECTS\TEMPLATE. By
// default the released DRELM loads the generic VGA driver; the stand-in
// driver (built into a test build of DRELM) records the slot calls.
class Launcher {
 public:
  explicit Launcher(Driver driver = Driver::Real) {
    // Copies a built file into the tree under a path with forward slashes, relative to the drive.
    // The folders are made first because copy_file does not create them.
    auto install = [&](const char* from, const std::string& to) {
      std::filesystem::create_directories(std::filesystem::path(t.Path(to)).parent_path());
      std::filesystem::copy_file(from, t.Path(to), std::filesystem::copy_options::overwrite_existing);
    };
    install(driver == Driver::Real ? DRELM_BINARY : DRELM_TESTBUILD_BINARY, "HUB/EXE/DRELM.EXE");
    install(HUBMAIN_STANDIN_BINARY, "HUB/EXE/HUBMAIN.EXE");
    install(LTOOL_BINARY, "HUB/EXE/LTOOL.EXE");
    if (driver == Driver::Real) {
      install(HUB_DRIVER_DIR "/VIDSETUP.DRV", "HUB/DRV/VGA.DRV");
    } else {
      t.Write("HUB/DRV/VGA.DRV", launcher::testing::TestDriverImage());
    }
    // A HUB.CFG that works is there from the start. A test about the configuration calls Config
    // again before its run.
    Config("DD = 'VGA.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n");
  }

  void Config(const std::string& text) { t.Write("PROJECTS/TEMPLATE/HUB.CFG", text); }

  // Runs DRELM with the plan (one stand-in command per line) as the shell's
  // command tail "@C:\PLAN.TXT".
  RunResult Run(const std::string& plan, std::vector<std::string> options = {}) {
    t.Write("PLAN.TXT", plan);
    return RunDrelm("@C:\\PLAN.TXT", options);
  }

  // For tests that give the shell its commands directly in the tail, separated by semicolons, or
  // that give it no tail at all.
  RunResult RunDrelm(const std::string& tail, std::vector<std::string> options = {}) {
    return RunProgram("C:\\HUB\\EXE\\DRELM.EXE", tail, options);
  }

  // The base of the other two run methods. It assembles the runner's arguments in a fixed order:
  // mount, directory and log, then the default environment, then the test's options, then the
  // program and its tail.
  RunResult RunProgram(const std::string& program, const std::string& tail, std::vector<std::string> options = {}) {
    // The old log goes first, so that Log() cannot return the text of an earlier run in the same
    // tree, even if this run ends before it writes anything.
    std::filesystem::remove(t.LogPath());
    std::vector<std::string> args = {"--mount",       "C:=" + t.c(), "--cwd", "C:\\PROJECTS\\TEMPLATE",
                                     "--console-log", t.LogPath()};
    // "--no-default-env" is a switch of this class alone. It suppresses the three DRELM variables
    // and is filtered out below, so the runner does not get to see it.
    bool envGiven = false;
    for (const std::string& o : options) envGiven |= o == "--no-default-env";
    if (!envGiven) {
      for (const char* v : {"DRELMHUB=C:\\HUB", "DRELMEXE=C:\\HUB\\EXE", "DRELMPROJ=C:\\PROJECTS"}) {
        args.push_back("--set");
        args.push_back(v);
      }
    }
    // The options must precede the program name, as what follows that name is meant for the
    // program.
    for (const std::string& o : options) {
      if (o != "--no-default-env") args.push_back(o);
    }
    args.push_back(program);
    // An empty tail is left out altogether, as an empty argument would not be the same as none.
    if (!tail.empty()) args.push_back(tail);
    return RunHubpc(args);
  }

  std::string Log() const { return t.Log(); }
  // Matches raw bytes. Expected text from DOS programs therefore needs CR LF, while the output of
  // the host shell scripts installed as .EXE files ends in a bare LF.
  bool Has(const std::string& text) const { return Log().find(text) != std::string::npos; }

  Tree t;
};

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// Returns what follows the first match of the key, up to a blank or line end, or "" without a
// match. The key becomes part of a regular expression, so characters special to one would need
// escaping.
std::string Capture(const std::string& log, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(log, m, std::regex(key + "([^ \r\n]*)"))) return "";
  return m[1];
}

// --- Start-up -------------------------------------------------------------

TEST(LauncherStartup, HubsegAlreadySetStopsWithTenBeforeTouchingMemory) {
  const std::string message =
      "\r\nEnvironment Variable: HUBSEG defined.\r\n"
      "You may be trying to invoke HUB while HUBMain or an application has\r\n"
      "suspended to DOS. Please type: EXIT and press Enter to return to application.\r\n"
      "HUB should not be called from a Suspended condition.\r\n";
  Launcher l;
  RunResult r = l.Run("SHOW\n", {"--set", "HUBSEG=9000"});
  EXPECT_EQ(r.status, 10) << r.err;
  // Equality with the message alone also proves that the shell did not start, since the plan's
  // SHOW would have added an AREA line.
  EXPECT_EQ(l.Log(), message);

  // A launcher started from inside a chain (the shell suspended to DOS)
  // inherits HUBSEG: it stops before it frees or takes any EMS handle, and
  // the running launcher's area is as it was.
  r = l.Run("HANDLES\nSHOW\nBEGIN HUBSUSP - 1\nADD C:\\HUB\\EXE\\DRELM.EXE\nRUN\nHANDLES\nSHOW\n", {"--ems", "1024"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = l.Log();
  // The inner launcher's message divides the log: before it stand the outer shell's first HANDLES
  // and SHOW, after it the result of the chain and the same two commands again.
  const size_t cut = log.find(message);
  ASSERT_NE(cut, std::string::npos) << log;
  const std::string before = log.substr(0, cut);
  // The comparison below edits this first part with regular expressions, so its form is checked
  // here: handle 1 is the launcher's own and the area line follows directly.
  ASSERT_EQ(before.find("EMS 0001 HUBDRELM\r\nAREA "), 0u) << log;
  // Afterwards only the shell's image handle is new.
  std::string after = std::regex_replace(before, std::regex("HUBDRELM\r\n"), "HUBDRELM\r\nEMS 0002 HUBMain \r\n");
  // The chain stored the shell's image in EMS, so the area now names handle 2 where it had 0. Any
  // other difference between the two SHOW outputs fails the test.
  after = std::regex_replace(after, std::regex(" IMGEMS=0 HANDLE=0000 "), " IMGEMS=1 HANDLE=0002 ");
  // 000A is the inner launcher's exit code 10. The count stays at 0 steps because a step that ends
  // with a code other than zero is not counted.
  EXPECT_EQ(log.substr(cut), message + "RESULT 000A STEPS 0 IMAGE OK\r\n" + after);
}

TEST(LauncherStartup, DirectoryVariablesMissingOrTooLong) {
  const std::string message =
      "\r\nERROR:\r\n  Environment variables must be SET before invoking DRELM:\r\n    DRELMHUB, DRELMEXE and "
      "DRELMPROJ.\r\n";
  // The longest value that works has 62 characters: with the added backslash and the NUL it fills
  // 64 bytes. The cases below test both sides of that limit.
  const std::string v63 = "C:\\" + std::string(60, 'V');  // 63 characters: no room for the backslash and NUL
  // Besides missing variables, the cases show that names are compared exactly: "drelmhub" in small
  // letters and "XDRELMHUB", which merely ends in the right name, both count as missing.
  struct Case {
    std::vector<std::string> env;
    int status;
  } cases[] = {
      {{"DRELMEXE=C:\\HUB\\EXE", "DRELMPROJ=C:\\PROJECTS"}, 10},
      {{"DRELMHUB=C:\\HUB", "DRELMPROJ=C:\\PROJECTS"}, 10},
      {{"DRELMHUB=C:\\HUB", "DRELMEXE=C:\\HUB\\EXE"}, 10},
      {{"drelmhub=C:\\HUB", "DRELMEXE=C:\\HUB\\EXE", "DRELMPROJ=C:\\PROJECTS"}, 10},
      {{"XDRELMHUB=C:\\HUB", "DRELMEXE=C:\\HUB\\EXE", "DRELMPROJ=C:\\PROJECTS"}, 10},
      {{"DRELMHUB=" + v63, "DRELMEXE=C:\\HUB\\EXE", "DRELMPROJ=C:\\PROJECTS"}, 10},
      {{"DRELMHUB=" + v63.substr(0, 62), "DRELMEXE=C:\\HUB\\EXE", "DRELMPROJ=C:\\PROJECTS"}, 0},
      // An environment that does not fit the room of the copy for the shell.
      {{"DRELMHUB=C:\\HUB", "DRELMEXE=C:\\HUB\\EXE", "DRELMPROJ=C:\\PROJECTS", "BIG=" + std::string(6000, 'b')}, 10},
  };
  // Each case gets a fresh tree, and its environment consists of just the listed variables because
  // the defaults are switched off.
  for (const Case& c : cases) {
    Launcher l;
    std::vector<std::string> options = {"--no-default-env"};
    for (const std::string& v : c.env) {
      options.push_back("--set");
      options.push_back(v);
    }
    RunResult r = l.Run("SHOW\n", options);
    EXPECT_EQ(r.status, c.status) << c.env[0] << r.err;
    if (c.status == 10) {
      EXPECT_EQ(l.Log(), message) << c.env[0];
    } else {
      // The launcher adds the closing backslash to each directory, so the accepted 62 characters
      // appear here with a 63rd.
      EXPECT_NE(l.Log().find("AREA HUB=" + v63.substr(0, 62) + "\\ EXE=C:\\HUB\\EXE\\ PROJ=C:\\PROJECTS\\"),
                std::string::npos)
          << l.Log();
    }
  }
}

TEST(LauncherStartup, EmsSetUpFailuresStopWithTwo) {
  // The pairs after --ems-fail are an EMS function and the status it shall return, both
  // hexadecimal: 43:88 makes the allocation fail with 88h. The first case needs no forced failure,
  // as 16 KB is a single EMS page and the launcher asks for two.
  struct Case {
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {{"--ems", "16"}, "Need at least two pages of Available EMS."},
      {{"--ems-fail", "42:80"}, "Error attempting to get EMS Number of Available Pages."},
      {{"--ems-fail", "43:88"}, "Error attempting to allocate two pages of EMS."},
      {{"--ems-fail", "53:A1"}, "Error attempting to associate name with EMS Handle."},
      {{"--ems-fail", "44:8A"}, "Error attempting to activate first page of EMS."},
  };
  for (const Case& c : cases) {
    Launcher l;
    RunResult r = l.Run("SHOW\n", c.options);
    // The exit code is 2 whatever status the EMS driver returned. The next test covers failures
    // reported by their status instead.
    EXPECT_EQ(r.status, 2) << c.message << r.err;
    EXPECT_EQ(l.Log(), "\r\n" + std::string(c.message) + "\r\nPlease correct and retry.\r\n\r\n");
  }
}

// An EMS failure has its status in the high byte of the error value and 00h
// in the low byte: the exit code is then the status, never a success.
TEST(LauncherStartup, EmsErrorReportEndsWithTheStatus) {
  // For 54:80 the error value is 8000h. Its low byte alone would give exit code 0, so the test
  // expects the high byte, 80h or 128.
  struct Case {
    const char* fail;
    int status;
    const char* value;
    const char* operation;
  } cases[] = {
      {"54:80", 0x80, "8000", "get a list of all Drelm EMS Handles."},
      {"45:83", 0x83, "8300", "free HUB's EMS Handle."},
  };
  for (const Case& c : cases) {
    Launcher l;
    RunResult r = l.Run("SHOW\n", {"--ems-fail", c.fail});
    EXPECT_EQ(r.status, c.status) << c.fail << r.err;
    // Only this passage is looked for, not the whole log, because other output may stand around
    // it.
    EXPECT_NE(l.Log().find("\r\n\r\nERROR: (Detected by DRELM.EXE)\r\nError Value: " + std::string(c.value) +
                           "\r\nReceived Error while trying to " + c.operation + "\r\n"),
              std::string::npos)
        << c.fail << l.Log();
  }
}

TEST(LauncherStartup, AreaInEmsOrAtTheTopOfDosMemory) {
  Launcher l;
  RunResult r = l.Run("SHOW\n", {"--ems", "1024"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The display driver loads at E0B9h, B9h paragraphs or 2960 bytes into the area at E000h, and
  // its slots lie in that same segment. IMGEMS and HANDLE are still zero because no chain has run
  // yet to save the shell's image.
  EXPECT_TRUE(
      l.Has("AREA HUBSEG=E000 VERSION=0100 EMS=1 IMGEMS=0 HANDLE=0000 LIST=018C RESERVED=068C,068C,0000 "
            "LOADSEG=E0B9 LOADED=FFFF SLOTS=E0B9:"))
      << l.Log();
  // IMG is empty because the image goes into EMS here. Without EMS this field holds the path of
  // the image file.
  EXPECT_TRUE(
      l.Has("COLOURS=16\r\nAREA HUB=C:\\HUB\\ EXE=C:\\HUB\\EXE\\ PROJ=C:\\PROJECTS\\\r\n"
            "AREA CFGDRV=C:\\HUB\\DRV\\VGA.DRV DRV=C:\\HUB\\DRV\\VGA.DRV IMG=\r\n"))
      << l.Log();

  // Without EMS, and with an EMS 3.2 driver, the area is the last 32 KB block
  // below the top of conventional memory (its memory control block and a
  // one-paragraph remainder follow it up to A000h).
  for (std::vector<std::string> options : {std::vector<std::string>{"--ems", "0"}, {"--ems-version", "3.2"}}) {
    r = l.Run("SHOW\n", options);
    EXPECT_EQ(r.status, 0) << r.err;
    // If the log has no HUBSEG, Capture returns "" and stoul throws, which fails the test.
    const unsigned seg = unsigned(std::stoul(Capture(l.Log(), "HUBSEG="), nullptr, 16));
    // The area takes 800h paragraphs, which are 32 KB, and one more paragraph follows, so the
    // expected segment is 97FFh.
    EXPECT_EQ(seg + 0x800 + 1, 0xA000u) << l.Log();
    EXPECT_TRUE(l.Has(" EMS=0 ")) << l.Log();
  }
}

TEST(LauncherStartup, HubCfgMustBeShorterThan2048Bytes) {
  Launcher l;
  std::string text = "DD = 'VGA.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n";
  // The file is padded with blanks, which do not change its meaning, so that length is the only
  // difference between the accepted and the refused file. 2047 bytes is the largest that passes.
  l.Config(text + std::string(2047 - text.size(), ' '));
  RunResult r = l.Run("SHOW\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(l.Has("CFGDRV=C:\\HUB\\DRV\\VGA.DRV")) << l.Log();
  l.Config(text + std::string(2048 - text.size(), ' '));
  r = l.Run("SHOW\n");
  EXPECT_EQ(r.status, 255) << r.err;
  // The refused file has exactly 2048 bytes, although the message calls that number the maximum.
  EXPECT_EQ(l.Log(), "\r\nERROR: File: C:\\PROJECTS\\TEMPLATE\\HUB.CFG is too large(Max is 2048 bytes).\r\n");
  std::filesystem::remove(l.t.Path("PROJECTS/TEMPLATE/HUB.CFG"));
  r = l.Run("SHOW\n");
  EXPECT_EQ(r.status, 255) << r.err;
  EXPECT_EQ(l.Log(), "\r\nERROR: Trying to open file: C:\\PROJECTS\\TEMPLATE\\HUB.CFG for reading.\r\n");
}

TEST(LauncherStartup, DriverAndImageKeysOfHubCfg) {
  // The accepted cases fix how the path is formed: DD follows PDRV with nothing put between them,
  // and a DD that has a drive stands alone. Keys must match in full and in capitals, so DDX is
  // passed over and "dd" does not count. A value without quotes counts as missing.
  struct Case {
    std::string cfg;
    int status;
    std::string expect;  // a line of SHOW, or the message
  } cases[] = {
      {"DD='VGA.DRV'\r\nPDRV='C:\\HUB\\DRV\\'\r\n", 0,
       "CFGDRV=C:\\HUB\\DRV\\VGA.DRV DRV=C:\\HUB\\DRV\\VGA.DRV IMG=\r\n"},
      {"   PDRV = 'C:\\HUB\\DRV\\'\r\nDDX = 'NONE.DRV'\r\n  DD='VGA.DRV'\r\n", 0, "CFGDRV=C:\\HUB\\DRV\\VGA.DRV "},
      {"DD = 'DRV\\VGA.DRV'\r\nPDRV = 'C:\\HUB\\'\r\n", 0, "CFGDRV=C:\\HUB\\DRV\\VGA.DRV "},
      {"DD = 'VGA.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\nPIMG = 'C:\\IMG\\'\r\n", 0, " IMG=C:\\IMG\\HUBMain.IMG\r\n"},
      {"DD = 'VGA.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\nPIMG = ''\r\n", 0, " IMG=\r\n"},
      {"DD = 'C:\\HUB\\DRV\\VGA.DRV'\r\nPDRV = 'X:\\'\r\n", 0, "CFGDRV=C:\\HUB\\DRV\\VGA.DRV "},
      {"DD = 'V.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\VGA'\r\n", 0, "CFGDRV=C:\\HUB\\DRV\\VGAV.DRV "},  // no separator
      {"dd = 'VGA.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n", 255,
       "\r\nERROR: <DrelmPROJ>TEMPLATE\\HUB.CFG Must contain both DD= and PDRV=.\r\n"},
      {"DD = VGA.DRV\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n", 255,
       "\r\nERROR: <DrelmPROJ>TEMPLATE\\HUB.CFG Must contain both DD= and PDRV=.\r\n"},
      {"DD = ''\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n", 255, "\r\nERROR: <DrelmPROJ>TEMPLATE\\HUB.CFG contains DD=''.\r\n"},
      {"DD = 'NONE.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n", 255,
       "\r\nERROR: Opening Display Driver file specified in <DrelmPROJ>TEMPLATE\\HUB.CFG.\r\n"},
      {"DD = 'HUGE.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n", 255,
       "\r\nERROR: Loading Display Driver file specified in <DrelmPROJ>TEMPLATE\\HUB.CFG.\r\n"},
      {"DD = 'ROOMY.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n", 255,
       "\r\nERROR: Loading Display Driver file specified in <DrelmPROJ>TEMPLATE\\HUB.CFG.\r\n"},
      {"DD = 'WIDE.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n", 255,
       "\r\nERROR: Loading Display Driver file specified in <DrelmPROJ>TEMPLATE\\HUB.CFG.\r\n"},
      {"DD = 'VGA.DRV'\r\nPDRV = 'C:\\" + std::string(60, 'P') + "\\'\r\n", 10,
       "\r\nERROR:\r\n  Environment variables must be SET before invoking DRELM:\r\n    DRELMHUB, DRELMEXE and "
       "DRELMPROJ.\r\n"},
  };
  // One tree serves all the cases, since only HUB.CFG changes between them. The extra driver files
  // are therefore made once, before the loop.
  Launcher l;
  // The target of the case without a separator: 'C:\HUB\DRV\VGA' and 'V.DRV' join to VGAV.DRV.
  std::filesystem::copy_file(l.t.Path("HUB/DRV/VGA.DRV"), l.t.Path("HUB/DRV/VGAV.DRV"));
  // The room is what remains of the 32 KB area behind the driver's load segment: 32768 - 2960 =
  // 29808 bytes.
  l.t.Write("HUB/DRV/HUGE.DRV", std::string(29809, 'x'));  // one byte more than the area holds
  // The generic driver whose minimum allocation is the area's whole room, and
  // one whose entry asks for more than the room (a row table of 30000 rows).
  const std::string vga = l.t.Read("HUB/DRV/VGA.DRV");
  // Stores a 16-bit value with the low byte first, as DOS files have it. There is no range check,
  // so both bytes must lie inside the file.
  auto put16 = [](std::string& file, size_t at, uint16_t v) {
    file[at] = char(v & 0xFF);
    file[at + 1] = char(v >> 8);
  };
  std::string roomy = vga, wide = vga;
  // Offset 0Ah of an EXE header holds the minimum extra memory in paragraphs. 29808 / 16 = 1863
  // paragraphs fill the room alone, so nothing is left for the driver's own image.
  put16(roomy, 0x0A, 29808 / 16);
  // The driver's image begins after a 512-byte header and has a 16-bit offset at its byte 3,
  // relative to the image, hence the 512 added again below. The uint8_t casts keep bytes from 80h
  // up from becoming negative.
  const size_t ifoff = uint8_t(vga[512 + 3]) | (uint8_t(vga[512 + 4]) << 8);
  // Even at one byte a row, 30000 rows would exceed the 29808 bytes of room.
  put16(wide, 512 + ifoff + 6, 30000);  // GenericDriverParameters.rows
  l.t.Write("HUB/DRV/ROOMY.DRV", roomy);
  l.t.Write("HUB/DRV/WIDE.DRV", wide);
  // The last case ends with 10 and not 255: its PDRV is 3 + 60 + 1 = 64 characters long, which
  // leaves no room for the NUL in a 64-byte path, and the launcher then gives its environment
  // message.
  for (const Case& c : cases) {
    l.Config(c.cfg);
    RunResult r = l.Run("SHOW\n");
    EXPECT_EQ(r.status, c.status) << c.cfg << r.err;
    if (c.status == 0) {
      EXPECT_TRUE(l.Has(c.expect)) << c.cfg << l.Log();
    } else {
      // A refused configuration must leave its message and nothing more, which also shows that the
      // shell was not started.
      EXPECT_EQ(l.Log(), c.expect) << c.cfg;
    }
  }
}

TEST(LauncherStartup, ShellsExitCodeOrItsStartFailure) {
  Launcher l;
  RunResult r = l.RunDrelm("EXIT 7");
  EXPECT_EQ(r.status, 7) << r.err;
  // The whole tail reaches the shell unchanged.
  r = l.RunDrelm("BFN HUB.CFG C:\\P\\;EXIT 3");
  EXPECT_EQ(r.status, 3) << r.err;
  // The shell prints the joined file name, so both arguments and the command after the semicolon
  // have come through the tail intact.
  EXPECT_TRUE(l.Has("BFN C:\\P\\HUB.CFG\r\n")) << l.Log();
  // With the shell's program gone, the launcher ends with DOS error 2, file not found, as its own
  // exit code.
  std::filesystem::remove(l.t.Path("HUB/EXE/HUBMAIN.EXE"));
  r = l.RunDrelm("");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(l.Log(), "\r\nERROR: HUBMain Returned to HUB with Non-Zero Return Code.\r\n");
}

TEST(LauncherStartup, ProgramFileCarriesItsVersionMarkerFirst) {
  std::ifstream f(DRELM_BINARY, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string file = ss.str();
  // The search takes the first marker in the file, so an earlier string of the same form would
  // make the test fail.
  const size_t first = file.find("VERSION=\"");
  ASSERT_NE(first, std::string::npos);
  // The 28 characters reach from the V of VERSION to the closing quote, so the blanks inside the
  // text are checked as well.
  EXPECT_EQ(file.substr(first, 28), "VERSION=\"V4.10   09-19-1991\"");
}

// The exit path: the launcher's EMS handles (its own, the shell's image
// handle and any "Drelm" handle) are gone and DOS memory is as before.
TEST(LauncherExit, EmsHandlesAndMemoryAreGivenBack) {
  for (const char* ems : {"1024", "0"}) {
    Launcher l;
    const bool withEms = ems[0] != '0';
    const std::string handles = withEms ? "HANDLES;" : "";
    // Three handles exist before the launcher starts. It must remove DrelmOld and the stale
    // HUBDRELM and leave drelmOwn, whose name begins with a small letter.
    const std::string names = withEms ? "EMSNAME DrelmOld;EMSNAME HUBDRELM;EMSNAME drelmOwn;" : "";
    l.t.Write("PLAN.TXT",
              (withEms ? "HANDLES\n" : "") + std::string("BEGIN HUB - 1\nADD ") + kLtool + " WRITE x\nRUN\nEXIT 4\n");
    // The tool is the outer program here: it makes the handles, reports free memory, runs the
    // launcher as its child and reports again, so both reports are made from outside the launcher.
    RunResult r = l.RunProgram(
        kLtool, names + handles + "FREE;RUN C:\\HUB\\EXE\\DRELM.EXE @C:\\PLAN.TXT;" + handles + "FREE", {"--ems", ems});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = l.Log();
    // Capture takes the first report, and the expected logs below repeat the same line after the
    // run. Memory that was not given back would change the second figure and break the comparison.
    const std::string free = "FREE " + Capture(log, "FREE ");
    if (!withEms) {
      EXPECT_EQ(log, free + "\r\nx\r\nRESULT 0000 STEPS 1 IMAGE OK\r\nRUN 0004\r\n" + free + "\r\n");
    } else {
      // Inside the launcher, handle 1 has become its own HUBDRELM, reusing the number that
      // DrelmOld had. After its exit only drelmOwn is left, still as handle 3.
      EXPECT_EQ(log, "EMS 0001 DrelmOld\r\nEMS 0002 HUBDRELM\r\nEMS 0003 drelmOwn\r\n" + free +
                         "\r\nEMS 0001 HUBDRELM\r\nEMS 0003 drelmOwn\r\nx\r\nRESULT 0000 STEPS 1 IMAGE OK\r\n"
                         "RUN 0004\r\nEMS 0003 drelmOwn\r\n" +
                         free + "\r\n");
    }
  }
}

// --- Chains -----------------------------------------------------------------

TEST(LauncherChain, WithoutEmsTheImageFileIsInDrelmhubDuringTheChainOnly) {
  Launcher l;
  const std::string image = l.t.Path("HUB/HUBMAIN.IMG");
  // The final "exit 0" lets the step succeed even if the image is missing. The failure then shows
  // in the count of "image-present" and does not end the chain early.
  l.t.Write("HUB/EXE/SEEIMG.EXE", "#!/bin/sh\n[ -f '" + image + "' ] && echo image-present\nexit 0\n", true);
  RunResult r = l.Run(
      "BEGIN HUB - 1\nADD C:\\HUB\\EXE\\SEEIMG.EXE\nRUN\nEXISTS C:\\HUB\\HUBMain.IMG\nSHOW\n"
      "BEGIN HUB - 1\nADD SEEIMG.EXE\nRUN\n",
      {"--ems", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = l.Log();
  EXPECT_EQ(Count(log, "image-present\n"), 2u) << log;
  EXPECT_EQ(Count(log, "RESULT 0000 STEPS 1 IMAGE OK"), 2u) << log;
  // EXISTS runs between the two chains, so the file must be gone as soon as a chain ends and not
  // just when the launcher exits.
  EXPECT_NE(log.find("EXISTS C:\\HUB\\HUBMain.IMG no"), std::string::npos) << log;
  // The path stays in the area while the file is absent, ready for the next chain.
  EXPECT_NE(log.find(" IMG=C:\\HUB\\HUBMain.IMG\r\n"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(image));
}

TEST(LauncherChain, EmsImageHandleIsMadeOnceAndKept) {
  Launcher l;
  RunResult r = l.Run(
      "BEGIN HUB - 1\nADD C:\\HUB\\EXE\\LTOOL.EXE WRITE one\nRUN\nHANDLES\n"
      "BEGIN HUB - 1\nADD C:\\HUB\\EXE\\LTOOL.EXE WRITE two\nRUN\nHANDLES\n"
      "BEGIN HUB - 1\nADD C:\\HUB\\EXE\\LTOOL.EXE WRITE three\nRUN\nHANDLES\nSHOW\n",
      {"--ems", "1024"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = l.Log();
  EXPECT_EQ(Count(log, "RESULT 0000 STEPS 1 IMAGE OK"), 3u) << log;
  // Each HANDLES lists the image under number 2, so later chains reuse the handle of the first.
  EXPECT_EQ(Count(log, "EMS 0002 HUBMain \r\n"), 3u) << log;
  // Counting the name without its number rules out a second image handle beside the first.
  EXPECT_EQ(Count(log, "HUBMain "), 3u) << log;
  EXPECT_NE(log.find(" IMGEMS=1 HANDLE=0002 "), std::string::npos) << log;
  EXPECT_NE(log.find(" IMG=\r\n"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(l.t.Path("HUB/HUBMAIN.IMG")));
}

TEST(LauncherChain, StopsAtTheFirstStepThatFails) {
  Launcher l;
  const std::string marker = l.t.Path("THIRD.RAN");
  // The script leaves a file on the host, which proves that it ran without relying on its output.
  // It sets PATH itself because touch is a separate program that the shell has to find.
  l.t.Write("HUB/EXE/THIRD.EXE", "#!/bin/sh\nPATH=/usr/bin:/bin\ntouch '" + marker + "'\n", true);
  RunResult r = l.Run("BEGIN HUB - 1\nADD " + kLtool + " WRITE first\nADD " + kLtool +
                      " WRITE second;EXIT 1\nADD C:\\HUB\\EXE\\THIRD.EXE\nRUN\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = l.Log();
  // The second step writes its text and then ends with 1. That code becomes the result, and just
  // the step before it is counted.
  EXPECT_NE(log.find("first\r\nsecond\r\nRESULT 0001 STEPS 1 IMAGE OK"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(marker));
  // The same third program runs when the steps before it succeed, which shows that the missing
  // marker above was due to the failed step.
  r = l.Run("BEGIN HUB - 1\nADD " + kLtool + " WRITE first\nADD C:\\HUB\\EXE\\THIRD.EXE\nRUN\n");
  EXPECT_TRUE(l.Has("first\r\nRESULT 0000 STEPS 2 IMAGE OK")) << l.Log();
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(LauncherChain, ResultsOfStepsThatCannotRun) {
  Launcher l;
  const std::string n63 = "C:\\" + std::string(56, 'N') + ".EXE";  // 63 characters
  // A result of the form 10xx carries the DOS error of a failed start: 1002 is file not found,
  // 100B is a file that is no program. The 64-character path gives 000D instead, without the 10h.
  struct Case {
    std::string command;
    const char* result;
  } cases[] = {
      {n63, "RESULT 1002 STEPS 0"},
      {"C:\\" + std::string(57, 'N') + ".EXE", "RESULT 000D STEPS 0"},  // 64 characters
      {"C:\\PROJECTS\\TEMPLATE\\HUB.CFG", "RESULT 100B STEPS 0"},
  };
  for (const Case& c : cases) {
    RunResult r = l.Run("BEGIN HUB - 1\nADD " + c.command + "\nRUN\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(l.Has(std::string(c.result) + " IMAGE OK")) << c.command << l.Log();
  }
  // A name that does not fit the path buffer once joined to DRELMEXE ends
  // the shell with the environment message; the launcher passes the code on.
  RunResult r = l.Run("BEGIN HUB - 1\nADD " + std::string(55, 'L') + ".EXE\nRUN\n");
  // The name has 59 characters, and "C:\HUB\EXE\" adds 11. The resulting 70 do not fit a 64-byte
  // buffer.
  EXPECT_EQ(r.status, 10) << r.err;
  EXPECT_TRUE(l.Has("Environment variables must be SET before invoking DRELM:")) << l.Log();
}

// The programs of a chain start with the launcher's Ctrl-Break handler, which
// ignores it; a program ended by Ctrl-C gives termination type 1.
TEST(LauncherChain, CtrlBreakIgnoredUnlessAProgramEndsByIt) {
  Launcher l;
  RunResult r = l.Run("BEGIN HUB - 1\nADD " + kLtool + " BREAK;WRITE still running\nADD " + kLtool +
                      " CTRLC;WRITE not reached\nRUN\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The high byte of the result is the termination type and the low byte the exit code, so Ctrl-C
  // gives 0100. The ended step is not counted, and its second command leaves no text.
  EXPECT_EQ(l.Log(), "still running\r\nRESULT 0100 STEPS 1 IMAGE OK\r\n");
}

TEST(LauncherChain, CurrentDirectoryComesBeforeDrelmexe) {
  Launcher l;
  auto script = [&](const std::string& rel, const std::string& says) {
    l.t.Write(rel, "#!/bin/sh\necho " + says + "\n", true);
  };
  script("PROJECTS/TEMPLATE/WHICH.EXE", "from-cwd");
  script("HUB/EXE/WHICH.EXE", "from-exe");
  script("HUB/EXE/ONLYEXE.EXE", "only-exe");
  std::string plan;
  // Only a bare name is looked up in DRELMEXE after the current directory. A backslash, ".\" or a
  // drive in front ties the name to that place, so the last three give 1002 even though
  // ONLYEXE.EXE exists in C:\HUB\EXE.
  for (const char* c : {"WHICH.EXE", "ONLYEXE.EXE", "\\ONLYEXE.EXE", ".\\ONLYEXE.EXE", "C:ONLYEXE.EXE"}) {
    plan += std::string("BEGIN HUB - 1\nADD ") + c + "\nRUN\n";
  }
  RunResult r = l.Run(plan);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = l.Log();
  EXPECT_NE(
      log.find("from-cwd\nRESULT 0000 STEPS 1 IMAGE OK\r\nonly-exe\nRESULT 0000 STEPS 1 IMAGE OK\r\n"
               "RESULT 1002 STEPS 0 IMAGE OK\r\nRESULT 1002 STEPS 0 IMAGE OK\r\nRESULT 1002 STEPS 0 IMAGE OK\r\n"),
      std::string::npos)
      << log;
  // The WHICH.EXE in DRELMEXE must not run at all, as the one in the current directory hides it.
  EXPECT_EQ(log.find("from-exe"), std::string::npos);
}

// A program that maps other EMS pages over the area leaves them mapped; the
// next program and the shell see the area again.
TEST(LauncherChain, EmsMappingOfAProgramIsUndoneAfterIt) {
  Launcher l;
  RunResult r = l.Run("BEGIN HUB - 1\nADD " + kLtool + " EMSMAP\nADD C:\\HUB\\EXE\\HUBMAIN.EXE SHOW\nRUN\nSHOW\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = l.Log();
  // One line comes from the second step and one from the shell after the chain. If the mapping
  // were not restored in either place, that line would show other data.
  EXPECT_EQ(Count(log, "AREA HUBSEG=E000 VERSION=0100 EMS=1 "), 2u) << log;
  EXPECT_NE(log.find("RESULT 0000 STEPS 2 IMAGE OK"), std::string::npos) << log;
}

TEST(LauncherChain, CommandTailHoldsAtMost126Characters) {
  Launcher l;
  // The program sits in the current directory under a single letter without extension, so that its
  // name uses up as little of the command text as possible.
  std::filesystem::copy_file(LTOOL_BINARY, l.t.Path("PROJECTS/TEMPLATE/T"));
  // "T", a blank and 126 characters: the longest text a command holds.
  const std::string params = " TAIL " + std::string(121, 'x');
  RunResult r = l.Run("BEGIN HUB - 1\nADD T" + params + "\nRUN\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The parameters are 6 + 121 = 127 characters, counting the leading blank. The tail that arrives
  // has the first 126 of them, so one x is cut off.
  EXPECT_TRUE(l.Has("TAIL 126 [" + params.substr(0, 126) + "]\r\nRESULT 0000")) << l.Log();
}

TEST(LauncherChain, HooksLeftByAProgramOrSetByTheShellStayOutOfTheOthers) {
  Launcher l;
  // The shell changes vector 61 and the first step hooks vector 60. The first step must still see
  // the old 61, and the second step the old 60.
  RunResult r = l.Run("GETVEC 60\nGETVEC 61\nVECTOR 61 1111 2222\nBEGIN HUB - 1\nADD " + kLtool +
                      " VEC 61;HOOK 60\nADD " + kLtool + " VEC 60\nRUN\nGETVEC 60\nGETVEC 61\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string log = l.Log();
  const std::string v60 = Capture(log, "VEC 60 "), v61 = Capture(log, "VEC 61 ");
  EXPECT_NE(v60, "1234:5678");
  // The last two lines show the state after the chain: vector 60 has its old value again, and
  // vector 61 is back at the 1111:2222 that the shell had set.
  EXPECT_EQ(log, "VEC 60 " + v60 + "\r\nVEC 61 " + v61 + "\r\nVEC 61 " + v61 + "\r\nVEC 60 " + v60 +
                     "\r\nRESULT 0000 STEPS 2 IMAGE OK\r\nVEC 60 " + v60 + "\r\nVEC 61 1111:2222\r\n");
}

// A shell started from inside a chain (from a shell suspended to DOS) that
// asks for a chain of its own is refused; the running chain goes on and its
// list and image are untouched.
TEST(LauncherChain, ChainWhileAChainRunsIsRefused) {
  for (const char* ems : {"1024", "0"}) {
    Launcher l;
    // The inner plan ends with EXIT 0, so the outer chain counts the inner shell as a successful
    // step and goes on, although the chain it asked for was refused.
    l.t.Write("INNER.TXT", "BEGIN HUB - 1\nADD " + kLtool + " WRITE inner-step\nRUN\nEXIT 0\n");
    RunResult r = l.Run(
        "BEGIN HUB - 1\nADD C:\\HUB\\EXE\\HUBMAIN.EXE @C:\\INNER.TXT\nADD " + kLtool + " WRITE outer-step\nRUN\nSHOW\n",
        {"--ems", ems});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = l.Log();
    // 1005 is the inner shell's refusal, with DOS error 5, access denied, in the low byte. The
    // outer chain then completes both of its steps.
    EXPECT_NE(log.find("RESULT 1005 STEPS 0 IMAGE OK\r\nouter-step\r\nRESULT 0000 STEPS 2 IMAGE OK\r\n"),
              std::string::npos)
        << ems << log;
    EXPECT_EQ(log.find("inner-step"), std::string::npos) << ems;
    EXPECT_FALSE(std::filesystem::exists(l.t.Path("HUB/HUBNEST.IMG"))) << ems;
    EXPECT_FALSE(std::filesystem::exists(l.t.Path("HUB/HUBMAIN.IMG"))) << ems;
    EXPECT_NE(log.find(std::string(" IMG=") + (ems[0] == '0' ? "C:\\HUB\\HUBMain.IMG" : "") + "\r\n"),
              std::string::npos)
        << log;
  }
}

TEST(LauncherChain, ImageFileOfTheWrongSizeIsNeverCopiedBack) {
  // The changes make the image one byte too long, far too short, or remove it. The first two end
  // with 13 and the last with 2, file not found.
  struct Case {
    const char* change;
    int status;
    const char* operation;
  } cases[] = {
      {"printf x >> ", 13, "read from HUBMain.IMG file."},
      {"truncate -s 100 ", 13, "read from HUBMain.IMG file."},
      {"rm ", 2, "open HUBMain.IMG file for reading.\r\nProbable Problem: You erased file while suspended."},
  };
  for (const Case& c : cases) {
    Launcher l;
    // The quoted path is appended to the change, so each change has to end in a blank.
    l.t.Write("HUB/EXE/SPOIL.EXE",
              std::string("#!/bin/sh\nPATH=/usr/bin:/bin\n") + c.change + "'" + l.t.Path("HUB/HUBMAIN.IMG") + "'\n",
              true);
    // Without EMS the image is a file, which is what lets a program of the chain spoil it. The
    // SHOW after the chain must not produce output, since the shell cannot continue.
    RunResult r = l.Run("BEGIN HUB - 1\nADD C:\\HUB\\EXE\\SPOIL.EXE\nRUN\nSHOW\n", {"--ems", "0"});
    EXPECT_EQ(r.status, c.status) << c.change << r.err;
    // A file error stands in the low byte of the value, 13 as 000D, unlike an EMS status, which
    // stands in the high byte.
    const std::string value = c.status == 13 ? "000D" : "0002";
    EXPECT_EQ(l.Log(), "\r\n\r\nERROR: (Detected by DRELM.EXE)\r\nError Value: " + value +
                           "\r\nReceived Error while trying to " + c.operation +
                           "\r\nPlease record Error Value and Message and contact Drelm.\r\n"
                           "System may need to be rebooted.\r\n")
        << c.change;
  }
}

// --- Capture ----------------------------------------------------------------

TEST(LauncherCapture, EveryWayOfWritingGivesTheSameBytes) {
  Launcher l;
  // The script writes CR LF itself so that a host program's capture can be compared with the same
  // bytes as the tool's.
  l.t.Write("HUB/EXE/ECHO.EXE", "#!/bin/sh\nprintf 'abc\\r\\n'\n", true);
  std::string plan = "BEGIN HUB OUT.TXT 0\n";
  std::string expected;
  for (const char* how : {"WRITE", "BYTES", "DOLLAR", "CHARS", "RAW6"}) {
    plan += "ADD " + kLtool + " " + how + " abc\n";
    // Each banner comes directly before the output of its program, so the expected file is built
    // step by step in the order of the chain.
    expected += Banner(kLtool, std::string(" ") + how + " abc") + "abc\r\n";
  }
  plan += "ADD C:\\HUB\\EXE\\ECHO.EXE\nRUN\n";
  expected += Banner("C:\\HUB\\EXE\\ECHO.EXE", "") + "abc\r\n";
  RunResult r = l.Run(plan);
  EXPECT_EQ(r.status, 0) << r.err;
  // In mode 0 the console gets none of the programs' text, only the shell's result line.
  EXPECT_EQ(l.Log(), "RESULT 0000 STEPS 6 IMAGE OK\r\n");
  EXPECT_EQ(l.t.Read("PROJECTS/TEMPLATE/OUT.TXT"), expected);
}

TEST(LauncherCapture, PassThroughModeWritesOnlyTheBanners) {
  Launcher l;
  RunResult r = l.Run("BEGIN HUB OUT.TXT 1\nADD " + kLtool + " WRITE shown\nADD " + kLtool + " DOLLAR too\nRUN\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(l.Log(), "shown\r\ntoo\r\nRESULT 0000 STEPS 2 IMAGE OK\r\n");
  // The two banners stand back to back in the file: the programs' own text went to the console
  // only.
  EXPECT_EQ(l.t.Read("PROJECTS/TEMPLATE/OUT.TXT"), Banner(kLtool, " WRITE shown") + Banner(kLtool, " DOLLAR too"));
}

TEST(LauncherCapture, CaptureFileThatCannotBeCreatedEndsTheShell) {
  Launcher l;
  RunResult r = l.Run("BEGIN HUB NO\\OUT.TXT 0\nADD " + kLtool + " WRITE x\nRUN\n");
  // The folder NO does not exist, so DOS gives error 3, path not found, which becomes the exit
  // code of the shell and then of the launcher.
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(l.Log(),
            "\r\nERROR: Some Step in Attempting Redirection Failed.\r\nDOS Error Code was: 03\r\n"
            "HUB Exiting with same return code.\r\n");
}

// Mode 2 through the stand-in driver, which records the slot calls: the box
// on a 640 x 480 screen, then each character in its 8 x 10 cell.
TEST(LauncherCapture, BoxIsDrawnThroughTheDriverSlots) {
  Launcher l(Driver::StandIn);
  // This program ends its line with a bare LF, so the trace also shows that LF alone is enough to
  // move the text up.
  l.t.Write("HUB/EXE/ECHO.EXE", "#!/bin/sh\necho pumped\n", true);
  RunResult r = l.Run("BEGIN HUBUNNES OUT.TXT 2\nADD " + kLtool + " WRITE hi\nADD C:\\HUB\\EXE\\ECHO.EXE\nRUN\n" +
                      "TRACE C:\\TRACE.TXT\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(l.Log(), "RESULT 0000 STEPS 2 IMAGE OK\r\n");
  // The four lines run round the box from corner (0,416) back to it, in colour 4. Colour 15 is
  // then set for the text that follows.
  const std::string box =
      "S\nC 0 416 619 459\nK 4\nL 0 416 619 416\nL 619 416 619 459\nL 619 459 0 459\nL 0 459 0 416\nK 15\n";
  const std::string scroll = "C 1 417 618 458\n";
  // A new line starts at x 8, y 456, and each character adds 8 to x. At the line end the text is
  // drawn again 10 higher, at y 446. The box appears twice because each program of the chain gets
  // it drawn afresh.
  EXPECT_EQ(l.t.Read("TRACE.TXT"), box + "T 8 456 h\nT 16 456 i\n" + scroll + "T 8 446 h\nT 16 446 i\n" + box +
                                       "T 8 456 p\nT 16 456 u\nT 24 456 m\nT 32 456 p\nT 40 456 e\nT 48 456 d\n" +
                                       scroll +
                                       "T 8 446 p\nT 16 446 u\nT 24 446 m\nT 32 446 p\nT 40 446 e\nT 48 446 d\n");
  // The file receives the bytes as the programs wrote them: CR LF after "hi" and a bare LF after
  // "pumped".
  EXPECT_EQ(l.t.Read("PROJECTS/TEMPLATE/OUT.TXT"),
            Banner(kLtool, " WRITE hi") + "hi\r\n" + Banner("C:\\HUB\\EXE\\ECHO.EXE", "") + "pumped\n");
}

// Mode 2 with the released generic VGA driver, seen in a snapshot of the
// screen: the box's frame in colour 4 and the text in colour 15 inside it.
TEST(LauncherCapture, BoxOnTheScreenWithTheVgaDriver) {
  Launcher l;
  l.Run("DRAWS\n");
  if (!l.Has("DRAWS yes")) GTEST_SKIP() << "the VGA driver does not implement the box's slots yet";
  const std::string shot = l.t.Path("box.raw");
  // WAITKEY keeps the shell, and so the box, on the screen until the script sends Enter. As the
  // snapshot comes before the key, it is taken while the box is still there.
  l.t.Write("SCRIPT.TXT", "wait\nsnapshot " + shot + "\nkey Enter\n");
  RunResult r = l.Run("GRAPHICS\nBEGIN HUBUNNES OUT.TXT 2\nADD " + kLtool + " WRITE hello box\nRUN\nWAITKEY\n",
                      {"--script", l.t.Path("SCRIPT.TXT")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(l.Has("GRAPHICS 0\r\nRESULT 0000 STEPS 1 IMAGE OK\r\n")) << l.Log();
  std::ifstream f(shot, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  ASSERT_TRUE(f >> magic >> w >> h >> max);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // One blank or line end separates the header from the pixels. Left unread, it would shift the
  // whole picture by one byte.
  f.get();
  std::vector<uint8_t> px(size_t(w * h));
  f.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
  auto at = [&](int x, int y) { return int(px[size_t(y * w + x)]); };
  // The frame (colour 4 through the driver's colour map) on the box's edges.
  const int frame = at(300, 416);
  EXPECT_NE(frame, 0);
  // Steps of 17 end at x 612, so the right edge at 619 is left to the loop over the rows.
  for (int x = 0; x <= 619; x += 17) {
    EXPECT_EQ(at(x, 416), frame) << x;
    EXPECT_EQ(at(x, 459), frame) << x;
  }
  for (int y = 416; y <= 459; y += 7) {
    EXPECT_EQ(at(0, y), frame) << y;
    EXPECT_EQ(at(619, y), frame) << y;
  }
  // The text (colour 15) inside it; nothing drawn above the box (the shell's
  // own console lines stay at the top of the screen).
  int text = 0, around = 0;
  // The scan begins at row 300 to stay clear of the shell's lines at the top, and ends with the
  // box's bottom edge at 459.
  for (int y = 300; y < 460; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inside = x > 0 && x < 619 && y > 416 && y < 459;
      const bool edge = (x <= 619 && (y == 416 || y == 459)) || ((x == 0 || x == 619) && y >= 416 && y <= 459);
      // A pixel inside counts as text if it is neither background nor frame colour. Outside,
      // anything but background counts as stray, including the strip to the right of x 619.
      if (inside && at(x, y) != 0 && at(x, y) != frame) ++text;
      if (!inside && !edge && at(x, y) != 0) ++around;
    }
  }
  // The limit is deliberately loose, about five pixels for each of the eight letters of "hello
  // box", so it does not depend on the exact font.
  EXPECT_GT(text, 40);
  EXPECT_EQ(around, 0);
}

}  // namespace
}  // namespace hub::e2e
