// UIDIALOG.EXE: a dialog program of the end-to-end tests. It loads the
// display driver named by DRELMDD as a dialog program without the shell
// does, sets its screen up as the configurators do, and runs one dialog: OK,
// Cancel, an upper-casing entry field, a mixed-case digits-only field enabled
// by a check box, an option group of five items two per column (the third an
// empty slot, the fourth enabling the insertion list), a colour row, a list
// of ten items showing one row highlighted, a list with an insertion bar and
// a labelled value showing the first list's choice, and buttons that open an
// alert with the recover box, a choice box of three buttons, the text file
// NOTES.TXT in the help viewer, a pick menu and a line input. On OK it writes
// every value, each box's last answer ("-" for none) and whether the
// PrintScreen procedure was called to RESULT.TXT and
// ends with 0, on Cancel with 1. With /W the world is 900 pixels tall, with
// the button Far (which counts its presses) at its foot.
// The editor is C:\EDITOR.EXE with the options "/R", the output file
// OUTPUT.LST and the alert's source BOARD.SCH.
// Switches: /P Print Screen disabled, /Y vertical motion reversed, /N no
// resume point (else one that closes every scope and shows the dialog again),
// /F 151 objects more in the dialog (one past the table's capacity), /A the
// alert with both View buttons as well (flags 16h), /E the editor found, /T
// the choice box with two buttons only, /C Print Screen opening a choice box
// of its own (over whatever box is open), /H the Help button showing the help
// topic named by the first word of the tail, /L a pick list of 60 entries.
#include <cstring>
#include <string>

#include "lib/command_tail.h"
#include "lib/dos_services.h"
#include "lib/driver_interface.h"
#include "lib/driver_loader.h"
#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "platform/runtime/program.h"
#include "ui/button.h"
#include "ui/alert_boxes.h"
#include "ui/check_box.h"
#include "ui/colour_row.h"
#include "ui/driver_slots.h"
#include "ui/entry_field.h"
#include "ui/help_viewer.h"
#include "ui/input_handlers.h"
#include "ui/labelled_value.h"
#include "ui/keyboard.h"
#include "ui/macros.h"
#include "ui/object_manager.h"
#include "ui/option_group.h"
#include "ui/prompt_line.h"
#include "ui/scrolling_list.h"
#include "ui/ui_colours.h"
#include "ui/view_recalculation.h"

