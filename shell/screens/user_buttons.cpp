/*
 * Reads the texts of a user button out of the loaded data-file image, lets a dialog change them
 * and writes them back over the same bytes. The image never grows: each write is held to an area
 * measured from the bytes already there, with the text cut to fit. An edit reads the button, turns
 * "?" into the design name, runs the dialog and, on OK only, puts the "?" back and writes.
 * Clearing skips the dialog and overwrites just the label and the command. The design name must be
 * set before an edit, since both conversions look it up afresh.
 */
#include "shell/screens/user_buttons.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "ui/scratch_text.h"
#include "shell/screens/hub_config.h"
#include "ui/button.h"
#include "ui/driver_slots.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

using lib::ButtonRecordAt;
using lib::TokenByte;

constexpr uint8_t kHelpByte = TokenByte(lib::kTokHelp);
constexpr uint8_t kEndByte = TokenByte(lib::kTokSemicolon);
constexpr uint8_t kRunByte = TokenByte(lib::kTokRun);
constexpr uint8_t kOnOffByte = TokenByte(lib::kTokOnOff);
constexpr size_t kLabelLine = 10;
constexpr size_t kLabelWriteMax = 22;  // 10 + "/" + 10 + NUL
constexpr size_t kHelpWriteMax = lib::kHelpNameMax;
// Command and parameters are limited separately, so with the blank between them the dialog hands
// back at most 61 + 1 + 61 = 123 characters.
constexpr size_t kCommandField = 61;
constexpr size_t kDesignNameShown = 8;

// The design name as the dialog shows it.
std::string ShownDesignName() {
  // Expanding and collapsing both take the name from here, so they agree on the cut form:
  // "LONGDESIGN" is shown as "LONGDESI", and that is also what is searched for on the way back.
  std::string name = DesignName();
  if (name.size() > kDesignNameShown) name.resize(kDesignNameShown);
  return name;
}

// Bytes of an in-place text area at p: its text and the NULs after it, inside
// the image.
size_t AreaSize(const HubDataImage& image, FarPtr p) {
  // The first loop passes the text, the second the NULs behind it, and the next non-zero byte ends
  // the area. "Old" with 21 NULs gives 24; an empty text still counts its NULs, so it can be
  // filled again.
  const size_t room = image.BytesFrom(p);
  size_t n = 0;
  while (n < room && pc::Peek8(p + uint16_t(n)) != 0) ++n;
  while (n < room && pc::Peek8(p + uint16_t(n)) == 0) ++n;
  return n;
}

// Stops at the end of the image as well as at a NUL, so a text without its NUL cannot lead the
// read outside.
std::string TextIn(const HubDataImage& image, FarPtr p) {
  std::string text;
  const size_t room = image.BytesFrom(p);
  for (size_t i = 0; i < room; ++i) {
    const uint8_t c = pc::Peek8(p + uint16_t(i));
    if (!c) break;
    text += char(c);
  }
  return text;
}

// Writes text and a NUL into an area of size bytes (at most limit bytes in
// all); the text is cut to fit.
void WriteArea(FarPtr p, size_t size, size_t limit, std::string text) {
  // One byte of the room is for the NUL: a 24-byte label area with the limit of 22 keeps 21
  // characters. An empty room must return first, because room - 1 would wrap to a huge unsigned
  // number.
  const size_t room = std::min(size, limit);
  if (room == 0) return;
  if (text.size() > room - 1) text.resize(room - 1);
  pc::CopyToReal(p, text.data(), text.size());
  pc::Poke8(p + uint16_t(text.size()), 0);
}

// A RUN command area written in place: the text, then NUL to the end of the
// area. The executor steps over the NULs after a command to the next token,
// so a rest of a longer old command must not stay behind.
void WriteCommandArea(FarPtr area, size_t room, std::string text) {
  // The room must be at least 1 or the subtraction wraps; CommandArea gives NIL instead of an
  // empty area, and callers test for that.
  if (text.size() > room - 1) text.resize(room - 1);
  pc::CopyToReal(area, text.data(), text.size());
  for (size_t i = text.size(); i < room; ++i) pc::Poke8(area + uint16_t(i), 0);
}

