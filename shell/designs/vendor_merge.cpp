#include "shell/designs/vendor_merge.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "shell/designs/design_paths.h"
#include "shell/screens/hub_data_check.h"

namespace hub::shell {
namespace {

using lib::ButtonRecord;
using lib::CategoryRecord;
using lib::IsNil;
using lib::kNilPtr;
using lib::ScreenRecord;
using lib::TextListNode;
using lib::TokenByte;
using pc::FarPtr;

constexpr uint8_t kReadOnly = 0;


// Calls fn(button) for every button of the image, in order.
template <class Fn>
void ForEachButton(const HubDataImage& image, Fn fn) {
  for (FarPtr s = FirstScreen(image); image.Holds(s, sizeof(ScreenRecord)); s = lib::ScreenRecordAt(s).next) {
    for (FarPtr c = lib::ScreenRecordAt(s).firstCategory; image.Holds(c, sizeof(CategoryRecord));
         c = lib::CategoryRecordAt(c).next) {
      for (FarPtr b = lib::CategoryRecordAt(c).firstButton; image.Holds(b, sizeof(ButtonRecord));
           b = lib::ButtonRecordAt(b).next) {
        if (fn(b)) return;
      }
    }
  }
}

// The copies appended after the vendor image. The room ends at the block's
// end and at the data file's room (which also keeps every offset below the
// 16-bit NIL).
class Appender {
 public:
  Appender(const HubDataImage& standard, HubDataImage& vendor)
      : standard_(standard),
        vendor_(vendor),
        limit_(std::min<uint32_t>({vendor.capacity, lib::kHubDataMaxSize, 0xFFFFu - vendor.base.off})) {}

  bool room() const { return room_; }

  // Copies n bytes to the end of the image; NIL when they do not fit.
  FarPtr Append(const uint8_t* bytes, size_t n) {
    if (!room_ || vendor_.Used() + n > limit_) {
      room_ = false;
      return kNilPtr;
    }
    const FarPtr at = vendor_.nextFree;
    pc::CopyToReal(at, bytes, n);
    vendor_.nextFree = at + int(n);
    return at;
  }

  // The standard text at p with its NUL, in an area of at least minArea bytes.
  FarPtr Text(FarPtr p, size_t minArea = 0) {
    if (IsNil(p)) return kNilPtr;
    std::string text = TextAt(standard_, p);
    text.resize(std::max(text.size() + 1, minArea), '\0');
    return AppendString(text);
  }

  // A counted text, with a NUL after its characters.
  FarPtr Prompt(FarPtr p) {
    const uint16_t room = standard_.BytesFrom(p);
    if (room == 0) return kNilPtr;
    const uint8_t len = uint8_t(std::min<uint16_t>(pc::Peek8(p), room - 1));
    std::string bytes(size_t(len) + 2, '\0');
    bytes[0] = char(len);
    pc::CopyFromReal(bytes.data() + 1, p + 1, len);
    return AppendString(bytes);
  }

  // Counted texts up to and with the length byte of 0.
  FarPtr Choices(FarPtr p) {
    if (IsNil(p)) return kNilPtr;
    std::string bytes;
    for (const std::string& text : ChoiceTexts(standard_, p)) {
      bytes += char(text.size());
      bytes += text;
    }
    bytes += '\0';
    return AppendString(bytes);
  }

  FarPtr Action(FarPtr p) {
    if (IsNil(p)) return kNilPtr;
    const uint16_t n = ActionCodeLength(standard_, p);
    return Append(pc::RealAt(p, n), n);
  }

  // A TextListNode list: its texts first, then its nodes one after the other.
  FarPtr List(FarPtr head, bool actions) {
    std::vector<FarPtr> texts;
    for (FarPtr n = head; standard_.Holds(n, sizeof(TextListNode)); n = lib::TextListNodeAt(n).next) {
      const FarPtr text = lib::TextListNodeAt(n).text;
      texts.push_back(actions ? Action(text) : Text(text));
    }
    if (texts.empty() || !room_) return kNilPtr;
    std::vector<uint8_t> nodes(texts.size() * sizeof(TextListNode));
    const FarPtr first = vendor_.nextFree;
    for (size_t i = 0; i < texts.size(); ++i) {
      TextListNode node{texts[i], i + 1 < texts.size() ? first + int((i + 1) * sizeof(TextListNode)) : kNilPtr};
      std::memcpy(&nodes[i * sizeof(TextListNode)], &node, sizeof node);
    }
    return Append(nodes.data(), nodes.size());
  }

