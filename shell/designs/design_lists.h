// The design list (DESIGNS.LST in the project directory) and the current
// design's file list (FILES.LST in the design directory): tables of far
// pointers to 65-byte records that come from pools of 2000-byte Heap blocks.
// Every load merges the stored list with the directory: vanished entries are
// dropped, new ones added with a bare name, the result sorted.
//
// The tables, their counts and the four shown texts live in machine memory so
// that the design manager's scrolling lists and labelled values show them
// directly. A list exists only while the design manager or one of its
// commands is active.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/farptr.h"
#include "shell/designs/design_list_record.h"

namespace hub::shell {

using hub::pc::FarPtr;

enum class ListKind : uint8_t { Designs, Files };

constexpr uint16_t kMaxDesigns = 150;
constexpr uint16_t kMaxFiles = 1600;
constexpr uint16_t kPoolBlockSize = 2000;
constexpr uint16_t kDesignPoolSlots = 10;
constexpr uint16_t kFilePoolSlots = 52;

// Module initialisation (once): empty pools and lists.
void InitDesignLists();

// The current design's name, the last component of the design directory;
// the shell sets it whenever it changes design.
void SetListDesignName(std::string_view name);
std::string ListDesignName();

// Read the list file and merge it with a directory scan; TRUE when the list
// differs from the file (an entry was dropped or added).
bool ReadDesignList();
bool ReadFileList();
// Free, take the first block, read and merge, update the shown texts, change
// to the design directory and, with redraw, cut the lines to the design view's
// width and call the redraw hook.
bool LoadDesignList(bool redraw);
bool LoadFileList(bool redraw);
// Write the list file beside the old one (as .$$$) and put it in the old
// one's place once the whole list is written. A list file that cannot be
// created is silently not written; a failed write leaves the old list as it
// was and ends the program with the DOS error text.
void SaveDesignList();
void SaveFileList();
void FreeDesignList();
void FreeFileList();

// A new record from a list's pool (NIL when the pool is full); its bytes are
// zero. The pick lists and the vendor list use the pools the same way.
FarPtr NewListRecord(ListKind kind);
// Appends a record with the line to the list unless the list is full: false then.
bool AddListLine(ListKind kind, std::string_view line);

// 1-based index of the record whose name (its first width characters, cut at
// the first blank) equals the key's first width characters, 0 when none; a
// binary search over a sorted table.
uint16_t FindInList(std::string_view key, FarPtr list, uint16_t count, uint8_t width);
// Removes the records whose seen mark (byte 64) is 0; TRUE when any was.
bool DropVanished(uint16_t& count, FarPtr list);
// Writes a NUL after every line's shown characters and sorts the pointers by line.
void SortList(FarPtr list, uint16_t count);
void FindCurrentDesign();
void FindSelectedFile();

// Every line of both lists cut to at most width characters, or back to its
// full length (byte 0 := byte 64).
void CutListLines(uint8_t width);
void FullListLines();

// Accessors for the design manager and the commands.
FarPtr ListItems(ListKind kind);     // element k - 1 points at record k
FarPtr ListCountPtr(ListKind kind);  // the 16-bit count
uint16_t ListCount(ListKind kind);
DesignListRecord& ListRecord(ListKind kind, uint16_t index);  // 1-based
std::string ListLine(ListKind kind, uint16_t index);          // its shown characters
bool ListChanged(ListKind kind);
void SetListChanged(ListKind kind, bool changed);
uint16_t CurrentDesignIndex();
uint16_t SelectedFileIndex();
void SetSelectedFileName(std::string_view name);
uint32_t DesignTotalSize();
uint16_t NewestFileDate();
uint16_t NewestFileTime();

// The counted texts the design manager shows.
enum class ListText : uint8_t { TotalSize, LastModified, FileSize, FileDate };
FarPtr ListTextPtr(ListText which);
std::string ListTextValue(ListText which);

// "MM-DD-YY" (the DOS year field plus 80) and "HH:MM".
std::string DateText(uint16_t dosDate);
std::string TimeText(uint16_t dosTime);

// The design manager's redraw of a list and its values; nothing until set.
using ListRedrawProcedure = void (*)(ListKind kind);
extern ListRedrawProcedure ListRedrawHook;

}  // namespace hub::shell