// The byte just after the first HELP byte of the extra actions; NIL when none.
FarPtr FirstHelpName(const HubDataImage& image, FarPtr button) {
  // Each node is checked to lie inside the image before its fields are read. Within a node only
  // the bytes before the first end byte are searched; without a HELP byte there, the search goes
  // on with the next node.
  for (FarPtr node = ButtonRecordAt(button).extraActions; !lib::IsNil(node) && image.Holds(node, 8);
       node = lib::TextListNodeAt(node).next) {
    const FarPtr code = lib::TextListNodeAt(node).text;
    const size_t room = image.BytesFrom(code);
    for (size_t i = 0; i < room; ++i) {
      const uint8_t b = pc::Peek8(code + uint16_t(i));
      if (b == kEndByte) break;
      if (b == kHelpByte) return code + uint16_t(i + 1);
    }
  }
  return lib::kNilPtr;
}

// The first byte of the main RUN statement's command area; NIL when the main
// action is not a RUN.
FarPtr CommandArea(const HubDataImage& image, FarPtr button, size_t* room) {
  // Only the first node of the main action is looked at, and it needs at least four bytes: RUN,
  // the two mode bytes and one byte of command.
  const FarPtr code = NthNodeText(image, ButtonRecordAt(button).mainAction, 1);
  if (lib::IsNil(code) || image.BytesFrom(code) < 4 || pc::Peek8(code) != kRunByte) return lib::kNilPtr;
  // The ON/OFF option is optional and takes two bytes, its token and its value. Without it the
  // command starts at offset 1 + 2 = 3, with it at 1 + 2 + 2 = 5.
  uint16_t at = 1;
  if (pc::Peek8(code + at) == kOnOffByte) at = uint16_t(at + 2);
  at = uint16_t(at + 2);  // the invocation and screen-mode bytes
  const FarPtr area = code + at;
  *room = std::min<size_t>(image.BytesFrom(area), lib::kRunCommandAreaSize);
  return *room ? area : lib::kNilPtr;
}

// A 256-bit character set for an entry field.
void AllowRange(uint8_t* set, int from, int to) {
  // Character c is bit c & 7 of byte c / 8, so 'A' (65) is bit 1 of byte 8; a set takes 32 bytes,
  // which the caller must have zeroed.
  for (int c = from; c <= to; ++c) set[c / 8] |= uint8_t(1 << (c & 7));
}
// The casts to uint8_t keep a character above 127 from becoming a negative index where char is
// signed.
void AllowChars(uint8_t* set, const char* chars) {
  for (const char* c = chars; *c; ++c) set[uint8_t(*c) / 8] |= uint8_t(1 << (uint8_t(*c) & 7));
}

// Also handed to OpenDialogScope as the dialog's drawing routine. Without erase only the double
// frame is drawn and the inside is left alone.
void DrawEditFrame(bool erase) {
  if (erase) ui::slots::ClearRectangle(10, 95, 624, 249);
  ui::slots::SetColor(ui::BoxFrameColour);
  ui::DrawFrame(10, 95, 620, 245);
  ui::DrawFrame(11, 96, 619, 244);
}

// A counted text buffer of a field.
struct FieldBuffer {
  // Byte 0 holds the length and the text follows without a NUL, so 256 bytes take at most 255
  // characters; a width given to Set must not be larger.
  pc::Scratch area{256};
  void Set(const std::string& text, size_t width) {
    const size_t n = std::min(text.size(), width);
    area.host()[0] = uint8_t(n);
    std::memcpy(area.host() + 1, text.data(), n);
  }
  std::string Get() const { return std::string(reinterpret_cast<const char*>(area.host() + 1), area.host()[0]); }
};

}  // namespace

// The cut comes after all replacements and can fall inside the name: 59 characters and "?" with
// the name AMP and a limit of 61 end in "AM". With an empty name the "?" just disappears, and the
// result is still true.
bool ExpandDesignName(std::string& text, size_t maxLength) {
  const std::string name = ShownDesignName();
  std::string out;
  bool found = false;
  for (char c : text) {
    if (c == '?') {
      out += name;
      found = true;
    } else {
      out += c;
    }
  }
  if (out.size() > maxLength) out.resize(maxLength);
  text = out;
  return found;
}

// An empty name has to be turned away first, because find would match it at position 0 and a "?"
// would be put before the text.
bool CollapseDesignName(std::string& text) {
  const std::string name = ShownDesignName();
  if (name.empty()) return false;
  const size_t at = text.find(name);
  if (at == std::string::npos) return false;
  std::string out = text.substr(0, at);
  out += '?';
  out += text.substr(at + name.size());
  text = out;
  return true;
}

