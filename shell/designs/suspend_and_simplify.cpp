/*
 * Builds DOS command lines and runs them through RunOneProgram, either for a system prompt or to
 * convert a copied design. ComplexToSimple repeats its dialog and hands the two names to
 * ConvertDesign, which copies the design first and runs the converter only after a good copy.
 * Results start as kProgramRefused, so a command that does not fit is reported as a failed run.
 * ConvertDesign changes directory as it works and calls GoToDesign before each return.
 */
#include "shell/designs/suspend_and_simplify.h"

#include "lib/environment_settings.h"
#include "lib/hub_interface.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_commands.h"
#include "shell/designs/design_copy.h"
#include "shell/designs/design_directory.h"
#include "shell/designs/design_list_record.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/edit_file.h"
#include "shell/designs/program_runs.h"
#include "shell/screens/hub_config.h"
#include "ui/alert_boxes.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::shell {

namespace {
constexpr size_t kCommandMax = lib::kChainCommandMax;

bool Fits(const std::string& command) { return command.size() <= kCommandMax; }

bool SchematicPath(std::string& out, std::string_view design) {
  return JoinPath(out, {lib::ProjectDirectory(), design, "\\", design, ".SCH"});
}

// "Unable to copy the design" with both names; TRUE when the recovery was taken.
bool CopyFailure(std::string_view source, std::string_view destination, bool recover) {
  if (DesignBoxHook) DesignBoxHook("Unable to copy the design", source);
  pc::Scratch text(32);
  const std::string_view line = "Unable to copy the design";
  // The box takes a counted text: a length byte of 25, then the characters, 26 bytes of the 32
  // reserved.
  pc::Poke8(text.ptr(), uint8_t(line.size()));
  pc::CopyToReal(text.ptr() + 1, line.data(), line.size());
  return ui::ShowMessageWithTwoNames(0, 0, 529, 76, text.ptr(), source, destination,
                                     recover ? ui::kAlertRecoverCheckBox : 0);
}
}  // namespace

// The interpreter appears twice: first as the program to run, with /e:2000 setting its environment
// size, and last as the argument that SUSPEND.BAT receives. out is left unchanged when the text is
// too long.
bool SuspendCommand(std::string& out) {
  const std::string comspec = lib::CommandInterpreter();
  std::string s = comspec;
  s += " /e:2000 ";
  s += " /c ";
  s += lib::ProgramDirectory();
  s += "SUSPEND.BAT ";
  s += comspec;
  if (!Fits(s)) return false;
  out = s;
  return true;
}

uint8_t SuspendToSystem() {
  const std::string comspec = lib::CommandInterpreter();
  std::string command;
  int result = kProgramRefused;
  GoToDesign();
  if (SuspendCommand(command))
    result = RunOneProgram("HUBSUSP", "", 1, command, ProgramScreen::kReopen, "Type EXIT to return to HUB");
  // The user can change directory at the prompt, and DOS keeps that change after EXIT.
  GoToDesign();
  if (result != 0) ShowProgramFailure(comspec);
  GoToDesignOrExit();
  return result == 0 ? 2 : 1;
}

bool ComplexToSimpleCommand(std::string& out, std::string_view source, std::string_view destination,
                            bool noDescend) {
  std::string from, to;
  if (!SchematicPath(from, source) || !SchematicPath(to, destination)) return false;
  std::string s = "UNNEST.EXE ";
  s += from;
  s += ' ';
  s += to;
  if (noDescend) s += " /N";
  if (!Fits(s)) return false;
  out = s;
  return true;
}

uint8_t ConvertDesign(std::string_view source, std::string_view destination, bool noDescend, bool& endCommand) {
  endCommand = false;
  // Checked first because both names go into paths and into a command line split at blanks.
  // Nothing has been created yet, so the box offers no recovery.
  if (!IsDesignName(source) || !IsDesignName(destination)) {
    CopyFailure(source, destination, false);
    GoToDesign();
    return 1;
  }
  if (source == destination) {
    AskContinue(500, 85, "ERROR:  Source and destination are the same.", "        Cannot copy a design to itself.",
                true);
    GoToDesign();
    return 0;
  }
  GoToProject();
  bool ok = false;
  // Failing to enter the destination is taken as a new design: its directory is made, and the copy
  // runs only if that succeeds.
  if (!EnterDesign(destination)) {
    GoToProject();
    std::string dir;
    ok = JoinPath(dir, {lib::ProjectDirectory(), destination}) && pc::DosMakeDirectory(dir) == 0 &&
         CopyDesignFiles(kCopyAll, source, destination);
  } else {
    if (!AskContinue(500, 85, "WARNING:  Target design already exists.  This operation",
                     "          will overwrite the design", true)) {
      // Declining the overwrite ends the whole dialog loop, while the other early returns let the
      // caller ask again.
      endCommand = true;
      GoToDesign();
      return 0;
    }
    CutListLines(kDesignViewWidth);
    ok = CopyDesignFiles(kCopyAll, source, destination);
  }
  if (!ok) {
    if (CopyFailure(source, destination, true)) RemoveDesignDirectory(destination);
    GoToDesign();
    return 1;
  }
  // Set before the run, so the destination stays the current design even if the conversion fails.
  SetCurrentDesign(destination);
  GoToDesign();
  std::string command;
  int result = kProgramRefused;
  if (ComplexToSimpleCommand(command, source, destination, noDescend)) {
    // The lists are given up for the run and loaded again whatever its result. A command that does
    // not fit skips both steps, so the lists stay loaded.
    FreeFileList();
    FreeDesignList();
    result = RunOneProgram("HUBUNNES", ConfiguredCaptureFileName(), 2, command, ProgramScreen::kKeepGraphics);
    GoToDesign();
    LoadFileList(false);
    LoadDesignList(false);
  }
  if (result != 0) ShowProgramFailure("View Output for more info");
  GoToDesign();
  return result == 0 ? 2 : 1;
}

// Returns the result of the last ConvertDesign call. Leaving the dialog keeps that value, but
// declining an overwrite replaces an earlier 2 or 1 with 0.
uint8_t ComplexToSimple() {
  uint8_t result = 0;
  bool noDescend = false;
  uint16_t top = 1, bottom = 10;  // the list's scroll, kept from one round to the next
  for (;;) {
    CutListLines(kDesignPickWidth);
    // Both names start empty in each round, whereas the check box and the scroll position live
    // outside the loop and persist.
    std::string source, destination;
    PickList pick;
    pick.title = "Complex to Simple";
    pick.listCaption = "Designs";
    pick.items = ListItems(ListKind::Designs);
    pick.count = ListCountPtr(ListKind::Designs);
    pick.itemsHigh = kMaxDesigns - 1;
    pick.selection = CurrentDesignIndex();
    pick.field1Caption = "Source design     ";
    pick.field2Caption = "Destination design";
    pick.field1 = &source;
    pick.field2 = &destination;
    pick.checkCaption = "Do not descend into sheet path parts";
    pick.checked = &noDescend;
    pick.scrollTop = top;
    pick.scrollBottom = bottom;
    if (!PickListDialog(pick)) break;
    top = pick.scrollTop;
    bottom = pick.scrollBottom;
    // Without a destination the dialog simply reappears, and the previous result stands.
    if (destination.empty()) continue;
    bool endCommand = false;
    result = ConvertDesign(source, destination, noDescend, endCommand);
    if (endCommand) break;
  }
  GoToDesign();
  return result;
}

}  // namespace hub::shell
