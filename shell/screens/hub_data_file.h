// The shell's data file in memory: the load (with its soundness checks and
// the conversion of every relative pointer into a far pointer), the save (to
// a new file beside the old one, which replaces it only after a complete
// write), the two pointer walks, and the accessors the interpreter and the
// executor read the tree with.
//
// The image is a value: its base, how far it is used and its room. The shell's
// image is one block of the stack heap (HUBMAIN's array in its DOS block), so
// configurators in other processes write into it at far addresses and the
// memory-image swap saves and restores it; the vendor merge walks a second one.
//
// Every failure is fatal through FatalErrorProc (exit code 19).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/dos_services.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/farptr.h"

namespace hub::shell {

using pc::FarPtr;

struct HubDataImage {
  FarPtr base = lib::kNilPtr;      // the version word; NIL before a load
  FarPtr nextFree = lib::kNilPtr;  // base + the bytes in use
  uint16_t capacity = 0;           // bytes of the image's block

  bool Loaded() const { return !lib::IsNil(base); }
  uint16_t Used() const { return uint16_t(nextFree.off - base.off); }
  // TRUE when len bytes from p lie inside the bytes in use.
  bool Holds(FarPtr p, uint32_t len) const;
  // Bytes from p to the end of the bytes in use; 0 when p is outside.
  uint16_t BytesFrom(FarPtr p) const;
};

// Loads the data file: name in the current directory, else templateName in
// the TEMPLATE directory of DRELMPROJ (fromTemplate tells which was read). The
// image gets a stack-heap block of the file's size.
HubDataImage LoadHubDataFile(std::string_view name, std::string_view templateName, bool* fromTemplate = nullptr);

// Writes the image (header offset 14 as NIL, relative pointers) to name: into
// a new file beside it first, which replaces name after a complete write and
// close; the old file stays when anything fails. The image is usable again
// afterwards.
bool SaveHubDataFile(const HubDataImage& image, std::string_view name);

// Gives the image's block back to the stack heap; the image is NIL after it.
void FreeHubData(HubDataImage& image);

// The two pointer conversions and the two walks of the whole tree.
FarPtr ToRelativePointer(const HubDataImage& image, FarPtr absolute);
FarPtr ToAbsolutePointer(const HubDataImage& image, FarPtr relative);
void MakeHubPointersRelative(const HubDataImage& image);
void MakeHubPointersAbsolute(const HubDataImage& image);

// The DRELMEXE directory followed by name and ".EXE".
std::string BuildExePath(std::string_view name);
// Same length and the same letters, a-z counted equal to A-Z.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Accessors of a loaded image. Texts and lists are read only inside the
// image: a text without its NUL inside comes back cut at the image's end.
lib::HubDataHeader& HubHeader(const HubDataImage& image);
FarPtr FirstScreen(const HubDataImage& image);
FarPtr StartScreen(const HubDataImage& image);
// The first screen whose name equals name exactly; NIL when none does.
FarPtr FindScreen(const HubDataImage& image, std::string_view name);
// The NUL-terminated text at p (empty for NIL).
std::string TextAt(const HubDataImage& image, FarPtr p);
// The counted texts of a choice list (empty for NIL).
std::vector<std::string> ChoiceTexts(const HubDataImage& image, FarPtr list);
// The text pointer of the n-th node (from 1) of a TextListNode list; NIL when
// the list is shorter.
FarPtr NthNodeText(const HubDataImage& image, FarPtr firstNode, unsigned n);
// The number of nodes in a list.
unsigned NodeCount(const HubDataImage& image, FarPtr firstNode);

// The shell's fatal end: the program's fatal procedure with the text (or
// the two texts), then exit code 19.
[[noreturn]] void ShellFatal(std::string_view text);
[[noreturn]] void ShellFatal2(std::string_view text1, std::string_view text2);

}  // namespace hub::shell