namespace {

using hub::pc::FarPtr;
namespace lib = hub::lib;
namespace ui = hub::ui;
namespace slots = hub::ui::slots;

// The data area: the library's and the toolkit's areas, then our own.
constexpr uint16_t kOwnData = 512;
constexpr uint16_t kOwnBytes = 4096;
static_assert(ui::kInputHandlerAreaOffset + ui::kInputHandlerAreaSize <= kOwnData);
constexpr uint16_t kDriverParagraphs = 0x800;
constexpr uint16_t kDialogMagic = 0xA55B;

struct Program {
  FarPtr data;
  uint16_t used = kOwnData;
  int exitCode = 1;
  FarPtr name, checked, code, mode, colour;
  FarPtr listCount, listChoice, insertCount, insertAt, chosen;
  FarPtr listItems, insertItems, options, codeDependents, sortDependents;
  FarPtr lineBuffer, helpDirectory, editorFound;
  std::string alert = "-", choice = "-", pick = "-", input = "-";
  int farPresses = 0;
  bool printed = false;  // the PrintScreen procedure was called
};
Program gProgram;

FarPtr Bytes(uint16_t n) {
  const FarPtr at = gProgram.data + gProgram.used;
  gProgram.used = uint16_t(gProgram.used + n);
  return at;
}

FarPtr Counted(std::string_view text, uint16_t capacity = 0) {
  const FarPtr at = Bytes(uint16_t(std::max<size_t>(capacity, text.size()) + 1));
  hub::pc::Poke8(at, uint8_t(text.size()));
  hub::pc::CopyToReal(at + 1, text.data(), text.size());
  return at;
}

FarPtr Text(std::string_view text) {
  const FarPtr at = Bytes(uint16_t(text.size() + 1));
  hub::pc::PokeString(at, std::string(text));
  return at;
}

uint16_t AskYesNoLater(FarPtr question);

void NotePrintScreen() {
  gProgram.printed = true;
  if (!lib::SwitchFlag('C')) return;
  ui::ClearPrintScreenRequested();
  static const FarPtr question = Counted("Print the screen?");
  gProgram.choice = std::to_string(AskYesNoLater(question));
}

// The static drawing, as the configurators' dialogs have it: the view is the
// clip window of the pointer limits.
void DrawDialogWindow(bool clear) {
  const ui::PointerStateRecord& p = ui::PointerState;
  if (clear) slots::ClearRectangle(0, 0, p.worldWidth, p.worldHeight);
  slots::SetOrigin(0, 10);
  slots::SetClipWindow(p.left, p.top, p.right, p.bottom);
}
void Redraw() { ui::RedrawAllObjects(false); }

uint8_t LoadDriver() {
  char path[65] = {};
  if (!lib::ReadEnvironmentVariable("DRELMDD", path)) return 132;
  uint16_t block = 0, largest = 0;
  if (hub::pc::DosAllocate(kDriverParagraphs, &block, &largest)) return 8;
  const FarPtr record = Bytes(16);
  hub::pc::Poke16(record + 6, kDialogMagic);
  hub::pc::Scratch name(sizeof path);
  hub::pc::Scratch::PutString(name, path);
  uint8_t error = 0;
  lib::LoadDriverImage(name.ptr(), block, block, kDriverParagraphs, true, record, true, error);
  if (error) return 132;
  lib::SetDisplayVector(FarPtr(hub::pc::Peek16(record + 4), hub::pc::Peek16(record + 2)));
  ui::ColourCount = uint8_t(hub::pc::Peek16(record + 8));  // 16, or 2 from HERCMONO
  lib::SetDriverToDisplay();
  const FarPtr vars = Bytes(4);
  slots::Call(lib::DriverSlot::OpenGraphics, {vars.seg, vars.off, 1, vars.seg, uint16_t(vars.off + 2)});
  return hub::pc::Peek8(vars + 2) ? 132 : 0;
}

// As the configurators' PrepareDialogScreen.
void PrepareDialogScreen() {
  int16_t w = 0, h = 0;
  slots::GetScreenSize(w, h);
  slots::ClearRectangle(0, 0, w, h);
  slots::SetOrigin(0, 10);
  slots::SetClipWindow(0, 0, w, int16_t(h - 10));
  ui::PointerState.pointerScale = 1;
  slots::SetScale(1);
  ui::PointerState.pointerStep = 1;
  ui::PointerState.worldWidth = 629;
  ui::PointerState.worldHeight = lib::SwitchFlag('W') ? 900 : 300;
  ui::InputFlags.scrollAtLimits = ui::PointerState.worldWidth > w || ui::PointerState.worldHeight > h - 10;
  ui::PointerState.left = 0;
  ui::PointerState.top = 0;
  ui::PointerState.right = int16_t(w - 10);
  ui::PointerState.bottom = int16_t(h - 20);
  ui::PointerState.screenWidth = w;
  ui::PointerState.screenHeight = h;
  ui::MacroBufferSize = 0;
  ui::SetupKeyboard(lib::kNilPtr, "", "");
}

constexpr uint16_t kListItems = 10;
constexpr uint16_t kInsertItems = 4;
constexpr const char* kListTexts[kListItems] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO",
                                                "FOXTROT", "GOLF", "HOTEL", "INDIA", "JULIET"};
constexpr const char* kInsertTexts[kInsertItems] = {"ONE", "TWO", "THREE", "FOUR"};

std::string CountedText(FarPtr at) {
  std::string text;
  for (uint8_t i = 1; i <= hub::pc::Peek8(at); ++i) text += char(hub::pc::Peek8(at + i));
  return text;
}

void AddLine(std::string& text, const char* key, const std::string& value) {
  text.append(key);
  text.append("=");
  text.append(value);
  text.append("\r\n");
}

// The labelled value shows the highlighted item's text, "-" for none.
void ShowListChoice() {
  const uint16_t k = hub::pc::Peek16(gProgram.listChoice);
  const std::string text = k >= 1 && k <= kListItems ? kListTexts[k - 1] : "-";
  hub::pc::Poke8(gProgram.chosen, uint8_t(text.size()));
  hub::pc::CopyToReal(gProgram.chosen + 1, text.data(), text.size());
}

