/*
 * Turns the parsed switches into a fitter command, runs the fitter once or through a series of
 * option sets, and reduces the outcome to 0 or 19. RunFit checks the switches and prepares the
 * placement copy before any fitter run, then picks FitUntilPlaced, FitAll or a single manual run.
 * The steps pass results through files named after the source's base name, so stale ones are
 * deleted first and FileExists tells what a run produced. Helpers end the program on failure
 * instead of returning a status.
 */
#include "packcell/fit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "lib/dos_services.h"
#include "lib/file_name_parts.h"
#include "packcell/child_programs.h"
#include "packcell/error_exits.h"
#include "packcell/file_steps.h"

namespace hub::packcell {
namespace {

constexpr uint8_t kExitSwitch = 1;
constexpr uint8_t kExitMissingFiles = 2;
constexpr uint8_t kExitFailed = 19;

// The option sets of the automatic strategies, in the order they are tried.
constexpr const char* kOptionSeries[] = {" -f", " -e -f", " -f -g", " -f -e -g", "", " -e", " -g", " -e -g"};

constexpr const char* kPlacementCopy = "FITR.PLC";
constexpr const char* kUpdateFailed = "ERROR: Unable to complete update of .LST and .VEC files.";

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
  return s;
}

std::string Argument(const PackcellCommandLine& line, char letter) {
  const Switch* s = line.Find(letter);
  return s ? Upper(s->argument) : std::string();
}

struct Names {
  std::string plc, rpt, zzz, lst, vec, newLst, newVec;
};

Names NamesOf(const std::string& base) {
  return {base + ".PLC", base + ".RPT", base + ".ZZZ", base + ".LST", base + ".VEC", base + ".@LST", base + ".@VEC"};
}

// Any nonzero result is fatal here; files that may be absent go through DeleteIfExists.
void DeleteOrExit(const std::string& name) {
  lib::FileRecord f;
  lib::DeleteFile(name, f);
  if (f.result) ErrorExit("ERROR: Unable to delete file.", f.result);
}

void DeleteIfExists(const std::string& name) {
  if (FileExists(name)) DeleteOrExit(name);
}

void RenameOrExit(const std::string& from, const std::string& to) {
  uint8_t result = 0;
  lib::RenameFile(from, to, result);
  if (result) ErrorExit("ERROR: Unable to rename file.", result);
}

// A launch failure ends the program, so a returned word comes from a fitter that really ran.
uint16_t RunFitter(const std::string& tail) {
  const ChildRun run = RunChild("AMDFIT.EXE", tail);
  if (run.error) ErrorExit("ERROR: Unable to launch AMD fitter", kExitFailed);
  return run.exitWord;
}

// /AF: option sets until a placement results or a run says stop.
uint16_t FitUntilPlaced(const std::string& cmd, const Names& n) {
  // Both files must be gone before the first run, or an old .PLC would end the series as if it had
  // just been placed.
  DeleteIfExists(n.rpt);
  DeleteIfExists(n.plc);
  uint16_t word = 0;
  for (const char* options : kOptionSeries) {
    word = RunFitter(cmd + options);
    // Exit words 0 and 1 without a .PLC move on to the next set. The termination type is in the
    // high byte, so an abnormal end such as 0x0100 also counts as 2 or more and stops.
    if (FileExists(n.plc) || word >= 2) break;
  }
  return word;
}

// /AA: every option set, the reports collected; any success counts as 0.
uint16_t FitAll(const std::string& cmd, const Names& n) {
  DeleteIfExists(n.rpt);
  DeleteIfExists(n.zzz);
  uint16_t word = 0;
  bool succeeded = false;
  for (const char* options : kOptionSeries) {
    word = RunFitter(cmd + options);
    if (word == 0) succeeded = true;
    if (FileExists(n.rpt)) {
      if (const uint8_t r = AppendFile(n.rpt, n.zzz)) ErrorExit("ERROR: Unable to append file.", r);
      // Removed after each append, so that a later run without a report does not add this one
      // again.
      DeleteOrExit(n.rpt);
    }
    if (word >= 2) break;
  }
  // The loop has deleted each .RPT it collected, so the name is free for the rename.
  if (FileExists(n.zzz)) RenameOrExit(n.zzz, n.rpt);
  // One success outweighs later failures: words 0, 1, 2 stop the series at the third run and still
  // give 0.
  return succeeded ? 0 : word;
}

// PINSYNC writes <base>.@LST and <base>.@VEC; they replace the originals.
void UpdateAssignments(const std::string& base, const Names& n) {
  if (!FileExists(n.lst) || !FileExists(n.vec)) {
    ErrorExit("ERROR: Unable to find .VEC and/or .LST file for pin/node assignment update.", kExitMissingFiles);
  }
  const std::string tail = ProgramDirectory() + "VPINS.T " + base + ".PLC " + base + ".@VEC JOB.ERR " + base +
                           ".VEC " + base + ".@LST " + base + ".LST";
  const ChildRun run = RunChild("PINSYNC.EXE", tail);
  if (run.error) ErrorExit("ERROR: Unable to launch program to perform update of .LST and .VEC files.", kExitFailed);
  if (run.exitWord != 0) ErrorExit(kUpdateFailed, kExitFailed);
  // Both new files must be there before an original is deleted. Each original then goes just
  // before its rename, since a DOS rename does not replace an existing file.
  if (!FileExists(n.newLst) || !FileExists(n.newVec)) ErrorExit(kUpdateFailed, kExitMissingFiles);
  DeleteOrExit(n.lst);
  RenameOrExit(n.newLst, n.lst);
  DeleteOrExit(n.vec);
  RenameOrExit(n.newVec, n.vec);
}

}  // namespace

