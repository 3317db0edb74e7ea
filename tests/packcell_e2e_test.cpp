// PACKCELL under the runner with outside stand-ins for the programs it
// starts (AMDFIT, PINSYNC, GAT_C): shell scripts that log their arguments,
// working directory and the design directory's files, then follow a
// scenario of one line per run (an exit code or KILL, the files to write).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

const std::string kBanner = "PackCell\"   V4.10  30-OCT-91\"\r\nFitter launcher of the programmable-logic tool set\r\n";
const std::string kUsage = "usage: packcell <fitter> <source> [<switches>]\r\n";
const std::string kNoFitter = kUsage + "       switches depend on which fitter is chosen\r\n";
const std::string kNoSource = kUsage + "       switches = /Aarg /B /C /I /Larg /Marg /Parg /Q\r\n";

// What a file written by the stand-in's run n holds.
std::string Written(int n) { return "run " + std::to_string(n) + "\r\n"; }

// The DOS error line of code 19 after a failed call that answered 2.
const std::string kExtendedNotFound = "  2 Unknown. Refer to la";

// The caller pads the code to three places, because the whole log is compared: " 14 Disk Is Full"
// gives "MSDOS Error # 14 Disk Is Full". The leading line end leaves an empty line after a message
// that already ended its own line.
std::string DosError(const std::string& line) { return "\r\nMSDOS Error #" + line + "\r\n"; }

// The stand-in: run n takes line n of the scenario: the exit code (KILL: die
// on SIGTERM) and the files to write ("-NAME" makes NAME read-only instead).
std::string StandIn(const std::string& work) {
  // The script sets its own PATH, since the runner hands outside programs only the DOS
  // environment. A missing count file reads as 0, so the first run is 1. Arguments and directory
  // are logged before "set --" replaces the arguments with the scenario line, and the listing
  // shows the files as they were before this run wrote its own. A run with no scenario line writes
  // nothing and exits with 0; shift is guarded because shifting an empty list is an error. KILL
  // acts last, after the files and the "run n" line are out.
  return "#!/bin/sh\n"
         "PATH=/usr/bin:/bin\n"
         "W='" + work + "'\n"
         "n=$(( $(cat \"$W/count\" 2>/dev/null || echo 0) + 1 ))\n"
         "echo $n > \"$W/count\"\n"
         "me=$(basename \"$0\")\n"
         "echo \"$me [$*] $(pwd) {$(ls | tr '\\n' ' ')}\" >> \"$W/calls\"\n"
         "set -- $(sed -n \"${n}p\" \"$W/scenario\")\n"
         "code=${1:-0}\n"
         "[ $# -gt 0 ] && shift\n"
         "for f in \"$@\"; do\n"
         "  case \"$f\" in -*) chmod a-w \"${f#-}\" ;; *) printf 'run %s\\r\\n' $n > \"$f\" ;; esac\n"
         "done\n"
         "echo \"$me run $n\"\n"
         "[ \"$code\" = KILL ] && kill -TERM $$\n"
         "exit $code\n";
}

// Rows are filled by position, so the order of the fields matters; those with defaults stand last
// and most rows leave them out.
struct Case {
  const char* what;
  std::vector<std::string> args;
  std::vector<std::string> scenario;             // one line per stand-in run
  std::map<std::string, std::string> before;     // design files before the run
  std::string log;                               // the console log, exactly
  std::vector<std::string> calls;                // "NAME [tail] {files}" per stand-in run
  std::map<std::string, std::string> after;      // design files afterwards
  // The runner passes on PACKCELL's own exit code, so this is a DOS return code such as 19 or 130.
  int exit;
  std::vector<std::string> missing = {};         // stand-ins not installed
  // Written with forward slashes below the C: root; Execute turns it into the DOS form for
  // DRELMEXE.
  std::string exeDir = "EXE";                    // the stand-ins' folder; "" for none
  bool diskette = false;                         // the design folder is a 360 KB diskette in A:
};