void WriteResult() {
  std::string text;
  AddLine(text, "name", CountedText(gProgram.name));
  AddLine(text, "recover", std::to_string(hub::pc::Peek8(gProgram.checked)));
  AddLine(text, "code", CountedText(gProgram.code));
  AddLine(text, "mode", std::to_string(hub::pc::Peek8(gProgram.mode)));
  AddLine(text, "colour", std::to_string(hub::pc::Peek8(gProgram.colour)));
  AddLine(text, "list", std::to_string(hub::pc::Peek16(gProgram.listChoice)));
  AddLine(text, "insert", std::to_string(hub::pc::Peek16(gProgram.insertAt)));
  AddLine(text, "chosen", CountedText(gProgram.chosen));
  AddLine(text, "alert", gProgram.alert);
  AddLine(text, "choice", gProgram.choice);
  AddLine(text, "pick", gProgram.pick);
  AddLine(text, "input", gProgram.input);
  AddLine(text, "far", std::to_string(gProgram.farPresses));
  AddLine(text, "print", gProgram.printed ? "1" : "0");
  lib::FileRecord f;
  lib::CreateFile(f, "RESULT.TXT");
  const FarPtr buffer = Bytes(uint16_t(text.size()));
  hub::pc::CopyToReal(buffer, text.data(), text.size());
  lib::WriteFile(f, buffer, uint16_t(text.size()));
  lib::CloseFile(f);
}

FarPtr CharacterSet(int first, int last) {
  const FarPtr set = Bytes(32);
  for (int c = first; c <= last; ++c) hub::pc::Poke8(set + c / 8, uint8_t(hub::pc::Peek8(set + c / 8) | 1 << (c & 7)));
  return set;
}

FarPtr TextArray(const char* const* texts, uint16_t n) {
  const FarPtr array = Bytes(uint16_t(4 * n));
  for (uint16_t k = 0; k < n; ++k) hub::pc::PokeFar(array + 4 * k, Counted(texts[k]));
  return array;
}

FarPtr Word(uint16_t value) {
  const FarPtr at = Bytes(2);
  hub::pc::Poke16(at, value);
  return at;
}

// The values start as: nothing typed, the box clear, mode 4 (Sort), colour
// 4, no list item, the bar above the first.
void AllocateValues() {
  gProgram.name = Counted("", 12);
  gProgram.checked = Bytes(1);
  gProgram.code = Counted("", 6);
  gProgram.mode = Bytes(1);
  hub::pc::Poke8(gProgram.mode, 4);
  gProgram.colour = Bytes(1);
  hub::pc::Poke8(gProgram.colour, 4);
  gProgram.listCount = Word(kListItems);
  gProgram.listChoice = Word(0);
  gProgram.insertCount = Word(kInsertItems);
  gProgram.insertAt = Word(1);
  gProgram.chosen = Counted("-", 8);
  gProgram.lineBuffer = Bytes(ui::kLineBufferBytes);
  gProgram.helpDirectory = Bytes(4);
  hub::pc::PokeString(gProgram.helpDirectory, "C:\\");
  ui::HelpDirectory = gProgram.helpDirectory;
  ui::ViewOutputFile = Text("OUTPUT.LST");
  ui::EditorProgramName = Text("C:\\EDITOR.EXE");
  ui::EditorOptionText = Text("/R");
  gProgram.editorFound = Bytes(1);
  hub::pc::Poke8(gProgram.editorFound, lib::SwitchFlag('E') ? 1 : 0);
  ui::EditorFound = gProgram.editorFound;
  gProgram.listItems = TextArray(kListTexts, kListItems);
  gProgram.insertItems = TextArray(kInsertTexts, kInsertItems);
  gProgram.codeDependents = Bytes(ui::DependentRecord::kSize);
  gProgram.sortDependents = Bytes(ui::DependentRecord::kSize);
  static constexpr const char* kModes[5] = {"Fast", "Slow", nullptr, "Sort", "Auto"};
  gProgram.options = Bytes(5 * ui::OptionItem::kSize);
  for (uint16_t k = 0; k < 5; ++k) {
    const FarPtr item = gProgram.options + k * ui::OptionItem::kSize;
    hub::pc::PokeFar(item + ui::OptionItem::text, kModes[k] ? Counted(kModes[k]) : lib::kNilPtr);
    hub::pc::PokeFar(item + ui::OptionItem::dependents, k == 3 ? gProgram.sortDependents : lib::kNilPtr);
    hub::pc::Poke16(item + ui::OptionItem::dependentCount, k == 3 ? 1 : 0);
  }
}

// The boxes' buttons, each with what it opens.
enum class Box { kAlert, kChoice, kHelp, kPick, kInput };
struct BoxButton {
  Box box;
  FarPtr object;
};