// The label is split at its first slash, so "Make/All/Now" gives "Make" and "All/Now". Parts the
// button lacks stay empty, and hasHelp tells a missing HELP statement from an empty name.
UserButtonTexts ReadUserButton(const HubDataImage& image, FarPtr button) {
  UserButtonTexts t;
  const std::string label = TextIn(image, ButtonRecordAt(button).label);
  const size_t slash = label.find('/');
  t.top = label.substr(0, slash);
  if (slash != std::string::npos) t.bottom = label.substr(slash + 1);
  const FarPtr help = FirstHelpName(image, button);
  t.hasHelp = !lib::IsNil(help);
  if (t.hasHelp) t.help = TextIn(image, help);
  size_t room = 0;
  const FarPtr area = CommandArea(image, button, &room);
  if (!lib::IsNil(area)) {
    std::string text = TextIn(image, area);
    // A command that fills its area has no NUL of its own, and TextIn would run on into the bytes
    // behind it.
    if (text.size() > room) text.resize(room);
    const size_t blank = text.find(' ');
    t.command = text.substr(0, blank);
    if (blank != std::string::npos) {
      // The whole run of blanks after the command is skipped; writing puts a single blank back. A
      // command followed by blanks alone has empty parameters.
      const size_t start = text.find_first_not_of(' ', blank);
      if (start != std::string::npos) t.parameters = text.substr(start);
    }
  }
  return t;
}

// A button without a HELP statement is left as it is, since there are no bytes to put a name in.
void SetUserButtonHelpName(const HubDataImage& image, FarPtr button, const std::string& name) {
  const FarPtr help = FirstHelpName(image, button);
  if (lib::IsNil(help)) return;
  // The area: the bytes up to the next token, the old name and its NULs.
  const size_t room = image.BytesFrom(help);
  size_t area = 0;
  while (area < room && pc::Peek8(help + uint16_t(area)) < lib::kTokenBase) ++area;
  std::string text = name;
  // The area's last byte stays free for a NUL: an area of 4 takes "LON" of "LONGNAME.HLP". An area
  // of 0 is handled apart so that area - 1 does not wrap.
  const size_t keep = std::min(area == 0 ? size_t(0) : area - 1, kHelpWriteMax);
  if (text.size() > keep) text.resize(keep);
  pc::CopyToReal(help, text.data(), text.size());
  // Clears what a longer old name leaves behind and stops at the first NUL, where that name ended.
  // "X.H" over "VERYLONG.HLP" clears the nine bytes after the new name.
  for (size_t i = text.size(); i < area; ++i) {
    const uint8_t b = pc::Peek8(help + uint16_t(i));
    if (b == 0) break;
    pc::Poke8(help + uint16_t(i), 0);
  }
}

// The label and the help name are written before the RUN check, so a button whose main action is
// not a RUN still gets those. The blank is written even with empty parameters: "M" is stored as "M
// ", which reads back as the same two texts.
void WriteUserButton(const HubDataImage& image, FarPtr button, const UserButtonTexts& t) {
  const FarPtr label = ButtonRecordAt(button).label;
  std::string text = t.top;
  if (!t.bottom.empty()) {
    text += '/';
    text += t.bottom;
  }
  WriteArea(label, AreaSize(image, label), kLabelWriteMax, text);
  if (t.hasHelp) SetUserButtonHelpName(image, button, t.help);
  size_t room = 0;
  const FarPtr area = CommandArea(image, button, &room);
  if (lib::IsNil(area)) return;
  std::string command = t.command;
  command += ' ';
  command += t.parameters;
  WriteCommandArea(area, room, command);
}