// Lays out the tree for one case in its constructor, then runs it and reads back the results. It
// keeps only a reference to the Case, which must outlive it.
class Packcell {
 public:
  explicit Packcell(const Case& c) : c_(c) {
    std::filesystem::create_directories(t.Path("W"));
    std::filesystem::create_directories(t.Path("D"));
    t.InstallProgram(PACKCELL_BINARY, "P/PACKCELL.EXE");
    const std::string folder = c.exeDir.empty() ? "D" : c.exeDir;
    for (const char* name : {"AMDFIT.EXE", "PINSYNC.EXE", "GAT_C.EXE"}) {
      bool skip = false;
      for (const std::string& m : c.missing) skip |= m == name;
      if (!skip) t.Write(folder + "/" + name, StandIn(t.Path("W")), true);
    }
    std::string scenario;
    for (const std::string& line : c.scenario) scenario += line + "\n";
    t.Write("W/scenario", scenario);
    for (const auto& [name, content] : c.before) t.Write("D/" + name, content);
  }

  RunResult Execute() {
    std::vector<std::string> args = {"--headless", "--mount", "C:=" + t.c(), "--console-log", t.LogPath()};
    if (c_.diskette) {
      args.insert(args.end(), {"--floppy", "A:=" + t.Path("D") + ",360", "--cwd", "A:\\"});
    } else {
      args.insert(args.end(), {"--cwd", "C:\\D"});
    }
    if (!c_.exeDir.empty()) {
      std::string dos = c_.exeDir;
      for (char& ch : dos) ch = ch == '/' ? '\\' : ch;
      // The closing backslash belongs to the value: the expected tails show it joined straight to
      // a file name, as in C:\EXE\VPINS.T.
      args.insert(args.end(), {"--set", "DRELMEXE=C:\\" + dos + "\\"});
    }
    // The program comes after the runner's options, and what follows it is PACKCELL's own command
    // tail.
    args.push_back("C:\\P\\PACKCELL.EXE");
    args.insert(args.end(), c_.args.begin(), c_.args.end());
    return RunHubpc(args);
  }

  // The stand-ins' log lines with the design folder's host path as "D".
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    const std::string text = t.Read("W/calls");
    const std::string d = t.Path("D");
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      std::string line = text.substr(at, end - at);
      // The temporary path differs from run to run, so it is cut down to a fixed "D". The blanks
      // on both sides are part of the match, which keeps a longer path that merely begins the same
      // from being changed; the length grows by 2 for them.
      if (const size_t p = line.find(" " + d + " "); p != std::string::npos) line.replace(p, d.size() + 2, " D ");
      lines.push_back(line);
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }

  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    // The directory comes in no fixed order, but the map sorts it. Any leftover work file counts
    // as a difference, so a case also proves what was cleaned up.
    for (const auto& e : std::filesystem::directory_iterator(t.Path("D"))) {
      const std::string name = e.path().filename().string();
      if (name.ends_with(".EXE")) continue;  // stand-ins installed in the design folder
      files[name] = t.Read("D/" + name);
    }
    return files;
  }

  Tree t;

 private:
  const Case& c_;
};

// Execute must come first, as the log, the calls and the files exist only after the run. The
// checks do not stop at the first mismatch, so one failing row shows all four results.
void Check(const Case& c) {
  Packcell p(c);
  const RunResult r = p.Execute();
  EXPECT_EQ(r.status, c.exit) << c.what << "\n" << r.err;
  EXPECT_EQ(p.t.Log(), c.log) << c.what;
  EXPECT_EQ(p.Calls(), c.calls) << c.what;
  EXPECT_EQ(p.Files(), c.after) << c.what;
}

// Left open after the default options, so that Fit can add further ones before the bracket.
const std::string kFit = "AMDFIT.EXE [X.PLD -A -D 0";