uint16_t AskYesNoLater(FarPtr question) {
  static const FarPtr yes = Counted("Yes"), no = Counted("No"), later = Counted("Later");
  return ui::AskChoice(0, 0, 400, 120, yes, no, lib::SwitchFlag('T') ? lib::kNilPtr : later, question,
                       lib::kNilPtr, lib::kNilPtr);
}

// The pick list: four boards, or with /L sixty entries "Entry 1" to
// "Entry 60"; counted texts one after another, then a zero length.
FarPtr PickList() {
  static FarPtr list = lib::kNilPtr;
  if (!lib::IsNil(list)) return list;
  static constexpr const char* kBoards[] = {"Main board", "Tuner", "Power supply", "Display"};
  if (lib::SwitchFlag('L')) {
    list = Counted("Entry 1");
    for (int k = 2; k <= 60; ++k) {
      std::string entry = "Entry ";
      entry += std::to_string(k);
      Counted(entry);
    }
  } else {
    list = Counted(kBoards[0]);
    for (int k = 1; k < 4; ++k) Counted(kBoards[k]);
  }
  hub::pc::Poke8(Bytes(1), 0);
  return list;
}

void OpenBox(Box box) {
  static const FarPtr message = Counted("Something went wrong."), question = Counted("Keep the changes?"),
                      pickPrompt = Counted("Pick a board:"), source = Counted("BOARD.SCH");
  // 57 characters: 20 cells left for the text on a 640-pixel screen.
  static const FarPtr prompt = Counted("Name of the copy (up to 125 letters, digits and blanks): ");
  switch (box) {
    case Box::kAlert: {
      const uint16_t flags = lib::SwitchFlag('A') ? ui::kAlertViewOutput | ui::kAlertRecoverCheckBox |
                                                         ui::kAlertViewSource
                                                   : ui::kAlertRecoverCheckBox;
      gProgram.alert = std::to_string(ui::ShowMessageWithSource(0, 0, 400, 120, message, source, flags));
      break;
    }
    case Box::kChoice: gProgram.choice = std::to_string(AskYesNoLater(question)); break;
    case Box::kHelp:
      if (lib::SwitchFlag('H')) {
        ui::ShowHelpTopic(lib::FirstWord());
      } else {
        ui::ShowTextFile("NOTES.TXT");
      }
      break;
    case Box::kPick: gProgram.pick = std::to_string(ui::PickFromList(PickList(), pickPrompt)); break;
    case Box::kInput: {
      ui::InputLine(prompt, gProgram.lineBuffer);
      // An empty text tells ESC from ENTER by the byte in its first position.
      const uint8_t mark = hub::pc::Peek8(gProgram.lineBuffer + 1);
      gProgram.input = hub::pc::Peek8(gProgram.lineBuffer) > 0 ? CountedText(gProgram.lineBuffer)
                       : mark == 0x1B                           ? std::string("ESC")
                                                                : std::string("CR");
      break;
    }
  }
}

