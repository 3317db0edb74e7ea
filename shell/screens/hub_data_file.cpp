/*
 * Brings the data file into a stack-heap block as a tree of far pointers, and writes it back as
 * relative offsets. Loading reads the raw bytes, tests the version, has HubDataFault check the
 * rest and only then converts. Saving converts to relative, writes a new file, converts back and
 * then puts the new file under the old name. Walk does both conversions and must touch each
 * pointer once, so it reads a field's target before rewriting the field. The accessors need the
 * absolute form and keep their list and text reads within the bytes in use.
 */
#include "shell/screens/hub_data_file.h"

#include <cstring>

#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/heaps.h"
#include "platform/machine/memory.h"
#include "shell/screens/hub_data_check.h"

namespace hub::shell {
namespace {

using lib::ButtonRecord;
using lib::CategoryRecord;
using lib::HubDataHeader;
using lib::IsNil;
using lib::kNilPtr;
using lib::ScreenRecord;
using lib::TextListNode;

constexpr uint8_t kReadOnly = 0;


FarPtr Field(FarPtr record, size_t offset) { return FarPtr(record.seg, uint16_t(record.off + offset)); }

// One walk of the tree in the file's order. Target gives where a field points
// in its present form (relative before the absolute walk converts it,
// absolute before the relative walk does); Convert rewrites the field.
class Walk {
 public:
  // Keeps a reference, so the image must outlive the walk.
  Walk(const HubDataImage& image, bool toAbsolute) : image_(image), toAbsolute_(toAbsolute) {}

  void Run() {
    const FarPtr h = image_.base;
    // The loops have no step of their own; Next supplies it at the end of each body. A field that
    // heads a list is converted after that list is walked. Converted earlier, it would be
    // converted again by Target: with a base offset of 100h, relative 20h would become 120h and
    // then 220h.
    for (FarPtr s = Target(Field(h, offsetof(HubDataHeader, firstScreen))); !IsNil(s);) {
      for (FarPtr c = Target(Field(s, offsetof(ScreenRecord, firstCategory))); !IsNil(c);) {
        for (FarPtr b = Target(Field(c, offsetof(CategoryRecord, firstButton))); !IsNil(b);) {
          Convert(Field(b, offsetof(ButtonRecord, label)));
          Convert(Field(b, offsetof(ButtonRecord, choices)));
          Convert(Field(b, offsetof(ButtonRecord, prompt)));
          List(Field(b, offsetof(ButtonRecord, configNames)));
          List(Field(b, offsetof(ButtonRecord, extraActions)));
          List(Field(b, offsetof(ButtonRecord, mainAction)));
          b = Next(Field(b, offsetof(ButtonRecord, next)));
        }
        Convert(Field(c, offsetof(CategoryRecord, name)));
        Convert(Field(c, offsetof(CategoryRecord, firstButton)));
        c = Next(Field(c, offsetof(CategoryRecord, next)));
      }
      List(Field(s, offsetof(ScreenRecord, actions)));
      Convert(Field(s, offsetof(ScreenRecord, name)));
      Convert(Field(s, offsetof(ScreenRecord, firstCategory)));
      Convert(Field(s, offsetof(ScreenRecord, prompt)));
      Convert(Field(s, offsetof(ScreenRecord, choices)));
      s = Next(Field(s, offsetof(ScreenRecord, next)));
    }
    // Taken before the header fields are rewritten, because the logo field is one of them and the
    // bitmap pointer is reached through it.
    const FarPtr logo = Target(Field(h, offsetof(HubDataHeader, logo)));
    for (size_t f : {offsetof(HubDataHeader, reserved), offsetof(HubDataHeader, firstScreen),
                     offsetof(HubDataHeader, startScreen), offsetof(HubDataHeader, runTime),
                     offsetof(HubDataHeader, logo)})
      Convert(Field(h, f));
    if (!IsNil(logo)) Convert(Field(logo, offsetof(lib::LogoRecord, bitmap)));
  }

