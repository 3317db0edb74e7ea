#include "editor/buffer_file.h"

#include <cstdio>
#include <cstring>

#include "editor/editor_front_end.h"
#include "editor/file_names.h"
#include "editor/view_state.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::typist {
namespace {

constexpr uint16_t kErrFileNotFound = 2;
constexpr uint16_t kErrPathNotFound = 3;
constexpr uint16_t kErrAccessDenied = 5;
constexpr char kCR = 0x0D;
constexpr char kLF = 0x0A;

// A name for the temporary file in the directory of `name` that is not
// taken yet; empty when none is free.
std::string TemporaryNameFor(std::string_view name) {
  for (int i = 0; i < 1000; ++i) {
    char base[16];
    std::snprintf(base, sizeof base, "TYP$%04d.$$$", i);
    const std::string candidate = MergeFileName(base, name);
    uint16_t handle = 0;
    const uint16_t err = pc::DosOpen(candidate, 0, &handle);
    if (err == 0) {
      pc::DosClose(handle);
      continue;
    }
    if (err == kErrFileNotFound) return candidate;
    return {};  // no such directory, no free handle, a failing disk
  }
  return {};
}

void SetSourcePath(TextBuffer* b, const std::string& path) {
  std::memset(b->sourcePath, 0, sizeof b->sourcePath);
  std::memcpy(b->sourcePath, path.data(), std::min(path.size(), sizeof b->sourcePath - 1));
}

// Whether a buffer other than `except` reads the file at that full path.
bool ReadByBuffer(const std::string& path, const TextBuffer* except) {
  for (const TextBuffer* b = BufferListHead(); b; b = b->nextBuffer) {
    if (b != except && b->reading && path == b->sourcePath) return true;
  }
  return false;
}

// The buffers reading `from` read `to` after a rename.
void FollowRename(const std::string& from, const std::string& to) {
  for (TextBuffer* b = BufferListHead(); b; b = b->nextBuffer) {
    if (b->reading && from == b->sourcePath) SetSourcePath(b, to);
  }
}

struct Replacement {
  SaveResult result = kSaveWritten;
  // With keepOpen: the handle of the new file, open for reading and writing.
  uint16_t handle = 0;
  bool handleOpen = false;
};

// Writes the new text to a temporary file, then puts it in place of `name`.
// `owner` is the buffer being saved, whose own source may be renamed or
// deleted once the text is complete.
Replacement Replace(std::string_view name, const std::function<bool(FileOutput&)>& produce, bool keepOpen,
                    TextBuffer* owner) {
  Replacement out;
  if (name.empty()) {
    out.result = kSaveCannotCreate;
    return out;
  }
  // A file that refuses writing is not replaced behind its back.
  uint16_t handle = 0;
  const uint16_t writable = pc::DosOpen(name, 1, &handle);
  if (writable == 0) {
    pc::DosClose(handle);
  } else if (writable == kErrAccessDenied) {
    out.result = kSaveCannotCreate;
    return out;
  }
  const std::string temp = TemporaryNameFor(name);
  if (temp.empty() || pc::DosCreate(temp, &handle) != 0) {
    if (!temp.empty()) pc::DosDelete(temp);  // the name was free: nothing of the user's
    out.result = kSaveCannotCreate;
    return out;
  }
  FileOutput output(handle);
  bool complete = produce(output);
  complete = output.Flush() && complete;
  if (complete && !keepOpen) {
    complete = pc::DosClose(handle) == 0;
    if (!complete) keepOpen = true;  // still to be closed below
  }
  if (!complete) {
    if (keepOpen) pc::DosClose(handle);
    pc::DosDelete(temp);
    out.result = kSaveShortWrite;
    return out;
  }

  const std::string fullName = FullDosPath(name);
  const std::string backup = MergeFileName(".BAK", name);
  const std::string fullBackup = FullDosPath(backup);
  // The old backup steps aside under a temporary name until the new file has
  // its name, so a failure on the way can put everything back.
  bool backedUp = false;
  std::string aside;
  uint16_t probe = 0;
  const uint16_t oldBackup = pc::DosOpen(backup, 0, &probe);
  if (oldBackup == 0) pc::DosClose(probe);
  // Anything but a file or nothing (a directory, a failing disk) is left alone.
  const bool backupFree = oldBackup == 0 || oldBackup == kErrFileNotFound;
  if (backupFree && fullBackup != fullName && !ReadByBuffer(fullBackup, owner)) {
    if (oldBackup == 0) {
      aside = TemporaryNameFor(name);
      if (!aside.empty() && pc::DosRename(backup, aside) != 0) aside.clear();
    }
    if ((oldBackup != 0 || !aside.empty()) && pc::DosRename(name, backup) == 0) {
      backedUp = true;
      FollowRename(fullName, fullBackup);
    } else if (!aside.empty()) {
      pc::DosRename(aside, backup);
      aside.clear();
    }
  }
  bool deleted = false;
  if (!backedUp) {
    // No backup: the old file gives way, unless another buffer still reads it.
    if (ReadByBuffer(fullName, owner)) {
      if (keepOpen) pc::DosClose(handle);
      pc::DosDelete(temp);
      out.result = kSaveCannotCreate;
      return out;
    }
    deleted = pc::DosDelete(name) == 0;
    if (deleted && owner && owner->reading && fullName == owner->sourcePath) {
      // Its whole rest is in the new text: it is never read again.
      pc::DosClose(owner->source);
      owner->reading = false;
    }
  }
  if (pc::DosRename(temp, name) != 0) {
    if (backedUp) {
      pc::DosRename(backup, name);
      FollowRename(fullBackup, fullName);
      if (!aside.empty()) pc::DosRename(aside, backup);
    }
    if (deleted) {
      // The old file is gone: the temporary file is the only copy, so it stays.
      out.handle = handle;
      out.handleOpen = keepOpen;
    } else {
      if (keepOpen) pc::DosClose(handle);
      pc::DosDelete(temp);
    }
    out.result = kSaveCannotCreate;
    return out;
  }
  // Should this fail, the old backup stays under its temporary name.
  if (!aside.empty()) pc::DosDelete(aside);
  out.handle = handle;
  out.handleOpen = keepOpen;
  return out;
}

}  // namespace