TEST(PackcellE2E, CommandLineAndSwitchErrors) {
  const Case cases[] = {
      {"no arguments", {}, {}, {}, kBanner + kNoFitter, {}, {}, 130},
      {"a fitter only", {"AMD"}, {}, {}, kBanner + kNoSource, {}, {}, 130},
      {"/B is refused", {"AMD", "X.PLD", "/B"}, {}, {},
       kBanner + "ERROR: Illegal switch: /B\r\n" + DosError("  1 Invalid Function"), {}, {}, 1},
      {"/Q twice", {"AMD", "X.PLD", "/Q", "/q"}, {}, {},
       "ERROR: Duplicate switch: /q\r\n" + DosError("  1 Invalid Function"), {}, {}, 1},
      {"AMDX is no fitter", {"AMDX", "X.PLD"}, {}, {},
       kBanner + "ERROR: Unknown fitter type\r\n" + DosError("  1 Invalid Function"), {}, {}, 1},
      {"unknown placement source", {"AMD", "X.PLD", "/PX"}, {}, {{"FITR.PLC", "old"}},
       kBanner + "ERROR: Unknown placement source requested.\r\n" + DosError("  1 Invalid Function"), {}, {}, 1},
      {"unknown automatic strategy", {"AMD", "X.PLD", "/AB"}, {}, {},
       kBanner + "ERROR: Unknown automatic strategy requested.\r\n" + DosError("  1 Invalid Function"), {}, {}, 1},
  };
  for (const Case& c : cases) Check(c);
}

// A fitter run's log line: its options and the design files it found.
std::string Fit(const std::string& options, const std::string& files = "") {
  return kFit + options + "] D {" + files + "}";
}
// The line ends in a bare line feed, as the shell's echo writes it, unlike PACKCELL's own CR LF
// lines.
std::string Says(const std::string& name, int run) { return name + " run " + std::to_string(run) + "\n"; }

