/*
 * Fills an alert level with help text, draws it as a box with one button and holds control until
 * the dialog loop ends. ShowHelpTopic and ShowTextFile only build a path and hand over to
 * ShowHelpBox, which enters a level, loads it through ReadHelpTopic or LoadTextLines and gives
 * everything back afterwards. Both loaders read to the second byte of the level's text buffer and
 * end in SplitLines, so the line pointers lead into that buffer and last only as long as it does.
 * A failed open or lookup leaves no lines and sets the names instead.
 */
#include "ui/help_viewer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "lib/dos_services.h"
#include "lib/heaps.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "ui/alert_boxes.h"
#include "ui/button.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"

namespace hub::ui {
namespace {

using pc::Peek8;
using pc::Poke8;

// Offset 0 is kept for the first line's length byte; text takes offsets 1 to 1039 at most.
constexpr uint16_t kTextBuffer = 1041;
constexpr uint16_t kNameBuffer = 65;
constexpr size_t kPathMax = 65;
constexpr size_t kNameMax = 64;
constexpr size_t kKeySize = 12;
constexpr uint16_t kEntrySize = 20;
constexpr uint8_t kCR = 0x0D, kCtrlZ = 0x1A;
constexpr uint16_t kTopicLineMax = 255;  // a length byte holds no more
constexpr uint16_t kFileLineMax = 64;

struct ModuleState {
  int initCount = 0;
};
ModuleState gState;

// A read whose error ends the program; short reads are no error.
uint16_t ReadOrExit(lib::FileRecord& f, FarPtr buffer, uint16_t count) {
  const uint16_t done = lib::ReadFile(f, buffer, count);
  lib::ExitOnError(f.result);
  return done;
}

void SeekTo(lib::FileRecord& f, uint32_t position) {
  uint32_t at = 0;
  lib::SeekFile(f, position, 0, at);
}

FarPtr CountedName(std::string_view text) {
  uint8_t status = 0;
  const FarPtr name = UIStorage.Allocate(kNameBuffer, status);
  const size_t n = std::min(text.size(), kNameMax);
  Poke8(name, uint8_t(n));
  pc::CopyToReal(name + 1, text.data(), n);
  return name;
}

// Splits the `length` bytes at text + 1 into counted lines in place: each
// line's length byte takes the byte before it (the buffer's first byte, or
// the byte after the CR that ended the line before).
void SplitLines(AlertLevel& level, uint16_t length, uint16_t lineMax, bool ctrlZEnds) {
  const FarPtr text = level.text;
  level.lineCount = 0;
  uint16_t pos = 1;
  // With "ab", CR, LF, "cd", CR, LF the length is 8 and end is 9. Line one stops at 3 and puts its
  // length 2 at offset 0; line two starts at 5, stops at 7 and puts its length at offset 4, over
  // the LF. The next start is 9, which ends the loop.
  const uint16_t end = uint16_t(length + 1);  // one past the last byte read
  while (pos < end && level.lineCount < kHelpLines) {
    uint16_t stop = pos;
    bool atZ = false;
    while (stop < end && Peek8(text + stop) != kCR) {
      if (ctrlZEnds && Peek8(text + stop) == kCtrlZ) {
        atZ = true;
        break;
      }
      ++stop;
    }
    // The limit shortens only the count. The scan has already run to the CR, so the rest of a cut
    // line is dropped and does not become a line of its own.
    Poke8(text + (pos - 1), uint8_t(std::min<uint16_t>(uint16_t(stop - pos), lineMax)));
    level.lines[level.lineCount++] = text + (pos - 1);
    // The line ^Z stopped is already stored, even an empty one: "one", CR, LF, ^Z gives two lines.
    if (atZ) break;
    pos = uint16_t(stop + 2);  // past the CR and the byte after it
  }
}

// The topic's text into the level's buffer; FALSE when the file holds no such
// topic or cannot be trusted that far.
bool LookupHelpTopic(lib::FileRecord& f, std::string_view topic, AlertLevel& level) {
  pc::Scratch header(8);
  if (ReadOrExit(f, header.ptr(), 8) < 8) return false;
  uint32_t offset = 0;
  int i = 0, digits = 0;
  while (i < 8 && header.host()[i] == ' ') ++i;
  // Reads hexadecimal digits up to the first other character: "000001A0" gives 416.
  for (; i < 8; ++i, ++digits) {
    const char c = char(header.host()[i]);
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) break;
    offset = offset * 16 + uint32_t(v);
  }
  // Without this check a field with no digits would pass for offset 0.
  if (digits == 0) return false;
  SeekTo(f, offset);
  pc::Scratch countWord(4);
  if (ReadOrExit(f, countWord.ptr(), 4) < 4) return false;
  const uint32_t count = pc::Peek32(countWord.ptr());
  // The cap keeps the read within the 2,500 bytes of the index buffer, whatever count the file
  // gives.
  const uint16_t wanted = uint16_t(std::min<uint32_t>(count, kHelpIndexEntries));
  pc::Scratch index(kHelpIndexEntries * kEntrySize);
  // The division drops an entry cut off by the end of the file: 50 bytes read make 2 entries.
  const uint16_t entries = uint16_t(ReadOrExit(f, index.ptr(), uint16_t(wanted * kEntrySize)) / kEntrySize);
  const std::string_view key = topic.substr(0, topic.find('\0'));
  bool found = false;
  uint16_t length = 0;
  for (uint16_t e = 0; e < entries; ++e) {
    const uint8_t* entry = index.host() + e * kEntrySize;
    const char* k = reinterpret_cast<const char*>(entry);
    // A key of 12 characters has no closing zero, hence the bounded length. The match is exact in
    // case, and a topic longer than 12 characters can never match.
    if (std::string_view(k, strnlen(k, kKeySize)) != key) continue;
    const FarPtr at = index.ptr() + int(e * kEntrySize);
    SeekTo(f, pc::Peek32(at + 12));
    const uint16_t want = uint16_t(std::min<uint32_t>(pc::Peek32(at + 16), kHelpTextBytes));
    // The loop goes on after a match, so a later entry with the same key overwrites the text and
    // the length. An offset past the end of the file reads 0 bytes and still counts as found,
    // which gives a box without lines.
    length = ReadOrExit(f, level.text + 1, want);  // only the bytes read are split
    found = true;
  }
  if (!found) return false;
  SplitLines(level, length, kTopicLineMax, false);
  return true;
}

void ReadHelpTopic(std::string_view path, std::string_view topic, AlertLevel& level) {
  // ShowHelpBox frees each name that is not nil, so both must be nil before any path can return.
  level.name1 = level.name2 = lib::kNilPtr;
  lib::FileRecord f;
  lib::OpenFile(f, path, 0);
  if (f.result != 0) {
    level.lineCount = 0;
    level.name1 = CountedName(path);
    return;
  }
  SeekTo(f, 0);
  if (!LookupHelpTopic(f, topic, level)) {
    // LookupHelpTopic returns false before SplitLines has set the count, so it is cleared here.
    level.lineCount = 0;
    level.name1 = CountedName(path);
    level.name2 = CountedName(topic.substr(0, topic.find('\0')));
  }
  lib::CloseFile(f);
}

void LoadTextLines(lib::FileRecord& f, AlertLevel& level) {
  level.lineCount = 0;
  uint32_t size = 0;
  // A seek to 0 from the end (origin 2) delivers the file size; the next seek goes back to the
  // start for the read.
  lib::SeekFile(f, uint32_t(0), 2, size);
  SeekTo(f, 0);
  const uint16_t length = ReadOrExit(f, level.text + 1, uint16_t(std::min<uint32_t>(size, kHelpTextBytes)));
  SplitLines(level, length, kFileLineMax, true);
}

std::string InHelpDirectory(std::string_view name) {
  std::string path = lib::IsNil(HelpDirectory) ? std::string() : pc::PeekString(HelpDirectory, 64);
  path.append(name.substr(0, name.find('\0')));
  if (path.size() > kPathMax) path.resize(kPathMax);
  return path;
}

}  // namespace