 private:
  FarPtr Target(FarPtr field) const {
    const FarPtr p = pc::PeekFar(field);
    return toAbsolute_ ? ToAbsolutePointer(image_, p) : p;
  }
  void Convert(FarPtr field) const {
    const FarPtr p = pc::PeekFar(field);
    // On the way to relative, a pointer into another segment ends the program inside
    // ToRelativePointer, partway through the walk.
    pc::PokeFar(field, toAbsolute_ ? ToAbsolutePointer(image_, p) : ToRelativePointer(image_, p));
  }
  // Converts a next field and gives where it pointed.
  FarPtr Next(FarPtr field) const {
    // The target must be read first; after Convert the field no longer has the form Target
    // expects.
    const FarPtr next = Target(field);
    Convert(field);
    return next;
  }
  // A TextListNode list node by node (each node's text, then its next), then
  // the field that holds the list.
  void List(FarPtr head) const {
    for (FarPtr n = Target(head); !IsNil(n);) {
      Convert(Field(n, offsetof(TextListNode, text)));
      n = Next(Field(n, offsetof(TextListNode, next)));
    }
    Convert(head);
  }

  const HubDataImage& image_;
  bool toAbsolute_;
};

// The name of the new file beside name: its extension replaced by "$$$".
std::string NewFileName(std::string_view name) {
  // The search for a dot starts after the last separator, so a dot in a directory name is left
  // alone: "C:\A.B\HUB" has start 7 and becomes "C:\A.B\HUB.$$$".
  size_t start = name.find_last_of("\\:");
  start = start == std::string_view::npos ? 0 : start + 1;
  const size_t dot = name.find('.', start);
  std::string out(name.substr(0, dot == std::string_view::npos ? name.size() : dot));
  out += ".$$$";
  return out;
}

}  // namespace

// FatalErrorProc is a replaceable procedure; the exit call after it ends the program even if that
// procedure returns.
void ShellFatal(std::string_view text) {
  lib::FatalErrorProc(text);
  lib::RunTimeExit(lib::kExitFatal);
}
void ShellFatal2(std::string_view text1, std::string_view text2) {
  lib::FatalError2Proc(text1, text2);
  lib::RunTimeExit(lib::kExitFatal);
}

bool HubDataImage::Holds(FarPtr p, uint32_t len) const {
  if (!Loaded() || p.seg != base.seg || p.off < base.off) return false;
  // Summed in 32 bits, so a large len cannot wrap into range. A len of 0 is accepted right at
  // nextFree.
  return uint32_t(p.off - base.off) + len <= Used();
}

// Also 0 for p exactly at nextFree, so a caller cannot tell the end of the image from outside it.
uint16_t HubDataImage::BytesFrom(FarPtr p) const { return Holds(p, 0) ? uint16_t(nextFree.off - p.off) : 0; }

FarPtr ToRelativePointer(const HubDataImage& image, FarPtr absolute) {
  if (IsNil(absolute)) return kNilPtr;
  // With the base at 1234:0100, 1234:0180 becomes 0000:0080. An address in another segment has no
  // relative form.
  if (absolute.seg != image.base.seg) ShellFatal("Cannot convert absolute pointer to relative");
  return FarPtr(0, uint16_t(absolute.off - image.base.off));
}

FarPtr ToAbsolutePointer(const HubDataImage& image, FarPtr relative) {
  if (IsNil(relative)) return kNilPtr;
  // The segment of the relative pointer is ignored; the load check has already required it to be
  // zero.
  return FarPtr(image.base.seg, uint16_t(image.base.off + relative.off));
}

// Expects the absolute form, as the next function expects the relative one. Running either twice
// in a row would follow pointers of the wrong form.
void MakeHubPointersRelative(const HubDataImage& image) { Walk(image, false).Run(); }
void MakeHubPointersAbsolute(const HubDataImage& image) { Walk(image, true).Run(); }

HubDataImage LoadHubDataFile(std::string_view name, std::string_view templateName, bool* fromTemplate) {
  lib::FileRecord f;
  bool inTemplate = false;
  lib::OpenFile(f, name, kReadOnly);
  if (f.result != 0) {
    std::string path = lib::ProjectDirectory();
    path += "TEMPLATE\\";
    path += templateName;
    lib::OpenFile(f, path, kReadOnly);
    // ShellFatal does not return, so past this block f is open on one of the two files.
    if (f.result != 0) ShellFatal("Cannot find/open the HUB data file");
    inTemplate = true;
  }
  if (fromTemplate) *fromTemplate = inTemplate;

  uint32_t size = 0;
  // The seek to the end gives the size and the second seek goes back for the read. The second is
  // made only after the first succeeds, so one test of f.result covers both.
  lib::SeekFile(f, uint32_t(0), 2, size);
  uint32_t start = 0;
  if (f.result == 0) lib::SeekFile(f, uint32_t(0), 0, start);
  if (f.result != 0 || size > lib::kHubDataMaxSize) ShellFatal("Cannot read data from the HUB data file");

  const std::string_view wrongVersion = inTemplate ? "Wrong version of the HUB data file in TEMPLATE"
                                                   : "Wrong version of the HUB data file.  Use REVAMP.EXE";
  // Too short for a version word, so an empty file is reported as a wrong version and not as a
  // read error.
  if (size < 2) ShellFatal(wrongVersion);
  HubDataImage image;
  uint8_t status = 0;
  image.base = lib::StackHeapAllocate(size, status);
  image.capacity = uint16_t(size);
  image.nextFree = image.base + int(size);
  // A short read counts as a failure even when no error is reported.
  if (lib::ReadFile(f, image.base, uint16_t(size)) != size || f.result != 0)
    ShellFatal("Cannot read data from the HUB data file");

  const uint8_t* bytes = pc::RealAt(image.base, size);
  // Tested ahead of HubDataFault, which would refuse the version too but lead to the general read
  // text.
  if ((bytes[0] | (bytes[1] << 8)) != lib::kHubDataVersion) ShellFatal(wrongVersion);
  lib::CloseFile(f);
  if (f.result != 0) ShellFatal("Cannot close the HUB data file");
  // Must come before the conversion, since the walk follows pointers without bounds tests. The
  // detailed fault is dropped and the user sees only the read text.
  if (!HubDataFault(std::span<const uint8_t>(bytes, size)).empty()) ShellFatal("Cannot read data from the HUB data file");
  MakeHubPointersAbsolute(image);
  return image;
}

bool SaveHubDataFile(const HubDataImage& image, std::string_view name) {
  // Converted first: a pointer out of the image ends the program before any file is touched.
  HubHeader(image).runTime = kNilPtr;
  // From here to the walk back the image is in relative form, and the list accessors cannot be
  // used on it.
  MakeHubPointersRelative(image);
  const std::string fresh = NewFileName(name);
  lib::FileRecord f;
  lib::CreateFile(f, fresh);
  if (f.result != 0) {
    // Has to come before the fatal call, which does not return here, so that the image is left
    // absolute.
    MakeHubPointersAbsolute(image);
    ShellFatal2("Cannot create the HUB data file", name);
  }
  const uint16_t used = image.Used();
  const uint16_t written = used > 0 ? lib::WriteFile(f, image.base, used) : 0;
  // A full disk under DOS gives a short count without an error, so both are tested. The result is
  // kept now because CloseFile uses f.result again.
  const bool complete = f.result == 0 && written == used;
  // Done before the outcome is looked at, so the failure and success paths below both have an
  // absolute image.
  MakeHubPointersAbsolute(image);
  lib::FileRecord gone;
  if (!complete) {
    lib::CloseFile(f);
    lib::DeleteFile(fresh, gone);
    ShellFatal("Cannot write data to the HUB data file");
  }
  lib::CloseFile(f);
  if (f.result != 0) {
    lib::DeleteFile(fresh, gone);
    ShellFatal("Cannot close the HUB data file");
  }
  // The complete new file takes the old one's place.
  lib::DeleteFile(name, gone);
  // A DOS rename refuses a name that exists, which is why the delete comes first.
  uint8_t renamed = 0;
  lib::RenameFile(fresh, name, renamed);
  if (renamed != 0) {
    lib::DeleteFile(fresh, gone);
    ShellFatal("Cannot write data to the HUB data file");
  }
  return true;
}

void FreeHubData(HubDataImage& image) {
  if (!image.Loaded()) return;
  uint8_t status = 0;
  lib::StackHeapFree(image.base, status);
  // Makes a second call do nothing. Other copies of the HubDataImage value still hold the old base
  // and must not be used.
  image = HubDataImage();
}

std::string BuildExePath(std::string_view name) {
  std::string path = lib::ProgramDirectory();
  path += name;
  path += ".EXE";
  return path;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// The reference goes straight into the image's memory, so writing through it changes what the next
// save stores, even from a const HubDataImage.
lib::HubDataHeader& HubHeader(const HubDataImage& image) { return lib::HubDataHeaderAt(image.base); }
FarPtr FirstScreen(const HubDataImage& image) { return HubHeader(image).firstScreen; }
FarPtr StartScreen(const HubDataImage& image) { return HubHeader(image).startScreen; }

std::string TextAt(const HubDataImage& image, FarPtr p) {
  const uint16_t room = image.BytesFrom(p);
  if (room == 0) return {};
  const char* text = reinterpret_cast<const char*>(pc::RealAt(p, room));
  // room bounds the search for the NUL, so the scan stays within the bytes in use.
  return std::string(text, strnlen(text, room));
}

FarPtr FindScreen(const HubDataImage& image, std::string_view name) {
  // Holds ends the loop at a NIL next as well as at one that leads outside.
  for (FarPtr s = FirstScreen(image); image.Holds(s, sizeof(ScreenRecord)); s = lib::ScreenRecordAt(s).next) {
    if (TextAt(image, lib::ScreenRecordAt(s).name) == name) return s;
  }
  return kNilPtr;
}

std::vector<std::string> ChoiceTexts(const HubDataImage& image, FarPtr list) {
  std::vector<std::string> out;
  for (FarPtr p = list; image.Holds(p, 1);) {
    const uint8_t len = pc::Peek8(p);
    // A text that would run past the end is dropped, and the list ends there. The bytes 3 a b c 2
    // d e 0 move p by 4 and then 3, giving "abc" and "de".
    if (len == 0 || !image.Holds(p + 1, len)) break;
    std::string text(len, '\0');
    pc::CopyFromReal(text.data(), p + 1, len);
    out.push_back(std::move(text));
    p = p + (1 + len);
  }
  return out;
}

FarPtr NthNodeText(const HubDataImage& image, FarPtr firstNode, unsigned n) {
  FarPtr node = firstNode;
  // Counting starts at 1, so an n of 0 matches no node.
  for (unsigned i = 1; image.Holds(node, sizeof(TextListNode)); ++i, node = lib::TextListNodeAt(node).next) {
    if (i == n) return lib::TextListNodeAt(node).text;
  }
  return kNilPtr;
}

unsigned NodeCount(const HubDataImage& image, FarPtr firstNode) {
  unsigned count = 0;
  // Nodes with a NIL text are counted too. The end is reached because the load check refuses lists
  // that loop.
  for (FarPtr node = firstNode; image.Holds(node, sizeof(TextListNode)); node = lib::TextListNodeAt(node).next)
    ++count;
  return count;
}

}  // namespace hub::shell
