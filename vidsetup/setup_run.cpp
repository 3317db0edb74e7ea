/*
 * Runs one interactive setup session, from the start screen to the exit code. RunVidsetup holds
 * the template bytes and a ModeParameters, which the table menu or the special entry fills and the
 * palette editor completes. Its values go into a TemplatePatch, which is applied to the bytes in
 * memory before they are written as a new driver. Errors are not passed back up the calls:
 * DosFailure and FormatError end the program on the spot.
 */
#include "vidsetup/setup_run.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drivers/display/image/image_layout.h"
#include "drivers/display/image/mz_image.h"
#include "drivers/display/image/template_patch.h"
#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "vidsetup/console.h"
#include "vidsetup/mode_table.h"
#include "vidsetup/palette.h"

namespace hub::vidsetup {
namespace {

using lib::FarPtr;
using lib::FileRecord;

constexpr const char* kNl = "\r\n";
constexpr uint16_t kTemplateLimit = 32768;
constexpr const char kTemplateName[] = "VIDSETUP.DRV";
constexpr const char kTableName[] = "VIDSETUP.DAT";
// Start value of a menu answer. It lies apart from the small negative command values and from the
// entry numbers, so neither menu can take it for a choice.
constexpr int32_t kNoAnswer = INT32_MIN;

// What the dialogue gathers for the patch. The name stays empty until a table entry or
// SpecialEntry sets it, and the palette changes only when remap becomes true.
struct ModeParameters {
  uint16_t columns = 640, rows = 480, modeAX = 0x0012, modeBX = 0;
  std::string name;
  bool remap = false;
  Palette palette = NormalPalette();
};

void Line(const std::string& text) { lib::WriteConsoleString(text + kNl); }

[[noreturn]] void DosFailure(uint8_t code) {
  lib::ShowDOSError(code);
  lib::ExitProgram(code);
}

// Zero means success. Call it right after each DOS operation, because the next one on the same
// record may replace f.result.
void CheckDos(uint8_t code) {
  if (code) DosFailure(code);
}

void WriteAt(int row, int column, const std::string& text) {
  SetCursorAt(row, column);
  WriteConsoleText(text);
}

void BlankLine(int row) { WriteAt(row, 0, std::string(size_t(ConsoleColumns() - 1), ' ')); }

// DOS fills a real-mode block, which is then copied to the vector. The count goes to DOS as 16
// bits, so bytes must not exceed 65535; the callers pass 32769 and a 16-bit file size. After a
// short read the vector has the size actually read.
std::vector<uint8_t> ReadFromDos(FileRecord& f, uint32_t bytes) {
  std::vector<uint8_t> data;
  if (bytes == 0) return data;
  uint8_t status = 0;
  const FarPtr block = lib::AllocateDOSMemory(bytes, status);
  CheckDos(status);
  const uint16_t got = lib::ReadFile(f, block, uint16_t(bytes));
  CheckDos(f.result);
  data.resize(got);
  pc::CopyFromReal(data.data(), block, got);
  lib::FreeDOSMemory(block, status);
  return data;
}

void StartScreen() {
  ClearScreen();
  Line("Generic Display Driver Setup, Version 2");
  Line("  V4.00 25-DEC-90");
  Line("Makes display drivers for other adapter modes from the generic VGA driver.");
  for (const char* text :
       {"", "<<< PRESS ANY KEY TO CONTINUE >>>", "", " VIDSETUP is a program that modifies a standard Drelm display driver file",
        " so that it can support extended EGA and VGA cards in special modes.", " ",
        " VIDSETUP cannot be used to create a driver that supports 1024x768 mode",
        " operation. The maximum normal resolution it can support is 800 Horizontal", " by 600 Vertical.", " ",
        " Please refer to your Drelm User's manual for more details and cautions.", " "})
    Line(text);
  ReadConsoleKey();
}

// The whole template; one byte more than the limit is read to tell a longer
// file. A file this program cannot patch safely stops it before the menu.
std::vector<uint8_t> ReadTemplate() {
  FileRecord f;
  lib::OpenFile(f, kTemplateName, 0);
  CheckDos(f.result);
  std::vector<uint8_t> image = ReadFromDos(f, kTemplateLimit + 1);
  lib::CloseFile(f);
  CheckDos(f.result);
  // Called only for its verdict: the field list and the error text are dropped. A file of 32768
  // bytes still reaches this check; a longer one is refused by size alone.
  std::vector<display::ByteRange> fields;
  std::string error;
  if (image.size() > kTemplateLimit || !display::TemplateFields(image, &fields, &error)) DosFailure(kExitBadTemplate);
  return image;
}

std::string ReadTable() {
  FileRecord f;
  lib::OpenFile(f, kTableName, 0);
  CheckDos(f.result);
  uint16_t size = 0;
  // Seeking to the end (origin 2) gives the file size; the second seek returns to the start,
  // without which the read would find nothing left.
  lib::SeekFile(f, uint16_t(0), 2, size);
  CheckDos(f.result);
  uint16_t start = 0;
  lib::SeekFile(f, uint16_t(0), 0, start);
  CheckDos(f.result);
  const std::vector<uint8_t> data = ReadFromDos(f, size);
  lib::CloseFile(f);
  CheckDos(f.result);
  return std::string(data.begin(), data.end());
}

[[noreturn]] void FormatError(const std::string& message) {
  lib::WriteConsoleString(message);
  lib::ExitProgram(kExitTableFormat);
}

// The page holds entry numbers counted from 1, both ends included. With page.first 21, entry 23 is
// entries[22] and goes to row 3, as row 0 has the title.
void ShowPage(const std::vector<std::string_view>& entries, PageSpan page) {
  ClearScreen();
  WriteAt(0, 0, "Drelm Supported Display Cards/Modes");
  const size_t width = size_t(ConsoleColumns());
  for (size_t n = page.first; n <= page.last; ++n) {
    std::string text = NumberText(uint16_t(n)).substr(2) + ": " + EntryDescription(entries[n - 1]);
    text.resize(width - 1, ' ');
    WriteAt(int(n - page.first) + 1, 0, text);
  }
}

// True for the special entry; else the chosen entry's mode.
bool ChooseFromTable(ModeParameters* mode) {
  const std::string text = ReadTable();
  const std::vector<std::string_view> entries = TableEntries(text);
  // Commands are negative so that they can share one answer variable with the entry numbers, which
  // start at 1.
  enum : int16_t { kQuit = -1, kSpecial = -2, kMore = -3, kUp = -4, kDown = -5 };
  size_t first = 1;
  for (;;) {
    const PageSpan page = PageFrom(first, entries.size());
    ShowPage(entries, page);
    AddHotKey('Q', kQuit);
    AddHotKey('S', kSpecial);
    AddHotKey('M', kMore);
    AddHotKey(kKeyUp, kUp);
    AddHotKey(kKeyDown, kDown);
    int32_t answer = kNoAnswer;
    ReadNumberField(22, 0, "Enter a Display Card Number or S(Special), M(More) or Q(Quit): ", answer, false);
    first = page.first;
    switch (answer) {
      case kQuit:
        ClearScreen();
        Line("Vidsetup - Exiting with no updating.");
        lib::ExitProgram(0);
      case kSpecial: return true;
      case kMore: first = MovePage(page, entries.size(), PageMove::More); continue;
      case kUp: first = MovePage(page, entries.size(), PageMove::Up); continue;
      case kDown: first = MovePage(page, entries.size(), PageMove::Down); continue;
      default: break;
    }
    // Without the lower bound, 0 would index before the first entry. Of 40 entries, 1 to 40 pass
    // and 41 only redraws the page; an empty table lets no number pass.
    if (answer >= 1 && size_t(answer) <= entries.size()) {
      DisplayModeEntry entry;
      std::string message;
      if (!ParseModeEntry(entries[size_t(answer) - 1], &entry, &message)) FormatError(message);
      mode->columns = entry.columns;
      mode->rows = entry.rows;
      mode->modeAX = entry.modeAX;
      mode->modeBX = entry.modeBX;
      mode->name = entry.description.substr(0, display::kTemplateNameChars);
      return false;
    }
  }
}

// Cancelling counts as accepting the offered text. The text is read as hex, so 12 gives 0x0012,
// decimal 18; text that does not parse ends the program.
uint16_t HexField(int row, const char* prompt, const char* offered) {
  std::string text = ReadTextField(row, 0, prompt, 4, offered);
  if (text == std::string(1, kCancelledText)) text = offered;
  uint16_t value = 0;
  if (!ParseHexToken(text, &value))
    FormatError(std::string(kNl) + " Token in VIDSETUP.DAT File not proper HEX." + kNl + "Token:/" + text + "/" + kNl);
  return value;
}

void SpecialEntry(ModeParameters* mode) {
  ClearScreen();
  WriteAt(2, 0, "Vidsetup: Special Parameter Entry (Default values for 640x480 VGA) ");
  WriteAt(3, 0, "--------  ------- --------- -----");
  int32_t columns = 640, rows = 480;
  // Asks again until both tests pass, keeping the last answers between tries. By the rule in the
  // message, 800 x 600 / 8 = 60000 bytes fits a 64K segment, while 1024 x 768 / 8 = 98304 does
  // not.
  for (;;) {
    ReadNumberField(5, 0, "Number of Screen Columns (640,800):  ", columns, true);
    ReadNumberField(6, 0, "Number of Screen Rows (350,480,600): ", rows, true);
    BlankLine(7);
    if (!SegmentFitsTemplate(uint32_t(columns), uint32_t(rows))) {
      WriteAt(7, 0, "Product of Rows*Cols/8 > 64K segment. Please re-Enter.");
    } else if (!RowsFitTemplate(uint32_t(rows))) {
      WriteAt(7, 0, "Number of Screen Rows > 600. Please re-Enter.");
    } else {
      break;
    }
  }
  mode->columns = uint16_t(columns);
  mode->rows = uint16_t(rows);
  mode->modeAX = HexField(8, "AX Value for Initializing INT 10H(hex): ", "12");
  mode->modeBX = HexField(9, "BX Value for Initializing INT 10H(hex): ", "00");
  WriteAt(11, 0, "Identification displayed during driver initialization:");
  const char* offered = "Modified Generic Driver";
  std::string name = ReadTextField(12, 0, "Driver Name: ", int(display::kTemplateNameChars), offered);
  if (name == std::string(1, kCancelledText)) name = offered;
  mode->name = name;
}

// Help pages: framed 76-column text, each ending with the line that says how
// to go on.
struct HelpPage {
  const char* title;
  std::vector<const char*> lines;
  uint8_t attribute;
};

const HelpPage kHelpPages[] = {
    {"COLOR PALETTE RE-MAPPING - GENERAL OVERVIEW",
     {"The palette maps each of the 16 pixel values the software draws with to",
      "the colour the adapter shows for it, and sets the colour of the border.",
      "Re-mapping assigns another colour to a pixel value.", "",
      "Q (Abandon Redefinition) leaves the driver without the re-assignment: it",
      "shows the normal colours.", "U (Use Settings above) makes a driver that loads the palette shown",
      "each time it initialises the screen."},
     kAttrNormal},
    {"COLOR PALETTE RE-MAPPING - POSSIBLE USES",
     {"R - Reverse/Color: black and white change places, the other colours stay;",
      "    drawings appear on a white background.",
      "M - Reverse/Mono: value 0 becomes white and 1 to 15 black, giving the",
      "    look of a reverse mono screen like this page.",
      "Any index may also be given another colour of its own, for a random",
      "re-assignment that suits the eye or the adapter."},
     kAttrReverse},
    {"COLOR PALETTE RE-MAPPING - GENERAL INFORMATION",
     {"The re-mapping is done by the driver alone. The rest of the software is",
      "not aware of it: its colour settings keep their names, and each colour",
      "chosen there is shown through the re-mapped palette.", "",
      "N (Set to Normal) returns every index to its normal colour."},
     kAttrNormal},
};

// Draws the frame from column 2 to 77. A title must have at most 74 characters, since the unsigned
// subtraction that centres it would wrap; one of 40 gets (74 - 40) / 2 = 17 leading spaces.
void ShowHelpPage(const HelpPage& page) {
  ClearScreen();
  SetTextAttribute(page.attribute);
  constexpr int kWidth = 76;
  auto framed = [](const std::string& text) {
    std::string inner = text;
    inner.resize(kWidth - 2, ' ');
    return "\xB3" + inner + "\xB3";
  };
  int row = 1;
  WriteAt(row++, 2, "\xDA" + std::string(kWidth - 2, '\xC4') + "\xBF");
  std::string title = page.title;
  WriteAt(row++, 2, framed(std::string(size_t(kWidth - 2 - title.size()) / 2, ' ') + title));
  WriteAt(row++, 2, "\xC3" + std::string(kWidth - 2, '\xC4') + "\xB4");
  for (const char* text : page.lines) WriteAt(row++, 2, framed(std::string("  ") + text));
  WriteAt(row++, 2, framed(""));
  WriteAt(row++, 2, framed("      Press M for More Help or Esc (Escape) to Exit Help."));
  WriteAt(row++, 2, "\xC0" + std::string(kWidth - 2, '\xC4') + "\xD9");
  SetTextAttribute(kAttrNormal);
}

// Keys other than Esc and M draw the same page again. After the last page M returns to the first:
// with three pages, (2 + 1) % 3 = 0.
void PaletteHelp() {
  size_t page = 0;
  for (;;) {
    ShowHelpPage(kHelpPages[page]);
    const uint8_t key = ReadConsoleKey();
    if (key == kKeyEsc) return;
    if (key == 'M') page = (page + 1) % std::size(kHelpPages);
  }
}

// Entry i stands in row 3 + i, so the border, entry 16, lands in row 19 beside its note, and the
// key help follows directly below.
void ShowPalette(const Palette& p) {
  ClearScreen();
  WriteAt(0, 0, "VIDSETUP - EGA/VGA Palette Definition");
  WriteAt(1, 0, "-------------------------------------");
  WriteAt(2, 0, "Index     Normal Color        Current Color");
  for (int i = 0; i < kPaletteEntries; ++i) {
    const int row = 3 + i;
    WriteAt(row, 0, NumberText(uint16_t(i)).substr(2));
    WriteAt(row, 10, std::string(NormalColourName(i)));
    WriteAt(row, 30, std::string(ValueColourName(p[size_t(i)])));
    if (EntryChanged(p, i)) WriteAt(row, 50, "Changed");
  }
  WriteAt(19, 60, "(16=Border)");
  WriteAt(20, 0, "   H - Help");
  WriteAt(21, 0, "0-16 - Change that Index   Q - Abandon Redefinition     U - Use Settings above");
  WriteAt(22, 0, "   R - Reverse/Color       M - Reverse/Mono(1-15-->0)   N - Set to Normal");
}

void NewEntryValue(Palette& p, int index) {
  static const char* const kBox[] = {" Allowed values range from 0 - 15. ", " Use the Index associated with the ",
                                     " Normal Color to specify the new   ", " value. (Example: Use 6 for Brown) "};
  // The border is sized from the first text, so all four texts must have the same length, here 35.
  const size_t width = std::strlen(kBox[0]);
  WriteAt(5, 42, "\xDA" + std::string(width, '\xC4') + "\xBF");
  for (int i = 0; i < 4; ++i) WriteAt(6 + i, 42, std::string("\xB3") + kBox[i] + "\xB3");
  WriteAt(10, 42, "\xC0" + std::string(width, '\xC4') + "\xD9");
  int32_t value = p[size_t(index)];
  ReadNumberField(24, 0, "Enter New Value: ", value, true);
  p[size_t(index)] = uint8_t(value);
}

// Works on a local palette that reaches mode only on U. Q therefore drops the changes, while U
// turns remapping on even if nothing was changed. If the image's modeBX is not zero, the editor is
// skipped and remapping is off.
void PaletteEditor(ModeParameters* mode, const std::vector<uint8_t>& image) {
  // The word at offset 8 of an MZ header is the header size in 16-byte paragraphs, so 2 puts the
  // load image at byte 32. The word at kHeaderIfOff within the load image gives the parameter
  // block, again counted from load.
  const size_t load = size_t(display::Get16(image, 8)) * 16;
  const size_t parameters = load + display::Get16(std::span(image).subspan(load), display::kHeaderIfOff);
  if (display::Get16(image, parameters + offsetof(display::GenericDriverParameters, modeBX)) != 0) {
    mode->remap = false;
    return;
  }
  enum : int16_t { kQuit = -1, kUse = -2, kReverse = -3, kMono = -4, kNormal = -5, kHelp = -6 };
  Palette p = NormalPalette();
  for (;;) {
    ShowPalette(p);
    for (auto [key, value] : {std::pair{'Q', kQuit}, {'U', kUse}, {'R', kReverse}, {'M', kMono}, {'N', kNormal},
                              {'H', kHelp}})
      AddHotKey(uint8_t(key), value);
    int32_t answer = kNoAnswer;
    ReadNumberField(23, 0, "Selection-> ", answer, false);
    switch (answer) {
      case kQuit: mode->remap = false; return;
      case kUse:
        mode->remap = true;
        mode->palette = p;
        return;
      case kReverse: ReverseColour(p); break;
      case kMono: ReverseMono(p); break;
      case kNormal: p = NormalPalette(); break;
      case kHelp: PaletteHelp(); break;
      case kNoAnswer: break;
      default:
        // 0 to 16 selects an entry, the border included; 17 and above beeps.
        if (answer >= 0 && answer < kPaletteEntries) {
          NewEntryValue(p, int(answer));
        } else if (answer >= kPaletteEntries) {
          ConsoleBeep();
        }
    }
  }
}

std::string Upper(std::string text) {
  // The cast matters: toupper is undefined for negative values other than EOF, which characters
  // above 127 give where char is signed.
  for (char& c : text) c = char(std::toupper(uint8_t(c)));
  return text;
}

// DOS names ignore case: the template is refused in any case.
bool IsTemplateName(const std::string& name) {
  // Only the part after the last backslash or colon counts, so A:vidsetup.drv is refused as well
  // as the bare name.
  const size_t cut = name.find_last_of("\\:");
  return Upper(cut == std::string::npos ? name : name.substr(cut + 1)) == kTemplateName;
}

// Asks until the name is neither empty, cancelled nor the template's. WriteDriver replaces the
// file of that name, and the next run needs the template again. The 12 matches a full DOS name:
// eight characters, a dot and three.
std::string AskOutputName() {
  for (;;) {
    const std::string name = ReadTextField(2, 0, "Please enter Filename for updated driver: ", 12, "DISPLAYX.DRV");
    BlankLine(3);
    if (IsTemplateName(name)) {
      WriteAt(3, 0, " Please Do not use VIDSETUP.DRV as the filename.");
      continue;
    }
    if (!name.empty() && name[0] != kCancelledText) return name;
  }
}

// The driver goes to a temporary file beside the named one, which takes the
// name only when it is complete: a failed write leaves an earlier file of
// that name as it was.
void WriteDriver(const std::string& name, const std::vector<uint8_t>& image) {
  // The temporary file keeps the drive and directory, since a DOS rename cannot move a file to
  // another drive: A:NEW.DRV gives A:VIDSETUP.$$$.
  const size_t cut = name.find_last_of("\\:");
  const std::string temp = (cut == std::string::npos ? std::string() : name.substr(0, cut + 1)) + "VIDSETUP.$$$";
  uint8_t status = 0;
  const FarPtr block = lib::AllocateDOSMemory(uint32_t(image.size()), status);
  CheckDos(status);
  pc::CopyToReal(block, image.data(), image.size());
  FileRecord f;
  lib::CreateFile(f, temp);
  CheckDos(f.result);
  lib::WriteFile(f, block, uint16_t(image.size()));
  // Saved before CloseFile sets f.result again. The result of the close is used only if the write
  // succeeded, so the first failure is the one reported.
  uint8_t failure = f.result;
  lib::CloseFile(f);
  if (!failure) failure = f.result;
  FileRecord old;
  if (failure) {
    lib::DeleteFile(temp, old);
    DosFailure(failure);
  }
  // The file already bears its final name here, and the delete below would remove the driver just
  // written.
  if (Upper(name) == Upper(temp)) {  // the driver was asked for under the temporary name itself
    lib::FreeDOSMemory(block, status);
    return;
  }
  // DOS does not rename onto an existing name, so the earlier file goes first. The result in old
  // is not examined, as there may be no such file.
  lib::DeleteFile(name, old);
  lib::RenameFile(temp, name, failure);
  if (failure) {
    lib::DeleteFile(temp, old);
    DosFailure(failure);
  }
  lib::FreeDOSMemory(block, status);
}

}  // namespace

// The order matters: the template is checked before the menu appears, and the palette editor reads
// the image before PatchTemplate gets it. Patching is done in memory, so a template that cannot be
// patched ends the run before an output name is asked for.
void RunVidsetup() {
  StartScreen();
  std::vector<uint8_t> image = ReadTemplate();
  ModeParameters mode;
  if (ChooseFromTable(&mode)) SpecialEntry(&mode);
  PaletteEditor(&mode, image);

  display::TemplatePatch patch;
  patch.columns = mode.columns;
  patch.rows = mode.rows;
  patch.modeAX = mode.modeAX;
  patch.modeBX = mode.modeBX;
  patch.name = mode.name;
  patch.remap = mode.remap;
  // Copies all 17 entries, so patch.palette needs room for the border too. Without remapping they
  // are the normal colours.
  std::copy(mode.palette.begin(), mode.palette.end(), patch.palette);
  std::string error;
  if (!display::PatchTemplate(image, patch, &error)) DosFailure(kExitBadTemplate);

  ClearScreen();
  Line("Vidsetup - Ready to create updated Display Driver for:");
  Line("   " + mode.name);
  const std::string name = AskOutputName();
  lib::WriteConsoleString(std::string(kNl) + "Writing Updated Driver to disk." + kNl);
  WriteDriver(name, image);
  lib::ExitProgram(0);
}

}  // namespace hub::vidsetup