// /AF tries up to eight option sets and stops at the first placement, while /AA runs on after a
// success. Exit code 1 lets either series continue; a higher code or a signal ends it. In the /AA
// row run 3 is the only success, yet the result is 0 and its X.PLC survives the later failures.
// Reports gather in X.ZZZ, which becomes X.RPT at the end: runs 1, 3, 4 and 8 wrote one, so their
// texts follow in that order.
TEST(PackcellE2E, FitterRunsAndStrategies) {
  const std::string x = "X.PLD";
  // The listings in braces prove what was deleted before a run: an old X.RPT, X.PLC or X.ZZZ given
  // in a row does not show up in the first call. Switches act as they are read, which is why the
  // last row still leaves the copied FITR.PLC behind when /MS is refused.
  const Case cases[] = {
      {"manual fit, /M letters in order, case ignored", {"AMD", x, "/msam"}, {"0"}, {{"X.RPT", "old"}},
       kBanner + Says("AMDFIT.EXE", 1), {Fit(" -E -G -F")}, {}, 0},
      {"a fitter word with drive, directory and .EXE", {"C:\\EXE\\AMDFIT.EXE", x, "/Q"}, {"1"}, {},
       Says("AMDFIT.EXE", 1), {Fit(" -Q")}, {}, 19},
      {"/LD sets -D 1, /PU adds -U", {"AMD", x, "/Ld", "/pu"}, {"0 X.PLC"}, {},
       kBanner + Says("AMDFIT.EXE", 1), {"AMDFIT.EXE [X.PLD -A -D 1 -U] D {}"}, {{"X.PLC", Written(1)}}, 0},
      {"/AF: the first set places", {"AMD", x, "/af"}, {"0 X.PLC X.RPT"}, {{"X.PLC", "old"}, {"X.RPT", "old"}},
       kBanner + Says("AMDFIT.EXE", 1), {Fit(" -f")}, {{"X.PLC", Written(1)}, {"X.RPT", Written(1)}}, 0},
      {"/A without argument: no placement in eight runs", {"AMD", x, "/A"},
       {"1", "1", "1", "1", "1", "1", "1", "1 X.RPT"}, {},
       kBanner + Says("AMDFIT.EXE", 1) + Says("AMDFIT.EXE", 2) + Says("AMDFIT.EXE", 3) + Says("AMDFIT.EXE", 4) +
           Says("AMDFIT.EXE", 5) + Says("AMDFIT.EXE", 6) + Says("AMDFIT.EXE", 7) + Says("AMDFIT.EXE", 8),
       {Fit(" -f"), Fit(" -e -f"), Fit(" -f -g"), Fit(" -f -e -g"), Fit(""), Fit(" -e"), Fit(" -g"), Fit(" -e -g")},
       {{"X.RPT", Written(8)}}, 19},
      {"/AF: exit code 2 stops the series", {"AMD", x, "/AF"}, {"1", "2"}, {},
       kBanner + Says("AMDFIT.EXE", 1) + Says("AMDFIT.EXE", 2), {Fit(" -f"), Fit(" -e -f")}, {}, 19},
      {"/AA: eight runs, the reports collected, one success gives 0", {"AMD", x, "/AA"},
       {"1 X.RPT", "1", "0 X.RPT X.PLC", "1 X.RPT", "1", "1", "1", "1 X.RPT"}, {{"X.RPT", "old"}, {"X.ZZZ", "old"}},
       kBanner + Says("AMDFIT.EXE", 1) + Says("AMDFIT.EXE", 2) + Says("AMDFIT.EXE", 3) + Says("AMDFIT.EXE", 4) +
           Says("AMDFIT.EXE", 5) + Says("AMDFIT.EXE", 6) + Says("AMDFIT.EXE", 7) + Says("AMDFIT.EXE", 8),
       {Fit(" -f"), Fit(" -e -f", "X.ZZZ "), Fit(" -f -g", "X.ZZZ "), Fit(" -f -e -g", "X.PLC X.ZZZ "),
        Fit("", "X.PLC X.ZZZ "), Fit(" -e", "X.PLC X.ZZZ "), Fit(" -g", "X.PLC X.ZZZ "),
        Fit(" -e -g", "X.PLC X.ZZZ ")},
       {{"X.PLC", Written(3)}, {"X.RPT", Written(1) + Written(3) + Written(4) + Written(8)}}, 0},
      {"/AA: a fitter killed by a signal stops the series", {"AMD", x, "/AA"}, {"0 X.RPT", "KILL X.RPT"}, {},
       kBanner + Says("AMDFIT.EXE", 1) + Says("AMDFIT.EXE", 2) + "hubpc: AMDFIT.EXE ended by signal SIGTERM\r\n",
       {Fit(" -f"), Fit(" -e -f", "X.ZZZ ")}, {{"X.RPT", Written(1) + Written(2)}}, 0},
      {"/AA: no success", {"AMD", x, "/AA"}, {"1", "3"}, {},
       kBanner + Says("AMDFIT.EXE", 1) + Says("AMDFIT.EXE", 2), {Fit(" -f"), Fit(" -e -f")}, {}, 19},
      {"/PP copies the placement for the fitter, then FITR.PLC goes", {"AMD", x, "/PP"}, {"0"},
       {{"X.PLC", "placed"}, {"FITR.PLC", "stale"}}, kBanner + Says("AMDFIT.EXE", 1),
       {Fit("", "FITR.PLC X.PLC ")}, {{"X.PLC", "placed"}}, 0},
      {"/PP without a placement", {"AMD", x, "/PP"}, {"0"}, {{"FITR.PLC", "stale"}},
       kBanner + Says("AMDFIT.EXE", 1), {Fit("")}, {}, 0},
      {"/A with /M after /PP: FITR.PLC already copied", {"AMD", x, "/PP", "/AF", "/MS"}, {},
       {{"X.PLC", "placed"}},
       kBanner + "ERROR: Cannot request both automatic and manual strategy.\r\n" + DosError("  1 Invalid Function"),
       {}, {{"X.PLC", "placed"}, {"FITR.PLC", "placed"}}, 1},
  };
  for (const Case& c : cases) Check(c);
}

const std::string kPinsync = "PINSYNC.EXE [C:\\EXE\\VPINS.T X.PLC X.@VEC JOB.ERR X.VEC X.@LST X.LST] D {";

