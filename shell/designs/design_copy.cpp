/*
 * Copies the files of one design directory into another and rewrites the references to the old
 * design name in the copies. CopyDesignFiles collects the file names first, copies them one by one
 * and, if every copy succeeded, changes to the destination and calls CheckRestoredDesign, which
 * streams each matching file through RewriteFile. Progress goes to a strip along the top of the
 * screen: the drawing code sets the origin to the corner and the strip's users then leave it at
 * (0, 10) for whatever is drawn next.
 */
#include "shell/designs/design_copy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/directory_scan.h"
#include "shell/designs/file_copy.h"
#include "ui/driver_slots.h"
#include "ui/ui_colours.h"

namespace hub::shell {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (Upper(a[k]) != Upper(b[k])) return false;
  return true;
}

// The text drawn with the drawing origin at the screen corner.
void DrawTopText(std::string_view text, int16_t x) {
  // A counted text has its length in the first byte, so "Working" is stored as 7 followed by its
  // seven characters; the single count byte limits a text to 255.
  pc::Scratch counted(uint16_t(text.size() + 1));
  pc::Poke8(counted.ptr(), uint8_t(text.size()));
  pc::CopyToReal(counted.ptr() + 1, text.data(), text.size());
  ui::slots::SetOrigin(0, 0);
  ui::slots::SetColor(ui::TextColour);
  ui::slots::DrawCountedText(counted.ptr(), x, 8);
}

// Dots drawn since the strip was last started, from 0 to 16.
int gDots = 0;

// The byte-by-byte match of the search text: matched bytes are held until the
// whole text has matched (the replacement goes out) or a byte breaks the match.
struct ReferenceMatcher {
  std::string_view search, replacement;
  size_t held = 0;
  // held survives from call to call, so a reference split between two read chunks is still found.
  // With the search text ".\PUMP", held is 4 after ".\PU" and nothing has gone out; an "X" then
  // puts out ".\PUX" unchanged. The search text must not be empty, because search[held] is read
  // before any length test.
  void Feed(char c, std::string& out) {
    if (c == search[held]) {
      if (++held == search.size()) {
        out += replacement;
        held = 0;
      }
      return;
    }
    out.append(search.substr(0, held));
    out += c;
    held = 0;
  }
  // Puts out a match left incomplete at the end of the file; without this a file ending in ".\PU"
  // would lose those four bytes.
  void Finish(std::string& out) {
    out.append(search.substr(0, held));
    held = 0;
  }
};

// Changes drive and directory to the path (a directory prefix or not).
void ChangeTo(std::string_view path) {
  // DOS keeps a current directory for each drive and changing directory does not select the drive,
  // so the drive is selected separately; "c:" gives 2.
  if (path.size() >= 2 && path[1] == ':') pc::DosSelectDrive(uint8_t(Upper(path[0]) - 'A'));
  pc::DosChangeDirectory(DirectoryForChange(path));
}

// Rewrites one file through base.BAK and base.TF; a file that cannot be
// renamed, opened or created is reported with the DOS error text and left
// under its own name.
void RewriteFile(const std::string& name, std::string_view search, std::string_view replacement) {
  // For a name without a dot, find gives npos and substr takes the whole name. FILES.LST leads to
  // FILES.BAK and FILES.TF.
  const size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string bak = base + ".BAK", tf = base + ".TF";
  lib::FileRecord gone;
  // A DOS rename fails when the new name exists, so an earlier .BAK has to go first. Having none
  // to delete is normal, so the outcome is not looked at.
  lib::DeleteFile(bak, gone);
  uint8_t renamed = 0;
  lib::RenameFile(name, bak, renamed);
  if (renamed) {
    lib::ShowDOSError(renamed);
    return;
  }
  // The old contents go back under the file's name when the rewrite cannot start.
  const auto putBack = [&] {
    uint8_t back = 0;
    lib::RenameFile(bak, name, back);
  };
  lib::FileRecord in;
  lib::OpenFile(in, bak, 0);
  if (in.result) {
    lib::ShowDOSError(in.result);
    putBack();
    return;
  }
  lib::FileRecord out;
  lib::CreateFile(out, tf);
  if (out.result) {
    lib::ShowDOSError(out.result);
    lib::CloseFile(in);
    putBack();
    return;
  }
  ui::slots::SetOrigin(0, 0);
  ui::slots::ClearRectangle(0, 0, 300, 9);
  std::string shown = "Checking ";
  shown += name;
  DrawTopText(shown, 0);
  ui::slots::SetOrigin(0, 10);

  constexpr uint16_t kChunk = 4096;
  pc::Scratch buffer(kChunk);
  std::string pending;
  ReferenceMatcher matcher{search, replacement};
  // Replacements can make pending longer than a chunk: of 4100 bytes, 4096 are written and 4 wait
  // for the next call, unless all is set.
  auto flush = [&](bool all) {
    while (pending.size() >= kChunk || (all && !pending.empty())) {
      const uint16_t n = uint16_t(std::min<size_t>(pending.size(), kChunk));
      pc::CopyToReal(buffer.ptr(), pending.data(), n);
      lib::WriteFileOrExit(out, buffer.ptr(), n);
      pending.erase(0, n);
    }
  };
  for (;;) {
    const uint16_t got = lib::ReadFile(in, buffer.ptr(), kChunk);
    if (in.result || got == 0) break;
    std::string chunk(got, '\0');
    // The bytes must leave the buffer here, because flush uses the same buffer for writing.
    pc::CopyFromReal(chunk.data(), buffer.ptr(), got);
    for (char c : chunk) matcher.Feed(c, pending);
    flush(false);
  }
  // Finish comes before the last flush so that the bytes still held are written too.
  matcher.Finish(pending);
  flush(true);
  lib::CloseFile(in);
  lib::CloseFile(out);
  if (out.result) lib::ExitOnError(out.result);
  uint8_t result = 0;
  lib::RenameFile(tf, name, result);
  if (result) lib::ShowDOSError(result);
}

}  // namespace