// --- FileOutput ---

bool FileOutput::WriteOut(const char* chars, int32_t n) {
  while (ok_ && n > 0) {
    const int32_t piece = std::min(n, kReadPiece);
    pc::Scratch area{size_t(piece)};
    std::memcpy(area.host(), chars, size_t(piece));
    uint16_t done = 0;
    if (pc::DosWrite(handle_, area.ptr(), uint16_t(piece), &done) != 0 || done != piece) {
      ok_ = false;
      written_ += done;
      return false;
    }
    written_ += uint32_t(piece);
    chars += piece;
    n -= piece;
  }
  return ok_;
}

bool FileOutput::Flush() {
  if (!ok_) return false;
  const int32_t n = used_;
  used_ = 0;
  return WriteOut(buffer_, n);
}

bool FileOutput::Put(const char* chars, int32_t n) {
  if (!ok_) return false;
  if (n <= 0) return true;
  if (used_ + n > kReadPiece && !Flush()) return false;
  if (n > kReadPiece) return WriteOut(chars, n);
  std::memcpy(buffer_ + used_, chars, size_t(n));
  used_ += n;
  return true;
}

bool FileOutput::PutLineEnd(bool lfAlone) {
  static constexpr char kCrLf[2] = {kCR, kLF};
  return lfAlone ? Put(kCrLf + 1, 1) : Put(kCrLf, 2);
}

// --- Writing ---

SaveResult ReplaceFile(std::string_view name, const std::function<bool(FileOutput&)>& produce) {
  return Replace(name, produce, false, nullptr).result;
}

SaveResult WriteBuffer(bool showMessage) { return WriteBuffer(CurrentBuffer(), showMessage); }

