/*
 * Keeps keyboard macros as text in one buffer, packed end to end as "{NAME}=text{}", and plays
 * them back key by key. A table maps each named key to the offset of its definition, and a stack
 * of positions lets macros run inside macros. Definitions arrive from a macro file or from a
 * capture of live keys; both append at the end of the used part. SetMacroBuffer has to come first,
 * as appending fails while the buffer size is 0.
 */
#include "ui/macros.h"

#include <string>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "ui/input_handlers.h"
#include "ui/keyboard.h"

namespace hub::ui {
namespace {

constexpr uint16_t kFileBlock = 128;
constexpr char kCtrlZ = 0x1A;

struct ModuleState {
  int initCount = 0;
  FarPtr buffer{0, 0xFFFF};
  uint16_t size = 0;
  uint16_t used = 0;
  bool full = false;
  uint16_t table[kKeyNameEntries] = {};  // by key code - 256
  uint16_t depth = 0;
  uint16_t position[kMacroStackDepth + 1] = {};  // 1-based levels
  bool capturing = false;
  uint16_t captureStart = 0;
  KeyCode captureKey = 0;
};
ModuleState gState;

uint8_t At(uint16_t offset) { return pc::Peek8(gState.buffer + offset); }

bool EndsLevel(uint16_t offset) {
  return uint32_t(offset) + 1 < gState.used && At(offset) == '{' && At(uint16_t(offset + 1)) == '}';
}

// Appends bytes; a buffer without room for them sets the full flag and takes nothing.
bool Append(std::string_view bytes) {
  // Once the flag is set, later and shorter pieces are refused too; otherwise a capture could lose
  // a key in the middle and go on.
  if (gState.full || uint32_t(gState.used) + bytes.size() > gState.size) {
    gState.full = true;
    return false;
  }
  pc::CopyToReal(gState.buffer + gState.used, bytes.data(), bytes.size());
  gState.used = uint16_t(gState.used + bytes.size());
  return true;
}

// The length of the definition at offset, through the "{}" that ends it.
uint16_t DefinitionLength(uint16_t offset) {
  uint16_t i = offset;
  while (uint32_t(i) < gState.used && At(i) != '=') ++i;
  while (uint32_t(i) + 1 < gState.used && !EndsLevel(i)) ++i;
  // For "{F1}=ab{}" at offset 0 the scans stop at 4 and at 7, and 7 + 2 gives the length 9. An
  // unterminated text ends at the used size.
  return uint16_t(std::min<uint32_t>(uint32_t(i) + 2, gState.used) - offset);
}

// Removes the key's definition: the later ones move down, and every offset
// and playback position behind it moves with them.
void RemoveDefinition(KeyCode key) {
  // The key must be a named one, as it indexes the table unchecked; both callers test IsMacroKey
  // first.
  const uint16_t offset = gState.table[key - 256];
  if (offset == kNoDefinition) return;
  const uint16_t length = DefinitionLength(offset);
  const uint16_t behind = uint16_t(offset + length);
  // Copying from the front upwards lets the source overlap the target, which lies below it.
  for (uint16_t i = behind; i < gState.used; ++i) pc::Poke8(gState.buffer + uint16_t(i - length), At(i));
  gState.used = uint16_t(gState.used - length);
  gState.table[key - 256] = kNoDefinition;
  for (uint16_t& t : gState.table)
    if (t != kNoDefinition && t >= behind) t = uint16_t(t - length);
  for (uint16_t level = 1; level <= gState.depth; ++level) {
    uint16_t& p = gState.position[level];
    if (p >= behind) p = uint16_t(p - length);
  }
}

// "{" name "}" and what follows, built by appending (GCC 12 misreads the
// chained operator+ at -O3).
std::string Braced(std::string_view name, std::string_view after = "") {
  std::string s;
  s.reserve(name.size() + after.size() + 2);
  s.push_back('{');
  s.append(name);
  s.push_back('}');
  s.append(after);
  return s;
}

std::string NameOf(KeyCode key) {
  const uint16_t entry = EntryOfKeyCode(key);
  return entry ? std::string(KeyNameOfIndex(entry)) : std::string("?");
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// The macro file through a 128-byte block buffer, seven bits per byte;
// Ctrl-Z or the end of the file ends it.
class MacroFileReader {
 public:
  explicit MacroFileReader(lib::FileRecord& file) : file_(file), block_(kFileBlock) {}
  bool Next(char& c) {
    if (ended_) return false;
    if (pos_ == fill_) {
      fill_ = lib::ReadFile(file_, block_.ptr(), kFileBlock);
      pos_ = 0;
      // A read error that brings no bytes looks like the end of the file to the callers of Next,
      // so it is kept apart for ReadMacroFile to report.
      if (file_.result != 0) failed_ = true;
      if (fill_ == 0) {
        ended_ = true;
        return false;
      }
    }
    c = char(block_.host()[pos_++] & 0x7F);
    if (c == kCtrlZ) {
      ended_ = true;
      return false;
    }
    return true;
  }
  bool failed() const { return failed_; }

 private:
  lib::FileRecord& file_;
  pc::Scratch block_;
  uint16_t fill_ = 0, pos_ = 0;
  bool ended_ = false, failed_ = false;
};

// Reads up to and including the "{}" that ends a text, control characters
// left out; false at the end of the file.
bool ReadText(MacroFileReader& in, std::string& text) {
  char c;
  while (in.Next(c)) {
    // Dropping line ends lets a definition in the file run over several lines.
    if (uint8_t(c) < 32) continue;
    text.push_back(c);
    if (text.size() >= 2 && text[text.size() - 2] == '{' && c == '}') return true;
  }
  return false;
}

}  // namespace

uint16_t MacroBufferSize = 0;

void InitMacros() {
  if (gState.initCount++ > 0) return;
  InitKeyNames();
  InitKeyboard();
  gState.buffer = lib::kNilPtr;
  gState.size = 0;
  gState.used = 0;
  gState.full = false;
  // Offset 0 is a valid place, that of the first definition, so unused entries need a marker of
  // their own.
  for (uint16_t& t : gState.table) t = kNoDefinition;
  gState.depth = 0;
  gState.capturing = false;
}

void SetMacroBuffer(FarPtr buffer) {
  gState.buffer = buffer;
  gState.size = lib::IsNil(buffer) ? 0 : MacroBufferSize;
  for (uint16_t i = 0; i < gState.size; ++i) pc::Poke8(buffer + i, 0);
  gState.used = 0;
  gState.full = false;
  for (uint16_t& t : gState.table) t = kNoDefinition;
  gState.depth = 0;
  gState.capturing = false;
}

void ResetMacroState() {
  if (gState.capturing) {
    gState.used = gState.captureStart;
    gState.capturing = false;
  }
  gState.depth = 0;
}

uint16_t MacroDefinitionOffset(KeyCode key) {
  return key >= 256 && key < 256 + kKeyNameEntries ? gState.table[key - 256] : kNoDefinition;
}
uint16_t MacroBufferUsed() { return gState.used; }
bool MacroBufferFull() { return gState.full; }
bool MacroPlaying() { return gState.depth > 0; }
uint16_t MacroDepth() { return gState.depth; }

KeyCode NextMacroKey() {
  if (gState.depth == 0 || InputFlags.playbackPaused) return kNoKey;
  CheckControlBreak();
  if (PrintScreenRequested()) lib::ApplProcVars.PrintScreen();
  // The Print Screen hook may have reset the input state, and with a depth of 0 there is no
  // position to read.
  if (gState.depth == 0) return kNoKey;
  uint16_t& p = gState.position[gState.depth];
  KeyCode key = At(p);
  if (key == '{' && uint32_t(p) + 2 < gState.used && At(uint16_t(p + 2)) == '}') {
    switch (Upper(char(At(uint16_t(p + 1))))) {
      case 'U': key = kKeyUp; break;
      case 'D': key = kKeyDown; break;
      case 'L': key = kKeyLeft; break;
      case 'R': key = kKeyRight; break;
      default: break;
    }
  }
  // A key that differs from its byte came from a three-byte arrow form such as "{U}". Other braces
  // are passed on as "{", and GetKey then reads the name.
  p = uint16_t(p + (key == At(p) ? 1 : 3));
  // The level is released with its last key, before that key is acted on, so a macro ending in
  // another macro's name does not deepen the stack.
  if (EndsLevel(p) || uint32_t(p) >= gState.used) --gState.depth;
  return key;
}

bool StartMacro(KeyCode key) {
  const uint16_t offset = MacroDefinitionOffset(key);
  if (offset == kNoDefinition) return true;
  // False is kept for a full stack; a key without a definition or with an empty text counts as
  // started.
  if (gState.depth >= kMacroStackDepth) return false;
  uint16_t p = offset;
  while (uint32_t(p) < gState.used && At(p) != '=') ++p;
  ++p;
  while (uint32_t(p) < gState.used && At(p) < 32) ++p;
  if (EndsLevel(p) || uint32_t(p) >= gState.used) return true;  // an empty text ends at once
  gState.position[++gState.depth] = p;
  return true;
}

void StartMacroCapture(KeyCode key) {
  if (!IsMacroKey(key)) return;
  RemoveDefinition(key);
  gState.full = false;
  // Taken after the removal, which may have shortened the used part.
  gState.captureStart = gState.used;
  gState.captureKey = key;
  gState.capturing = true;
  // The table entry waits for EndMacroCapture, so the key cannot play its own half-finished text.
  Append(Braced(NameOf(key), "="));
}

bool MacroCapturing() { return gState.capturing; }

void RecordCapturedKey(KeyCode key) {
  if (!gState.capturing || key == kNoKey) return;
  if (key >= 32 && key <= 126) {
    Append(std::string(1, char(key)));
  } else {
    // Anything outside printable ASCII is written by name in braces, such as "{F1}", the form
    // playback reads back.
    Append(Braced(NameOf(key)));
  }
}

bool EndMacroCapture() {
  if (!gState.capturing) return false;
  gState.capturing = false;
  Append("{}");
  // One test covers the whole capture, since Append keeps the flag set after a first refusal.
  if (gState.full) {
    gState.used = gState.captureStart;
    return false;
  }
  gState.table[gState.captureKey - 256] = gState.captureStart;
  return true;
}

bool ReadMacroFile(std::string_view name) {
  lib::FileRecord file;
  lib::OpenFile(file, name, 0);
  if (file.result != 0) {
    ShowMacroError("ERROR: <Macro> Unable to Read MACROS");
    return false;
  }
  bool ok = true;
  MacroFileReader in(file);
  char c;
  for (;;) {
    // The next definition begins at a "{".
    bool found = false;
    while (in.Next(c))
      if (c == '{') {
        found = true;
        break;
      }
    if (!found) break;
    std::string keyName;
    bool closed = false;
    while (in.Next(c)) {
      if (c == '}') {
        closed = true;
        break;
      }
      if (keyName.size() < kMacroNameKeep) keyName.push_back(Upper(c));
    }
    if (!closed || !in.Next(c)) {
      ShowMacroError("ERROR: <Read File> Unexpected EOF");
      ok = false;
      break;
    }
    if (c != '=') {
      ShowMacroError("ERROR: <Macro> Expected to find \"=\"");
      ok = false;
      continue;
    }
    KeyNameRecord record{0, keyName};
    const bool known = FindKeyName(record);
    const KeyCode key = KeyCodeOfEntry(record.entry);
    std::string text;
    if (!known || !IsMacroKey(key)) {
      ShowMacroError(known ? "ERROR: <Macro> Definition Error " + Braced(keyName)
                           : std::string("ERROR: <Macro> Macro Name Undefined"));
      ok = false;
      // The text of a refused definition is read to its end, so that braces inside it are not
      // mistaken for the next definition.
      if (!ReadText(in, text)) {
        ShowMacroError("ERROR: <Read File> Unexpected EOF");
        break;
      }
      continue;
    }
    // The older definition goes first, so a key defined twice gets the later text, or none if that
    // one fails. The start offset is taken after this, when the bytes behind have moved down.
    RemoveDefinition(key);
    const bool complete = ReadText(in, text);
    const uint16_t start = gState.used;
    gState.full = false;
    if (!Append(Braced(keyName, "=") + text)) {
      ShowMacroError("ERROR: <Macro> Buffer is full...");
      ok = false;
    } else if (complete) {
      gState.table[key - 256] = start;
    } else {
      // A text cut short by the end of the file is taken out of the buffer again.
      gState.used = start;
    }
    if (!complete) {
      ShowMacroError("ERROR: <Read File> Unexpected EOF");
      ok = false;
      break;
    }
  }
  if (in.failed()) {
    ShowMacroError("ERROR: <Macro> Unable to Read MACROS");
    ok = false;
  }
  // The loop ends by break in each case, so the file is closed after errors too.
  lib::CloseFile(file);
  return ok;
}

}  // namespace hub::ui
