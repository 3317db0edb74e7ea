/*
 * Translates between key codes, table entries and key names, and turns DOS characters and scan
 * codes into key codes. The entry number links them all: kNames gives an entry its name, and
 * KeyCodeOfEntry and EntryOfKeyCode convert between entry and code. The scan table is worked out
 * at compile time, but the hash chains are built by InitKeyNames, which must run before
 * FindKeyName can find anything. An entry's place in kNames decides its code, so inserting or
 * moving a name changes the codes of the keys behind it.
 */
#include "ui/key_names.h"

#include <array>
#include <utility>

namespace hub::ui {
namespace {

// Entry k: 1-31 the control characters, 32-174 the codes 288-430.
constexpr std::array<std::string_view, kKeyNameEntries> kNames = {
    "",
    // 1-31
    "^A", "^B", "^C", "^D", "^E", "^F", "^G", "RUBOUT", "^I", "^J", "^K", "^L", "ENTER", "^N", "^O", "^P", "^Q",
    "^R", "^S", "^T", "^U", "^V", "^W", "^X", "^Y", "^Z", "ESC", "^\\", "^]", "^^", "^_",
    // 288-299
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    // 300-311
    "^F1", "^F2", "^F3", "^F4", "^F5", "^F6", "^F7", "^F8", "^F9", "^F10", "^F11", "^F12",
    // 312-323
    "SHIFT-F1", "SHIFT-F2", "SHIFT-F3", "SHIFT-F4", "SHIFT-F5", "SHIFT-F6", "SHIFT-F7", "SHIFT-F8", "SHIFT-F9",
    "SHIFT-F10", "SHIFT-F11", "SHIFT-F12",
    // 324-335
    "\\F1", "\\F2", "\\F3", "\\F4", "\\F5", "\\F6", "\\F7", "\\F8", "\\F9", "\\F10", "\\F11", "\\F12",
    // 336-345
    "\\0", "\\1", "\\2", "\\3", "\\4", "\\5", "\\6", "\\7", "\\8", "\\9",
    // 346-371
    "\\A", "\\B", "\\C", "\\D", "\\E", "\\F", "\\G", "\\H", "\\I", "\\J", "\\K", "\\L", "\\M", "\\N", "\\O", "\\P",
    "\\Q", "\\R", "\\S", "\\T", "\\U", "\\V", "\\W", "\\X", "\\Y", "\\Z",
    // 372-382
    "\\\\", "\\/", "\\[", "\\]", "\\,", "\\.", "\\;", "\\'", "\\`", "\\-", "\\=",
    // 383-400
    "\\HOME", "\\UP", "\\PGUP", "\\LEFT", "\\RIGHT", "\\END", "\\DOWN", "\\PGDN", "\\INS", "\\DEL", "\\TAB",
    "\\ESC", "\\BACKSPACE", "\\ENTER", "\\KEYPAD*", "\\KEYPAD/", "\\KEYPAD+", "\\KEYPAD-",
    // 401-415
    "^PGDN", "^PGUP", "^CENTER", "^LEFT", "^RIGHT", "^UP", "^DOWN", "^INS", "^DEL", "^TAB", "^PRTSC", "^KEYPAD*",
    "^KEYPAD/", "^KEYPAD+", "^KEYPAD-",
    // 416-426
    "BACKTAB", "INS", "MMB", "PGDN", "PGUP", "CENTER", "MACROEND", "MACROBREAK", "HOME", "END", "DEL",
    // 427-430
    "D", "L", "R", "U",
};

// Scan codes of extended keys and the names they give; every other scan
// code gives 256.
constexpr std::pair<uint8_t, std::string_view> kScanNames[] = {
    {0x01, "\\ESC"}, {0x0E, "\\BACKSPACE"}, {0x0F, "BACKTAB"},
    {0x10, "\\Q"}, {0x11, "\\W"}, {0x12, "\\E"}, {0x13, "\\R"}, {0x14, "\\T"}, {0x15, "\\Y"}, {0x16, "\\U"},
    {0x17, "\\I"}, {0x18, "\\O"}, {0x19, "\\P"}, {0x1A, "\\["}, {0x1B, "\\]"}, {0x1C, "\\ENTER"},
    {0x1E, "\\A"}, {0x1F, "\\S"}, {0x20, "\\D"}, {0x21, "\\F"}, {0x22, "\\G"}, {0x23, "\\H"}, {0x24, "\\J"},
    {0x25, "\\K"}, {0x26, "\\L"}, {0x27, "\\;"}, {0x28, "\\'"}, {0x29, "\\`"}, {0x2B, "\\\\"},
    {0x2C, "\\Z"}, {0x2D, "\\X"}, {0x2E, "\\C"}, {0x2F, "\\V"}, {0x30, "\\B"}, {0x31, "\\N"}, {0x32, "\\M"},
    {0x33, "\\,"}, {0x34, "\\."}, {0x35, "\\/"}, {0x37, "\\KEYPAD*"},
    {0x3B, "F1"}, {0x3C, "F2"}, {0x3D, "F3"}, {0x3E, "F4"}, {0x3F, "F5"}, {0x40, "F6"}, {0x41, "F7"},
    {0x42, "F8"}, {0x43, "F9"}, {0x44, "F10"},
    {0x47, "HOME"}, {0x48, "U"}, {0x49, "PGUP"}, {0x4A, "\\KEYPAD/"}, {0x4B, "L"}, {0x4C, "CENTER"},
    {0x4D, "R"}, {0x4E, "\\KEYPAD+"}, {0x4F, "END"}, {0x50, "D"}, {0x51, "PGDN"}, {0x52, "INS"}, {0x53, "DEL"},
    {0x54, "SHIFT-F1"}, {0x55, "SHIFT-F2"}, {0x56, "SHIFT-F3"}, {0x57, "SHIFT-F4"}, {0x58, "SHIFT-F5"},
    {0x59, "SHIFT-F6"}, {0x5A, "SHIFT-F7"}, {0x5B, "SHIFT-F8"}, {0x5C, "SHIFT-F9"}, {0x5D, "SHIFT-F10"},
    {0x5E, "^F1"}, {0x5F, "^F2"}, {0x60, "^F3"}, {0x61, "^F4"}, {0x62, "^F5"}, {0x63, "^F6"}, {0x64, "^F7"},
    {0x65, "^F8"}, {0x66, "^F9"}, {0x67, "^F10"},
    {0x68, "\\F1"}, {0x69, "\\F2"}, {0x6A, "\\F3"}, {0x6B, "\\F4"}, {0x6C, "\\F5"}, {0x6D, "\\F6"},
    {0x6E, "\\F7"}, {0x6F, "\\F8"}, {0x70, "\\F9"}, {0x71, "\\F10"},
    {0x72, "^PRTSC"}, {0x73, "^LEFT"}, {0x74, "^RIGHT"}, {0x75, "MACROEND"}, {0x76, "^PGDN"},
    {0x77, "MACROBREAK"},
    {0x78, "\\1"}, {0x79, "\\2"}, {0x7A, "\\3"}, {0x7B, "\\4"}, {0x7C, "\\5"}, {0x7D, "\\6"}, {0x7E, "\\7"},
    {0x7F, "\\8"}, {0x80, "\\9"}, {0x81, "\\0"}, {0x82, "\\-"}, {0x83, "\\="}, {0x84, "^PGUP"},
    {0x85, "F11"}, {0x86, "F12"}, {0x87, "SHIFT-F11"}, {0x88, "SHIFT-F12"}, {0x89, "^F11"}, {0x8A, "^F12"},
    {0x8B, "\\F11"}, {0x8C, "\\F12"}, {0x8D, "^UP"}, {0x8E, "^KEYPAD-"}, {0x8F, "^CENTER"}, {0x90, "^KEYPAD+"},
    {0x91, "^DOWN"}, {0x92, "^INS"}, {0x93, "^DEL"}, {0x94, "^TAB"}, {0x95, "^KEYPAD/"}, {0x96, "^KEYPAD*"},
    {0x97, "\\HOME"}, {0x98, "\\UP"}, {0x99, "\\PGUP"}, {0x9B, "\\LEFT"}, {0x9D, "\\RIGHT"}, {0x9F, "\\END"},
    {0xA0, "\\DOWN"}, {0xA1, "\\PGDN"}, {0xA2, "\\INS"}, {0xA3, "\\DEL"}, {0xA4, "\\KEYPAD-"}, {0xA5, "\\TAB"},
};

// The entry of a name by a plain search, for building the tables.
constexpr uint16_t EntryOfName(std::string_view name) {
  // The search starts at 1 because 0 is the answer for a name that is not there. The hash chains
  // cannot serve here, as they do not exist at compile time.
  for (uint16_t k = 1; k < kKeyNameEntries; ++k)
    if (kNames[k] == name) return k;
  // A misspelt name in kScanNames is no compile error: it gives entry 0, and its scan code then
  // counts as an unnamed key.
  return 0;
}

constexpr std::array<uint16_t, 256> BuildScanTable() {
  // All entries start at 0, so a scan code missing from kScanNames comes out as 256.
  std::array<uint16_t, 256> t{};
  for (const auto& [scan, name] : kScanNames) t[scan] = EntryOfName(name);
  return t;
}
constexpr std::array<uint16_t, 256> kScanEntries = BuildScanTable();
// Fixes three places in kNames: code 288 at entry 32, 416 at 160 and 430 at 174. A name added or
// lost before one of them stops the build; two names swapped between them do not.
static_assert(EntryOfName("U") == 174 && EntryOfName("BACKTAB") == 160 && EntryOfName("F1") == 32);

// The links are entry numbers, not pointers. Entry 0, the empty name, is in no chain and so can
// mark the end.
struct Chains {
  uint16_t head[kKeyNameChains];
  uint16_t next[kKeyNameEntries];
};

// Each chain ordered by CompareKeyNames and ending in entry 0.
Chains BuildChains() {
  Chains c{};
  for (uint16_t& h : c.head) h = 0;
  for (uint16_t k = 1; k < kKeyNameEntries; ++k) {
    // The link points at the slot to be changed, either the chain's head or the next field of an
    // entry, so an insertion at the front needs no case of its own. For example, "^B" and "\D"
    // both hash to 34; they are equally long, and "^" is greater than the backslash, so "\D" goes
    // in behind "^B".
    uint16_t* link = &c.head[KeyNameHash(kNames[k])];
    while (*link != 0 && CompareKeyNames(kNames[*link], kNames[k]) < 0) link = &c.next[*link];
    // The rest of the chain must be hung on the new entry before the slot is overwritten, or it
    // would be lost.
    c.next[k] = *link;
    *link = k;
  }
  return c;
}

struct ModuleState {
  int initCount = 0;
  Chains chains{};
};
ModuleState gState;

}  // namespace

void InitKeyNames() {
  if (gState.initCount++ > 0) return;
  // Until this has run, all heads are 0 and every lookup fails.
  gState.chains = BuildChains();
}

uint16_t KeyNameHash(std::string_view name) {
  // "F1" gives 2 + 70 + 49 = 121, and its low six bits are 57. The mask matches the 64 chains, so
  // the two must change together. The cast keeps characters above 127 from counting as negative
  // where char is signed.
  unsigned sum = unsigned(name.size());
  for (char ch : name) sum += uint8_t(ch);
  return uint16_t(sum & 0x3F);
}

int CompareKeyNames(std::string_view a, std::string_view b) {
  // Length decides before any character is looked at, so "SHIFT-F1" comes before "F1".
  if (a.size() != b.size()) return a.size() > b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return uint8_t(a[i]) > uint8_t(b[i]) ? -1 : 1;
  }
  return 0;
}