void InitHelpViewer() {
  if (gState.initCount++ > 0) return;
  lib::InitDOSServices();
  lib::InitUIHeap();
  InitUIObjects();
  InitButtonClass();
  InitAlerts();
}

void ShowHelpTopic(std::string_view topic) {
  ShowHelpBox(0, 0, 544, 208, InHelpDirectory("DRELMHUB.HLP"), topic, false);
}

void ShowTextFile(std::string_view name) { ShowHelpBox(0, 0, 544, 208, InHelpDirectory(name), "", true); }

void ShowHelpBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view path, std::string_view topic,
                 bool wholeFile) {
  const uint16_t number = EnterAlertLevel(x1, y1, x2, y2);
  AlertLevel& level = AlertLevelRecord(number);
  uint8_t status = 0;
  level.text = UIStorage.Allocate(kTextBuffer, status);
  if (!wholeFile) {
    ReadHelpTopic(path, topic, level);
  } else {
    level.name1 = level.name2 = lib::kNilPtr;
    lib::FileRecord f;
    lib::OpenFile(f, path, 0);
    if (f.result != 0) {
      level.lineCount = 0;
      level.name1 = CountedName(path);
    } else {
      LoadTextLines(f, level);
      lib::CloseFile(f);
    }
  }
  DrawAlertLevel(number, true);
  pc::Scratch ok(3);
  ok.host()[0] = 2;
  ok.host()[1] = 'O';
  ok.host()[2] = 'K';
  // The corners come from the level record and not from the arguments: 0, 0 asks for a centred
  // box, and then x2 and y2 are a size.
  DrawUIObject(CreateButton(int16_t(level.x2 - 107), int16_t(level.y2 - 37), ok.ptr()));
  PointerOn();
  DialogKeyLoop();  // the button, or a click beside it: either ends the box
  // The corners are copied while the level is still held, because the redraw comes after
  // LowerAlertLevel.
  const AlertLevel shown = level;
  CloseDialogScope();
  // The line pointers lead into the text block freed next, so the count must not go on offering
  // them.
  level.lineCount = 0;
  // Given back and forgotten: a freed name is never drawn from.
  for (FarPtr* block : {&level.text, &level.name1, &level.name2}) {
    if (!lib::IsNil(*block)) UIStorage.Free(*block, status);
    *block = lib::kNilPtr;
  }
  LowerAlertLevel();
  RedrawArea(shown.x1, shown.y1, int16_t(shown.x2 + 4), int16_t(shown.y2 + 4), true);
}

}  // namespace hub::ui
