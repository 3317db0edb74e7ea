/*
 * Loads the key table from disk, detects changes to it and saves it by replacing the file.
 * ReadKeyFile sets the baseline that KeyTableChanged compares the working table with, so it has to
 * run before any change that is to be noticed. WriteKeyFile does not move the baseline.
 */
#include "editor/key_file.h"

#include <algorithm>
#include <cstring>

#include "editor/file_names.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::typist {
namespace {

constexpr char kKeyFileName[] = "TYPIST.KEY";
constexpr char kTemporaryName[] = "TYPIST.$$$";
constexpr uint8_t kOpenReadWrite = 2;
constexpr uint16_t kTableSize = sizeof(KeyBindingTable);

KeyBindingTable gBaseline = DefaultKeyBindingTable();

// The number of values of each option byte: direction, scope, prompt,
// ignore case, whole words, the dialog's last row.
constexpr uint8_t kOptionValues[] = {2, 3, 2, 2, 2, 2};

void DefaultOutOfRange(KeyBindingTable& t) {
  const KeyBindingTable d = DefaultKeyBindingTable();
  uint8_t* o = reinterpret_cast<uint8_t*>(&t.options);
  const uint8_t* od = reinterpret_cast<const uint8_t*>(&d.options);
  // Stops before the spare bytes, which have no range.
  for (size_t i = 0; i < sizeof kOptionValues; ++i)
    if (o[i] >= kOptionValues[i]) o[i] = od[i];
}

}  // namespace

std::string KeyFilePath(std::string_view ownPath) {
  if (ownPath.empty()) return {};
  // "C:\HUB\X.EXE" is cut after its last backslash and gives "C:\HUB\TYPIST.KEY"; a bare name
  // gives just the file name.
  const size_t cut = ownPath.find_last_of("\\/:");
  std::string path(ownPath.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
  path += kKeyFileName;
  return path;
}

void ReadKeyFile(std::string_view path) {
  KeyBindingTable& t = WorkingKeyTable();
  uint16_t handle = 0;
  if (!path.empty() && pc::DosOpen(path, kOpenReadWrite, &handle) == 0) {
    pc::Scratch area(kTableSize);
    uint16_t done = 0;
    // A failed read copies nothing, so the table keeps its earlier values.
    if (pc::DosRead(handle, area.ptr(), kTableSize, &done) == 0)
      std::memcpy(&t, area.host(), std::min<uint16_t>(done, kTableSize));
    pc::DosClose(handle);
    DefaultOutOfRange(t);
  }
  gBaseline = t;
}

void WriteKeyFile(std::string_view path) {
  if (path.empty()) return;
  const std::string temporary = MergeFileName(kTemporaryName, path);
  uint16_t handle = 0;
  if (pc::DosCreate(temporary, &handle) != 0) return;
  pc::Scratch area(kTableSize);
  std::memcpy(area.host(), &WorkingKeyTable(), kTableSize);
  uint16_t done = 0;
  // DOS reports a full disk as success with a short count, hence the second test.
  const bool written = pc::DosWrite(handle, area.ptr(), kTableSize, &done) == 0 && done == kTableSize;
  const bool closed = pc::DosClose(handle) == 0;
  if (!written || !closed) {
    pc::DosDelete(temporary);
    return;
  }
  // The old file goes only once the new bytes are complete beside it.
  const uint16_t deleted = pc::DosDelete(path);
  // Error 2 is "file not found": there was no old file, and the rename can go ahead.
  if (deleted != 0 && deleted != 2) {
    pc::DosDelete(temporary);
    return;
  }
  pc::DosRename(temporary, path);
}

// Comparing raw bytes works because the record is packed and has no padding.
bool KeyTableChanged() { return std::memcmp(&WorkingKeyTable(), &gBaseline, kTableSize) != 0; }

KeyBindingTable& BaselineKeyTable() { return gBaseline; }

}  // namespace hub::typist