void RunDialog() {
  while (ui::ScopeLevel > 0) ui::CloseDialogScope();
  ui::OpenDialogScope(nullptr);
  static FarPtr ok, cancel, allowed, digits;
  if (lib::IsNil(gProgram.name)) {
    allowed = CharacterSet('A', 'z');
    digits = CharacterSet('0', '9');
    AllocateValues();
  }
  static FarPtr okLabel = Counted("OK"), cancelLabel = Counted("Cancel"), caption = Counted("Name:"),
                recover = Counted("Recover"), codeCaption = Counted("Code:"), modeCaption = Counted("Mode:"),
                colourCaption = Counted("Colour:"), listCaption = Counted("Files"), insertCaption = Counted("Order"),
                chosenCaption = Counted("Chosen:"), alertLabel = Counted("Alert"), choiceLabel = Counted("Choose"),
                helpLabel = Counted("Help"), pickLabel = Counted("Pick"), inputLabel = Counted("Input"),
                farLabel = Counted("Far");
  ok = ui::CreateButton(25, 30, okLabel);
  cancel = ui::CreateButton(135, 30, cancelLabel);
  ui::CreateEntryField(25, 80, caption, gProgram.name, allowed, 12, lib::kNilPtr, 0);
  const FarPtr code =
      ui::CreateEntryFieldMixedCase(200, 80, codeCaption, gProgram.code, digits, 6, lib::kNilPtr, 0);
  hub::pc::PokeFar(gProgram.codeDependents + ui::DependentRecord::object, code);
  hub::pc::Poke8(gProgram.codeDependents + ui::DependentRecord::state, 1);
  ui::CreateCheckBox(25, 110, recover, gProgram.checked, gProgram.codeDependents, 1);
  ui::CreateOptionGroup(25, 140, modeCaption, 2, 90, gProgram.mode, gProgram.options, 5);
  ui::CreateColourRow(25, 190, colourCaption, gProgram.colour);
  const FarPtr list = ui::CreateList(350, 100, listCaption, lib::kNilPtr, 8, 3, gProgram.listChoice,
                                     gProgram.listItems, kListItems - 1, gProgram.listCount, lib::kNilPtr, 0);
  const FarPtr insert = ui::CreateList(470, 100, insertCaption, lib::kNilPtr, 8, 3, gProgram.insertAt,
                                       gProgram.insertItems, kInsertItems - 1, gProgram.insertCount, lib::kNilPtr, 0);
  ui::SetListSelectMode(insert, ui::kListInsertionBar);
  hub::pc::PokeFar(gProgram.sortDependents + ui::DependentRecord::object, insert);
  const BoxButton boxes[] = {{Box::kAlert, ui::CreateButton(25, 250, alertLabel)},
                             {Box::kChoice, ui::CreateButton(135, 250, choiceLabel)},
                             {Box::kHelp, ui::CreateButton(245, 250, helpLabel)},
                             {Box::kPick, ui::CreateButton(355, 250, pickLabel)},
                             {Box::kInput, ui::CreateButton(465, 250, inputLabel)}};
  const FarPtr far = lib::SwitchFlag('W') ? ui::CreateButton(25, 860, farLabel) : lib::kNilPtr;
  const FarPtr chosenLabel = ui::CreateLabelledValue(350, 220, chosenCaption, gProgram.chosen);
  // The dependents start as their owners' values say.
  ui::SetUIObjectEnabled(code, hub::pc::Peek8(gProgram.checked) == 1);
  ui::SetUIObjectEnabled(insert, hub::pc::Peek8(gProgram.mode) == 4);
  if (lib::SwitchFlag('F')) {
    for (int i = 0; i < 151; ++i) ui::CreateLabelledValue(300, 200, lib::kNilPtr, lib::kNilPtr);
  }
  ui::RedrawAllObjects(true);
  for (;;) {
    const FarPtr chosen = ui::DialogKeyLoop();
    if (chosen == ok) {
      WriteResult();
      gProgram.exitCode = 0;
      break;
    }
    if (chosen == cancel) {
      gProgram.exitCode = 1;
      break;
    }
    if (!lib::IsNil(far) && chosen == far) ++gProgram.farPresses;
    for (const BoxButton& b : boxes)
      if (chosen == b.object) OpenBox(b.box);
    if (chosen == list) {
      ShowListChoice();
      ui::PointerOff();
      ui::DrawLabelledValue(chosenLabel, true);
      ui::PointerOn();
    }
  }
  ui::CloseDialogScope();
}

}  // namespace

HUBPC_PROGRAM(kOwnData + kOwnBytes)

int HubMain(int, char**) {
  gProgram.data = hub::pc::ProgramData();
  gProgram.name = lib::kNilPtr;
  lib::InitExits();
  lib::InitDriverInterface();
  lib::InitCommandLine();
  ui::InitUIColours();
  if (const uint8_t error = LoadDriver()) return error;
  lib::ApplProcVars.ApplFixupIO = ui::NoApplFixupIO;
  lib::ApplProcVars.CheckCoordinateDisplay = ui::NoCoordinateDisplay;
  lib::ApplProcVars.RecalculateScreen = ui::RecalculateView;
  lib::ApplProcVars.ReDraw = Redraw;
  lib::ApplProcVars.PrintScreen = NotePrintScreen;
  ui::InitKeyboard();
  ui::InitUIObjects();
  ui::InitButtonClass();
  ui::InitEntryFieldClass();
  ui::InitCheckBoxClass();
  ui::InitLabelledValueClass();
  ui::InitOptionGroupClass();
  ui::InitColourRowClass();
  ui::InitListClass();
  ui::InitAlerts();
  ui::InitHelpViewer();
  ui::InitPromptLine();
  ui::RedrawAllHook = DrawDialogWindow;
  ui::InputFlags.printScreenDisabled = lib::SwitchFlag('P');
  ui::InputFlags.verticalMotionReversed = lib::SwitchFlag('Y');
  PrepareDialogScreen();
  if (lib::SwitchFlag('N')) {
    RunDialog();
  } else {
    lib::RunAtResumePoint(RunDialog);
  }
  slots::Call(lib::DriverSlot::CloseGraphics);
  return gProgram.exitCode;
}