 private:
  FarPtr AppendString(const std::string& bytes) {
    return Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  const HubDataImage& standard_;
  HubDataImage& vendor_;
  uint32_t limit_;
  bool room_ = true;
};

// A new record in place of the vendor button: the standard button's texts,
// actions and layout with the vendor button's grid position and next. The
// vendor file's own bytes are never written but for the one pointer to the
// button, so a record the file lets overlap other data changes nothing else.
// NIL when there is no room.
FarPtr CopyButton(Appender& out, FarPtr from, FarPtr vendorButton) {
  const ButtonRecord src = lib::ButtonRecordAt(from);
  const bool user = src.kind == lib::kButtonUser;
  ButtonRecord copy = src;
  copy.label = out.Text(src.label, user ? lib::kUserLabelAreaSize : 0);
  copy.prompt = out.Prompt(src.prompt);
  copy.choices = out.Choices(src.choices);
  copy.extraActions = out.List(src.extraActions, true);
  copy.mainAction = out.List(src.mainAction, true);
  copy.configNames = out.List(src.configNames, false);
  const ButtonRecord& vendor = lib::ButtonRecordAt(vendorButton);
  copy.row = vendor.row;
  copy.column = vendor.column;
  copy.next = vendor.next;
  return out.room() ? out.Append(reinterpret_cast<const uint8_t*>(&copy), sizeof copy) : kNilPtr;
}

std::string Cut(std::string text) {
  if (text.size() > kMatchLabelLength) text.resize(kMatchLabelLength);
  return text;
}

}  // namespace

std::string NormalisedLabel(std::string_view label) {
  std::string out;
  for (char c : label) {
    if (c == '/') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

FarPtr FindStandardButton(const HubDataImage& standard, std::string_view vendorLabel, uint8_t toolSet) {
  const std::string want = Cut(std::string(vendorLabel));
  FarPtr found = kNilPtr;
  ForEachButton(standard, [&](FarPtr b) {
    const ButtonRecord& button = lib::ButtonRecordAt(b);
    if (button.toolSet != toolSet || Cut(NormalisedLabel(TextAt(standard, button.label))) != want) return false;
    found = b;
    return true;
  });
  return found;
}

uint16_t ActionCodeLength(const HubDataImage& image, FarPtr code) {
  const uint16_t n = image.BytesFrom(code);
  if (n == 0) return 0;
  const uint8_t* b = pc::RealAt(code, n);
  // The length through the byte at pos, bounded by the image.
  const auto through = [n](size_t pos) { return uint16_t(std::min<size_t>(pos + 1, n)); };
  // A name and the NUL bytes after it; false when it runs to the end.
  const auto skipName = [&](size_t& pos) {
    while (pos < n && b[pos] != 0) ++pos;
    while (pos < n && b[pos] == 0) ++pos;
    return pos < n;
  };
  size_t pos = 0;
  for (;;) {
    if (pos >= n) return n;
    const uint8_t op = b[pos];
    if (op == TokenByte(lib::kTokDisplay)) {
      if (++pos >= n || b[pos] != TokenByte(lib::kTokScreen)) return through(pos);
      if (!skipName(++pos)) return n;
    } else if (op == TokenByte(lib::kTokHelp) || op == TokenByte(lib::kTokInternal)) {
      if (!skipName(++pos)) return n;
    } else if (op == TokenByte(lib::kTokRun)) {
      if (++pos >= n) return n;
      if (b[pos] == TokenByte(lib::kTokOnOff)) {
        if (++pos >= n || (b[pos] != TokenByte(lib::kTokOn) && b[pos] != TokenByte(lib::kTokOff))) return through(pos);
        ++pos;
      }
      if (pos >= n) return n;
      // The invocation byte, the screen-mode byte and the whole command area;
      // a refused invocation byte ends the code there, but the check reads
      // the statement's whole length first, so the copy keeps it.
      const uint8_t invocation = b[pos];
      pos += 2 + lib::kRunCommandAreaSize;
      if (invocation >= lib::kTokenBase && invocation != TokenByte(lib::kTokOneShot) &&
          invocation != TokenByte(lib::kTokReInvokable))
        return uint16_t(std::min<size_t>(pos, n));
    } else {
      return through(pos);
    }
    if (pos >= n) return n;
    if (b[pos] != TokenByte(lib::kTokComma)) return through(pos);  // the ";" or a refused byte
    ++pos;
  }
}

MergeResult MergeVendorImage(const HubDataImage& standard, HubDataImage& vendor) {
  Appender out(standard, vendor);
  for (FarPtr s = FirstScreen(vendor); vendor.Holds(s, sizeof(ScreenRecord)); s = lib::ScreenRecordAt(s).next) {
    for (FarPtr c = lib::ScreenRecordAt(s).firstCategory; vendor.Holds(c, sizeof(CategoryRecord));
         c = lib::CategoryRecordAt(c).next) {
      // link: the pointer field that holds the button.
      FarPtr link = c + int(offsetof(CategoryRecord, firstButton));
      for (FarPtr b = pc::PeekFar(link); vendor.Holds(b, sizeof(ButtonRecord)); b = pc::PeekFar(link)) {
        const ButtonRecord& button = lib::ButtonRecordAt(b);
        if (button.kind == lib::kButtonVendor) {
          const FarPtr match = FindStandardButton(standard, TextAt(vendor, button.label), button.toolSet);
          if (IsNil(match)) {
            lib::WriteConsoleString("#");
          } else {
            const FarPtr copy = CopyButton(out, match, b);
            if (IsNil(copy)) return MergeResult::NoRoom;
            pc::PokeFar(link, copy);
            b = copy;
          }
        }
        link = b + int(offsetof(ButtonRecord, next));
      }
    }
  }
  // The merged image as it will be written must pass the loader's check; a
  // vendor file whose records share bytes with its other data may not.
  MakeHubPointersRelative(vendor);
  if (!HubDataFault(std::span<const uint8_t>(pc::RealAt(vendor.base, vendor.Used()), vendor.Used())).empty())
    return MergeResult::Unsound;
  MakeHubPointersAbsolute(vendor);
  return MergeResult::Merged;
}

std::string StandardDataFilePath() {
  std::string path = lib::ProjectDirectory();
  path += "TEMPLATE\\DRELMHUB.DAT";
  return path;
}

void MergeVendorFile(std::string_view vendorPath, std::string_view outputPath) {
  // The output would replace the input of every merge.
  const std::string standardPath = StandardDataFilePath();
  if (EqualIgnoringCase(outputPath, standardPath) || outputPath.size() > kMaxPathLength)
    ShellFatal2("Cannot create the HUB data file", outputPath);

  HubDataImage standard = LoadHubDataFile(standardPath, "DRELMHUB.DAT");

  lib::FileRecord f;
  if (vendorPath.size() <= kMaxPathLength) lib::OpenFile(f, vendorPath, kReadOnly);
  if (vendorPath.size() > kMaxPathLength || f.result != 0) ShellFatal("Cannot find/open the vendor data file");
  uint32_t size = 0;
  lib::SeekFile(f, uint32_t(0), 2, size);
  uint32_t start = 0;
  if (f.result == 0) lib::SeekFile(f, uint32_t(0), 0, start);
  if (f.result != 0 || size > lib::kHubDataMaxSize || size < sizeof(lib::HubDataHeader))
    ShellFatal("Cannot read data from the vendor data file");

  uint8_t status = 0;
  const uint32_t blockSize = uint32_t(standard.capacity) + size;
  const FarPtr block = lib::AllocateDOSMemory(blockSize, status);
  if (status != 0 || IsNil(block)) {
    lib::WriteConsoleString("Unable to allocate space for vendor .DAT file\r\n");
    lib::ExitProgram(lib::kExitNormal);
  }
  HubDataImage vendor;
  vendor.base = block;
  vendor.nextFree = block + int(size);
  vendor.capacity = uint16_t(std::min<uint32_t>(blockSize, 0xFFFF));
  if (lib::ReadFile(f, block, uint16_t(size)) != size || f.result != 0)
    ShellFatal("Cannot read data from the vendor data file");
  lib::CloseFile(f);
  if (!HubDataFault(std::span<const uint8_t>(pc::RealAt(block, size), size)).empty())
    ShellFatal("Cannot read data from the vendor data file");
  MakeHubPointersAbsolute(vendor);

  const MergeResult merged = MergeVendorImage(standard, vendor);
  if (merged == MergeResult::NoRoom) {
    lib::WriteConsoleString("\r\nUnable to allocate space for vendor .DAT file\r\n");
    lib::ExitProgram(lib::kExitNormal);
  }
  if (merged == MergeResult::Unsound) ShellFatal("Cannot read data from the vendor data file");
  lib::WriteConsoleString("\r\n");
  SaveHubDataFile(vendor, outputPath);
  lib::FreeDOSMemory(block, status);
  FreeHubData(standard);
}

}  // namespace hub::shell
