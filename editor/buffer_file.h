// The buffers' files: writing a buffer (the Output command and the save at
// the end of a run), writing any text as a new version of a file, and
// reading a file's lines for insertion into the text.
//
// A file is never written in place: the new text goes to a temporary file
// in the same directory, every read and write count checked; only when it
// is complete is the old file renamed to its backup and the temporary file
// given the name. On failure the temporary file is removed and the file
// stays as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editor/text_buffer.h"

namespace hub::typist {

enum SaveResult : int {
  kSaveWritten = 0,
  kSaveShortWrite = 1,    // a write fell short (disk full) or a read failed
  kSaveCannotCreate = 2,  // the file could not be created or given its name
};

// Output through a 1024-byte buffer to an open handle; a text longer than
// the buffer is written straight. Once a write falls short every later call
// answers false.
class FileOutput {
 public:
  explicit FileOutput(uint16_t handle) : handle_(handle) {}
  bool Put(const char* chars, int32_t n);
  bool PutLineEnd(bool lfAlone);
  bool Flush();
  bool ok() const { return ok_; }
  // Bytes handed to DOS so far plus those still in the buffer.
  uint32_t Offset() const { return written_ + uint32_t(used_); }

 private:
  bool WriteOut(const char* chars, int32_t n);
  uint16_t handle_;
  bool ok_ = true;
  uint32_t written_ = 0;
  int32_t used_ = 0;
  char buffer_[kReadPiece];
};

// Writes the file `name` anew: `produce` writes the whole text and answers
// false when something it reads fails. The backup is MergeFileName(".BAK",
// name): the old backup deleted, the file renamed to it; skipped when it is
// the file's own name, when a buffer still reads it, or when it cannot be
// made.
SaveResult ReplaceFile(std::string_view name, const std::function<bool(FileOutput&)>& produce);

// WriteBuffer on the current buffer: reads on while memory allows, writes the
// held lines (with LF alone or CR LF, as the file had them) and the unread
// rest byte for byte. A buffer still reading reads on from the new file where
// the unread rest begins. The cursor ends at the first line. With
// showMessage, "Writing file..." on the status line and the status line
// redrawn afterwards.
SaveResult WriteBuffer(bool showMessage);
SaveResult WriteBuffer(TextBuffer* buffer, bool showMessage);

enum class ReadLinesResult { kRead, kCannotOpen, kReadError };

// Ctrl-K R's reader: opens the file (creating it empty when it does not
// exist) and hands each line to `line` in order. CR, CR LF and LF alone end a
// line, also when a CR LF pair is split between two reads; Ctrl-Z is an
// ordinary character; lines have no length limit; a last line without a line
// end counts. Stops at a read error after the lines read so far.
ReadLinesResult ReadFileLines(std::string_view name,
                              const std::function<void(const char* chars, int32_t n)>& line);

}  // namespace hub::typist