// Works on copies of the texts; the image is untouched until OK, so Cancel has nothing to undo.
uint8_t EditUserButton(const HubDataImage& image, FarPtr button) {
  UserButtonTexts t = ReadUserButton(image, button);
  ExpandDesignName(t.command, kCommandField);
  ExpandDesignName(t.parameters, kCommandField);

  pc::Scratch sets(4 * 32);
  std::memset(sets.host(), 0, 4 * 32);
  uint8_t* printable = sets.host();
  uint8_t* fileName = sets.host() + 32;
  uint8_t* command = sets.host() + 64;
  AllowRange(printable, ' ', '~');
  AllowRange(fileName, 'A', 'Z');
  AllowRange(fileName, 'a', 'z');
  AllowRange(fileName, '0', '9');
  AllowChars(fileName, "!#$%'-.@_`{}~");
  // The command field takes the file-name characters and those for paths and the "?" mark. A blank
  // is not among them, because ReadUserButton takes the first blank as the end of the command.
  std::memcpy(command, fileName, 32);
  AllowChars(command, ":\\?");
  const FarPtr printableSet = sets.ptr(), fileNameSet = sets.ptr() + 32, commandSet = sets.ptr() + 64;

  // The fields get the addresses of these buffers, and the captions and character sets are passed
  // the same way, so all of them must outlive the dialog.
  FieldBuffer top, bottom, help, commandText, parameters;
  top.Set(t.top, kLabelLine);
  bottom.Set(t.bottom, kLabelLine);
  help.Set(t.help, kHelpWriteMax);
  commandText.Set(t.command, kCommandField);
  parameters.Set(t.parameters, kCommandField);

  const ui::ScratchText okLabel("OK"), cancelLabel("Cancel");
  const ui::ScratchText topCaption("Button Name (top line)   "), bottomCaption("Button Name (bottom line)");
  const ui::ScratchText helpCaption("Help File Name"), commandCaption("Command   "), parametersCaption("Parameters");

  ui::OpenDialogScope(DrawEditFrame);
  const FarPtr ok = ui::CreateButton(406, 207, okLabel.ptr());
  const FarPtr cancel = ui::CreateButton(513, 207, cancelLabel.ptr());
  const FarPtr fields[] = {
      ui::CreateEntryFieldMixedCase(24, 110, topCaption.ptr(), top.area.ptr(), printableSet, kLabelLine, lib::kNilPtr,
                                    0),
      ui::CreateEntryFieldMixedCase(24, 128, bottomCaption.ptr(), bottom.area.ptr(), printableSet, kLabelLine,
                                    lib::kNilPtr, 0),
      ui::CreateEntryField(24, 146, helpCaption.ptr(), help.area.ptr(), fileNameSet, kHelpWriteMax, lib::kNilPtr, 0),
      ui::CreateEntryField(24, 164, commandCaption.ptr(), commandText.area.ptr(), commandSet, kCommandField,
                           lib::kNilPtr, 0),
      ui::CreateEntryFieldMixedCase(24, 182, parametersCaption.ptr(), parameters.area.ptr(), printableSet,
                                    kCommandField, lib::kNilPtr, 0),
  };
  // Index 2 is the help field. Without a HELP statement a name typed there would have no place in
  // the image.
  if (!t.hasHelp) ui::SetUIObjectEnabled(fields[2], false);
  ui::PointerOff();
  DrawEditFrame(true);
  for (FarPtr f : fields) ui::DrawUIObject(f);
  ui::DrawUIObject(ok);
  ui::DrawUIObject(cancel);
  ui::FocusFirstObject();
  ui::PointerOn();
  FarPtr chosen = lib::kNilPtr;
  while (chosen != ok && chosen != cancel) chosen = ui::DialogKeyLoop();
  ui::CloseDialogScope();
  if (chosen == cancel) return 0;

  t.top = top.Get();
  t.bottom = bottom.Get();
  t.help = help.Get();
  t.command = commandText.Get();
  t.parameters = parameters.Get();
  // Collapsing works on the text, not on where a "?" stood, so a design name typed by hand is also
  // stored as "?".
  CollapseDesignName(t.command);
  CollapseDesignName(t.parameters);
  WriteUserButton(image, button, t);
  return kResultUserButtonChanged;
}

// Counts the buttons before this one in the category's list: two before it make "User 3". The help
// name is left as it was.
uint8_t ClearUserButton(const HubDataImage& image, FarPtr category, FarPtr button) {
  unsigned number = 1;
  for (FarPtr b = lib::CategoryRecordAt(category).firstButton; !lib::IsNil(b) && b != button;
       b = ButtonRecordAt(b).next) {
    ++number;
  }
  const FarPtr label = ButtonRecordAt(button).label;
  std::string text = "User ";
  text += std::to_string(number);
  WriteArea(label, AreaSize(image, label), kLabelWriteMax, text);
  size_t room = 0;
  const FarPtr area = CommandArea(image, button, &room);
  // An empty text turns the whole command area into NULs.
  if (!lib::IsNil(area)) WriteCommandArea(area, room, "");
  return kResultUserButtonChanged;
}

}  // namespace hub::shell