bool IsConfigurationFile(std::string_view extension) {
  return SameIgnoringCase(extension, ".CFG") || SameIgnoringCase(extension, ".BCF") ||
         SameIgnoringCase(extension, ".DAT");
}

void CheckRestoredDesign(std::string_view oldName, std::string_view newName) {
  std::string search = ".\\";
  search += oldName;
  std::string replacement = ".\\";
  replacement += newName;
  for (const char* pattern : {"*.CFG", "FILES.LST", "*.INX"}) {
    std::vector<FoundEntry> found;
    ScanDirectory(pattern, 0, found);
    for (const FoundEntry& e : found) RewriteFile(e.name, search, replacement);
  }
  ui::slots::SetOrigin(0, 0);
  ui::slots::ClearRectangle(0, 0, 300, 9);
  ui::slots::SetOrigin(0, 10);
}

bool CopyDesignFiles(uint8_t mode, std::string_view source, std::string_view destination) {
  const std::string project = lib::ProjectDirectory();
  std::string pattern, sourceDir, destinationDir;
  if (!IsDesignName(source) || !IsDesignName(destination)) return false;
  if (!JoinPath(pattern, {project, source, "\\*.*"}) || !JoinPath(sourceDir, {project, source, "\\"}) ||
      !JoinPath(destinationDir, {project, destination, "\\"}))
    return false;
  std::vector<FoundEntry> found;
  ScanDirectory(pattern, 0, found);
  if (found.empty()) return true;
  ShowWorking();
  bool ok = true;
  for (const FoundEntry& e : found) {
    const size_t dot = e.name.find('.');
    const std::string base = e.name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : e.name.substr(dot);
    const bool skip = SameIgnoringCase(e.name, "HUB.CFG") || (mode == kCopyAllButConfiguration && IsConfigurationFile(extension));
    if (ok && !skip) {
      // With source PUMP and destination VALVE, PUMP.PRJ becomes VALVE.PRJ while NOTES.TXT keeps
      // its name.
      std::string target = base == source ? std::string(destination) + extension : e.name;
      std::string from, to;
      // The chain stops at the first path that does not fit, so no copy is tried with it. Once ok
      // is false the loop only draws dots.
      ok = JoinPath(from, {sourceDir, e.name}) && JoinPath(to, {destinationDir, target}) && CopyFileKeepDate(from, to);
    }
    ShowWorkingDot();
  }
  if (ok) {
    // CheckRestoredDesign scans bare patterns such as *.CFG, so the destination must be the
    // current directory when it runs.
    ChangeTo(destinationDir);
    CheckRestoredDesign(source, destination);
  }
  ChangeTo(project);
  ClearWorking();
  return ok;
}

void ShowWorking() {
  gDots = 0;
  DrawTopText("Working", 0);
  ui::slots::SetOrigin(0, 10);
}

void ShowWorkingDot() {
  // Sixteen dots fit, at columns 56 to 176 in steps of 8; the seventeenth clears them and starts
  // again at 56, just past "Working".
  if (gDots > 15) {
    ui::slots::SetOrigin(0, 0);
    ui::slots::ClearRectangle(56, 6, 300, 8);
    gDots = 0;
  }
  DrawTopText(".", int16_t(56 + 8 * gDots));
  ui::slots::SetOrigin(0, 10);
  ++gDots;
}

void ClearWorking() {
  ui::slots::SetOrigin(0, 0);
  ui::slots::ClearRectangle(0, 0, 300, 9);
  ui::slots::SetOrigin(0, 10);
}

}  // namespace hub::shell