uint8_t RunFit(const PackcellCommandLine& line) {
  const SwitchCheck check = CheckSwitches(line);
  if (check.problem == SwitchProblem::Illegal) ErrorExit("ERROR: Illegal switch: " + check.word, kExitSwitch);
  if (check.problem == SwitchProblem::Duplicate) ErrorExit("ERROR: Duplicate switch: " + check.word, kExitSwitch);
  const std::string source = line.Word(2);
  if (source.empty() && !line.Has('C')) UsageExit(UsageMissing::Source);

  lib::FileNameParts parts;
  lib::SplitFileName(source, parts);
  const std::string base(parts.name, strnlen(parts.name, sizeof parts.name));
  const Names n = NamesOf(base);

  // For "AMD DESIGN.PLD /Ld /Q" the command becomes "DESIGN.PLD -A -D 1 -Q"; without /L, or with
  // another argument, it has "-D 0".
  std::string cmd = source + " -A" + " -D " + (Argument(line, 'L').starts_with('D') ? "1" : "0");
  if (line.Has('Q')) cmd += " -Q";

  // An earlier run that ended in ErrorExit can have left this copy behind.
  DeleteIfExists(kPlacementCopy);
  if (line.Has('P')) {
    const std::string placement = Argument(line, 'P');
    if (placement == "U") {
      cmd += " -U";
    } else if (placement == "P") {
      // The copy has to be made now, because FitUntilPlaced deletes the .PLC before its first run.
      // With no .PLC there is nothing to copy and the fit goes on.
      if (FileExists(n.plc)) {
        if (const uint8_t r = CopyFile(n.plc, kPlacementCopy)) ErrorExit("ERROR: Unable to copy file.", r);
      }
    } else if (!placement.empty() && placement != "D") {
      ErrorExit("ERROR: Unknown placement source requested.", kExitSwitch);
    }
  }
  if (line.Has('A') && line.Has('M')) {
    ErrorExit("ERROR: Cannot request both automatic and manual strategy.", kExitSwitch);
  }

  uint16_t word = 0;
  if (line.Has('A')) {
    const std::string strategy = Argument(line, 'A');
    if (strategy.empty() || strategy == "F") {
      word = FitUntilPlaced(cmd, n);
    } else if (strategy == "A") {
      word = FitAll(cmd, n);
    } else {
      ErrorExit("ERROR: Unknown automatic strategy requested.", kExitSwitch);
    }
  } else {
    DeleteIfExists(n.rpt);
    std::string options = cmd;
    // Letters add options in the order written, and others are skipped: /Msam gives " -E -G -F".
    for (char c : Argument(line, 'M')) {
      if (c == 'S') options += " -E";
      if (c == 'A') options += " -G";
      if (c == 'M') options += " -F";
    }
    word = RunFitter(options);
  }
  DeleteIfExists(kPlacementCopy);

  // The update needs both a zero exit word and a placement file; otherwise /U is passed over
  // without a message.
  if (line.Has('U') && word == 0 && FileExists(n.plc)) {
    UpdateAssignments(base, n);
    word = 0;  // PINSYNC, the last program run, ended with 0
  }
  return word == 0 ? 0 : kExitFailed;
}

}  // namespace hub::packcell