TEST(PackcellE2E, PinAndNodeUpdate) {
  const std::string x = "X.PLD";
  const std::map<std::string, std::string> design = {{"X.LST", "list"}, {"X.VEC", "vectors"}};
  const std::string fitted = kBanner + Says("AMDFIT.EXE", 1) + Says("PINSYNC.EXE", 2);
  // The update goes ahead only if the fit returned 0, a placement exists and both .LST and .VEC
  // are there. The originals are replaced only after PINSYNC returned 0 and left both new files.
  // The listing is swapped first: in the last row X.VEC has become read-only, so X.LST already
  // holds the new text while X.VEC and X.@VE stay as they were, and the run ends with 5.
  const Case cases[] = {
      {"the update replaces .LST and .VEC with the files DOS names X.@LS and X.@VE", {"AMD", x, "/U"},
       {"0 X.PLC", "0 X.@LS X.@VE"}, design, fitted, {Fit("", "X.LST X.VEC "), kPinsync + "X.LST X.PLC X.VEC }"},
       {{"X.PLC", Written(1)}, {"X.LST", Written(2)}, {"X.VEC", Written(2)}}, 0},
      {"no update after a fit ending with 1", {"AMD", x, "/U"}, {"1 X.PLC"}, design,
       kBanner + Says("AMDFIT.EXE", 1), {Fit("", "X.LST X.VEC ")},
       {{"X.PLC", Written(1)}, {"X.LST", "list"}, {"X.VEC", "vectors"}}, 19},
      {"no update without a placement", {"AMD", x, "/U"}, {"0"}, design, kBanner + Says("AMDFIT.EXE", 1),
       {Fit("", "X.LST X.VEC ")}, design, 0},
      {"the .VEC missing", {"AMD", x, "/U"}, {"0 X.PLC"}, {{"X.LST", "list"}},
       kBanner + Says("AMDFIT.EXE", 1) +
           "ERROR: Unable to find .VEC and/or .LST file for pin/node assignment update.\r\n" +
           DosError("  2 File Not Found"),
       {Fit("", "X.LST ")}, {{"X.PLC", Written(1)}, {"X.LST", "list"}}, 2},
      {"PINSYNC ending with 1", {"AMD", x, "/U"}, {"0 X.PLC", "1"}, design,
       // 19 shows the extended error: the last failed call looked for FITR.PLC.
       fitted + "ERROR: Unable to complete update of .LST and .VEC files.\r\n" + DosError(kExtendedNotFound),
       {Fit("", "X.LST X.VEC "), kPinsync + "X.LST X.PLC X.VEC }"},
       {{"X.PLC", Written(1)}, {"X.LST", "list"}, {"X.VEC", "vectors"}}, 19},
      {"PINSYNC writing only the listing", {"AMD", x, "/U"}, {"0 X.PLC", "0 X.@LS"}, design,
       fitted + "ERROR: Unable to complete update of .LST and .VEC files.\r\n" + DosError("  2 File Not Found"),
       {Fit("", "X.LST X.VEC "), kPinsync + "X.LST X.PLC X.VEC }"},
       {{"X.PLC", Written(1)}, {"X.LST", "list"}, {"X.VEC", "vectors"}, {"X.@LS", Written(2)}}, 2},
      {"a failing step of the swap leaves what it changed", {"AMD", x, "/U"}, {"0 X.PLC", "0 X.@LS X.@VE -X.VEC"},
       design, fitted + "ERROR: Unable to delete file.\r\n" + DosError("  5 Access Denied"),
       {Fit("", "X.LST X.VEC "), kPinsync + "X.LST X.PLC X.VEC }"},
       {{"X.PLC", Written(1)}, {"X.LST", Written(2)}, {"X.VEC", "vectors"}, {"X.@VE", Written(2)}}, 5},
  };
  for (const Case& c : cases) Check(c);
}