SaveResult WriteBuffer(TextBuffer* b, bool showMessage) {
  if (showMessage) FrontEnd().StatusMessage("Writing file...");
  while (MemoryAvailable() && CurrentLine(b) && LineDown(b)) {
  }
  GoToFirstLine(b);

  const bool wasReading = b->reading;
  uint32_t restOffset = 0;  // where the unread rest begins in the new file
  const auto produce = [b, &restOffset](FileOutput& out) {
    for (const TextLine* line = CurrentLine(b); line; line = line->next) {
      if (!out.Put(line->text, line->length) || !out.PutLineEnd(b->lfLineEnds)) return false;
    }
    if (!b->reading) return true;
    restOffset = out.Offset();
    if (!out.Put(reinterpret_cast<const char*>(b->readBuffer) + b->readIndex, b->readCount - b->readIndex)) {
      return false;
    }
    uint32_t position = 0;
    if (pc::DosSeek(b->source, 1, 0, &position) != 0) return false;
    bool ok = true;
    pc::Scratch piece(kReadPiece);
    for (;;) {
      uint16_t got = 0;
      if (pc::DosRead(b->source, piece.ptr(), uint16_t(kReadPiece), &got) != 0) {
        ok = false;
        break;
      }
      if (got == 0) break;
      if (!out.Put(reinterpret_cast<const char*>(piece.host()), got)) {
        ok = false;
        break;
      }
    }
    // Lazy reading goes on from here should the save not complete.
    return pc::DosSeek(b->source, 0, position) == 0 && ok;
  };

  const Replacement r = Replace(FieldText(b->name, kBufferNameSize), produce, wasReading, b);
  if (r.handleOpen) {
    // Reading goes on in the new file, behind the unread bytes still held.
    if (b->reading) pc::DosClose(b->source);
    b->source = r.handle;
    b->reading = true;
    pc::DosSeek(b->source, 0, restOffset + uint32_t(b->readCount - b->readIndex));
    SetSourcePath(b, r.result == kSaveWritten ? FullDosPath(FieldText(b->name, kBufferNameSize))
                                              : std::string());
  }
  if (r.result == kSaveWritten) b->saved = true;
  if (showMessage) {
    View().statusRedrawPending = true;
    FrontEnd().DrawStatusLine();
  }
  return r.result;
}

// --- Reading lines for insertion ---

ReadLinesResult ReadFileLines(std::string_view name, const std::function<void(const char*, int32_t)>& line) {
  uint16_t handle = 0;
  uint16_t err = pc::DosOpen(name, 2, &handle);
  if (err == kErrFileNotFound) {
    err = pc::DosCreate(name, &handle);
  } else if (err != 0 && err != kErrPathNotFound) {
    err = pc::DosOpen(name, 0, &handle);
  }
  if (err != 0) return ReadLinesResult::kCannotOpen;
  std::string current;
  bool afterCr = false;  // the last piece ended in a CR: a LF that follows is its pair
  bool pending = false;  // characters or a line start not yet handed on
  pc::Scratch piece(kReadPiece);
  ReadLinesResult result = ReadLinesResult::kRead;
  for (;;) {
    uint16_t got = 0;
    if (pc::DosRead(handle, piece.ptr(), uint16_t(kReadPiece), &got) != 0) {
      result = ReadLinesResult::kReadError;
      break;
    }
    if (got == 0) break;
    const char* data = reinterpret_cast<const char*>(piece.host());
    int32_t i = 0;
    if (afterCr && data[0] == kLF) i = 1;
    afterCr = false;
    int32_t start = i;
    for (; i < got; ++i) {
      const char c = data[i];
      if (c != kCR && c != kLF) continue;
      current.append(data + start, size_t(i - start));
      line(current.data(), int32_t(current.size()));
      current.clear();
      pending = false;
      if (c == kCR) {
        if (i + 1 < got) {
          if (data[i + 1] == kLF) ++i;
        } else {
          afterCr = true;
        }
      }
      start = i + 1;
    }
    if (start < got) {
      current.append(data + start, size_t(got - start));
      pending = true;
    }
  }
  if (pending) line(current.data(), int32_t(current.size()));
  pc::DosClose(handle);
  return result;
}

}  // namespace hub::typist