KeyCode KeyCodeOfEntry(uint16_t entry) {
  // These four keep their character codes; the other entries move up by 256, so entry 9 becomes
  // 265 and entry 32 becomes 288.
  if (entry == 3 || entry == 8 || entry == 13 || entry == 27) return entry;
  return KeyCode(256 + entry);
}

uint16_t EntryOfKeyCode(KeyCode code) {
  if (code == 3 || code == 8 || code == 13 || code == 27) return code;
  // The four codes left out are 256 plus 3, 8, 13 and 27, which KeyCodeOfEntry never gives.
  // Letting them through would give those entries two codes each.
  if (code > 256 && code < 256 + kKeyNameEntries && code != 259 && code != 264 && code != 269 && code != 283)
    return uint16_t(code - 256);
  return 0;
}

bool FindKeyName(KeyNameRecord& record) {
  // Cleared before any return, so that a failed search never leaves the caller's old entry in
  // place.
  record.entry = 0;
  // The empty name closes every chain; it names no key.
  if (record.name.empty()) return false;
  for (uint16_t k = gState.chains.head[KeyNameHash(record.name)]; k != 0; k = gState.chains.next[k]) {
    const int order = CompareKeyNames(kNames[k], record.name);
    if (order == 0) {
      record.entry = k;
      return true;
    }
    // The chain has passed the place where the name would stand, so it cannot come later. This
    // relies on BuildChains ordering by the same comparison.
    if (order > 0) break;
  }
  return false;
}

// The view points at a string literal and stays valid for the whole run.
std::string_view KeyNameOfIndex(uint16_t entry) { return entry < kKeyNameEntries ? kNames[entry] : kNames[0]; }

KeyCode KeyCodeOfCharacter(uint8_t ch) {
  if (ch == 0xFF) return kNoKey;
  // Control characters go through the table: 9 gives 265, while 13 stays 13. A 0 would give 256,
  // the unnamed key.
  if (ch < 32) return KeyCodeOfEntry(ch);
  return ch;
}

// A byte cannot index past the 256 entries. Scan code 3Bh leads to "F1", entry 32, and so to 288.
KeyCode KeyCodeOfScan(uint8_t scan) { return KeyCode(256 + kScanEntries[scan]); }

}  // namespace hub::ui