TEST(PackcellE2E, ProgramsAndTheirDirectory) {
  const std::string x = "X.PLD";
  // The same folder as deepDos in host form. The DOS form has 7 characters for C:\EXE\, five times
  // 9 and a last 8, together 60.
  const std::string deep = "EXE/" + std::string(8, 'A') + "/" + std::string(8, 'B') + "/" + std::string(8, 'C') +
                           "/" + std::string(8, 'D') + "/" + std::string(8, 'E') + "/" + std::string(7, 'F');
  const std::string deepDos = "C:\\EXE\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFF\\";
  const std::string pinTail =
      deepDos + "VPINS.T LONGBASE.PLC LONGBASE.@VEC JOB.ERR LONGBASE.VEC LONGBASE.@LST LONGBASE.LST";
  const std::map<std::string, std::string> design = {{"X.LST", "list"}, {"X.VEC", "vectors"}};
  const std::map<std::string, std::string> updated = {
      {"X.PLC", Written(1)}, {"X.LST", Written(2)}, {"X.VEC", Written(2)}};
  const Case cases[] = {
      {"/C runs GAT_C first, then the switch error", {"AMD", x, "/C", "/B"}, {"0"}, {},
       kBanner + Says("GAT_C.EXE", 1) + "ERROR: Illegal switch: /B\r\n" + DosError("  1 Invalid Function"),
       {"GAT_C.EXE [] D {}"}, {}, 1},
      {"/C alone ends with 130 after GAT_C, whatever it returns", {"/C"}, {"7"}, {}, kBanner + Says("GAT_C.EXE", 1),
       {"GAT_C.EXE [] D {}"}, {}, 130},
      {"/C without GAT_C.EXE", {"AMD", x, "/C"}, {}, {},
       kBanner + "ERROR: Unable to launch GAT_C\r\n" + DosError("  2 File Not Found"), {}, {}, 2, {"GAT_C.EXE"}},
      {"no AMDFIT.EXE", {"AMD", x}, {}, {{"FITR.PLC", "stale"}},
       kBanner + "ERROR: Unable to launch AMD fitter\r\n" + DosError(kExtendedNotFound), {}, {}, 19, {"AMDFIT.EXE"}},
      {"no DRELMEXE: bare names", {"AMD", x, "/U"}, {"0 X.PLC", "0 X.@LS X.@VE"}, design,
       kBanner + Says("AMDFIT.EXE", 1) + Says("PINSYNC.EXE", 2),
       {"AMDFIT.EXE [X.PLD -A -D 0] D {AMDFIT.EXE GAT_C.EXE PINSYNC.EXE X.LST X.VEC }",
        "PINSYNC.EXE [VPINS.T X.PLC X.@VEC JOB.ERR X.VEC X.@LST X.LST] D "
        "{AMDFIT.EXE GAT_C.EXE PINSYNC.EXE X.LST X.PLC X.VEC }"},
       updated, 0, {}, ""},
      {"a 60-character DRELMEXE cuts PINSYNC's tail at 126", {"AMD", "LONGBASE.PLD", "/U"},
       {"0 LONGBASE.PLC", "0 LONGBASE.@LS LONGBASE.@VE"}, {{"LONGBASE.LST", "list"}, {"LONGBASE.VEC", "vectors"}},
       kBanner + Says("AMDFIT.EXE", 1) + Says("PINSYNC.EXE", 2),
       {"AMDFIT.EXE [LONGBASE.PLD -A -D 0] D {LONGBASE.LST LONGBASE.VEC }",
        "PINSYNC.EXE [" + pinTail.substr(0, 126) + "] D {LONGBASE.LST LONGBASE.PLC LONGBASE.VEC }"},
       {{"LONGBASE.PLC", Written(1)}, {"LONGBASE.LST", Written(2)}, {"LONGBASE.VEC", Written(2)}}, 0, {}, deep},
  };
  ASSERT_EQ(deepDos.size(), 60u);
  // If a shorter path or base name made the tail fit, the row would pass without testing the cut.
  ASSERT_GT(pinTail.size(), 127u);
  for (const Case& c : cases) Check(c);
}

// Copy and append write through DOS: on a diskette that is all but full a
// write comes back short (result 14).
TEST(PackcellE2E, FileStepFailures) {
  const std::string x = "X.PLD";
  const std::string placement(30000, 'p');
  const std::string filler(340000, 'f');
  // 340000 and 30000 make 370000 bytes, more than the 368640 of a 360 KB diskette, so no room is
  // left. The copy case reaches the same sum with FILL and X.PLC.
  const std::string full = filler + filler.substr(0, 30000);
  Case copy = {"a short write while copying the placement", {"AMD", x, "/PP"}, {},
               {{"X.PLC", placement}, {"FILL", filler}},
               kBanner + "ERROR: Unable to copy file.\r\n" + DosError(" 14 Disk Is Full"), {},
               {{"X.PLC", placement}, {"FILL", filler}}, 14};  // the part-written FITR.PLC removed
  copy.diskette = true;
  Case append = {"a short write while collecting the reports", {"AMD", x, "/AA"}, {"1 X.RPT"}, {{"FILL", full}},
                 kBanner + Says("AMDFIT.EXE", 1) + "ERROR: Unable to append file.\r\n" + DosError(" 14 Disk Is Full"),
                 {Fit(" -f", "FILL ")}, {{"FILL", full}, {"X.RPT", Written(1)}, {"X.ZZZ", ""}}, 14};
  append.diskette = true;
  for (const Case& c : {copy, append}) Check(c);
}

}  // namespace
}  // namespace hub::e2e
