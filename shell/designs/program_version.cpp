/*
 * Finds the version text inside a program file and shows it, and writes or deletes the shell's own
 * VERSION.TXT. ShowProgramVersion turns the program text into a path, feeds the file block by
 * block to a VersionMarkerScan and hands the finished scan to VersionMessage. The scan keeps its
 * state between blocks, so one scan object must see the whole file in order. WriteVersionFile does
 * not return: it ends the program with code 0, or with 19 after a fatal error message.
 */
#include "shell/designs/program_version.h"

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_paths.h"
#include "shell/designs/dialog_support.h"
#include "ui/alert_boxes.h"

namespace hub::shell {

namespace {
constexpr std::string_view kMarker = "VERSION";
constexpr size_t kVersionMax = 50;
constexpr uint16_t kBlock = 8192;
}  // namespace

void VersionMarkerScan::Feed(std::string_view block) {
  for (const char c : block) {
    switch (state_) {
      case State::Marker:
        if (c == kMarker[matched_]) {
          if (++matched_ == kMarker.size()) state_ = State::OpenQuote;
        } else {
          // The breaking byte is used up and not tried as a new first letter. In "VVERSION" the
          // second V breaks the match, the E after it cannot start one, and the marker is missed.
          matched_ = 0;
        }
        break;
      case State::OpenQuote:
        if (c == '"') state_ = State::Text;
        break;
      case State::Text:
        if (c == '"')
          state_ = State::Done;
        else if (text_.size() < kVersionMax)
          text_ += c;
        break;
      case State::Done:
        return;
    }
  }
}

std::string VersionMessage(std::string_view programText, const VersionMarkerScan& scan, std::string_view path) {
  if (!scan.found()) {
    std::string m = "This is a pre-HUB version of ";
    m += path;
    return m;
  }
  // Without a blank, find gives npos and substr takes the whole text.
  std::string m(programText.substr(0, programText.find(' ')));
  m += ": ";
  m += scan.text();
  return m;
}

bool ProgramPath(std::string_view programText, std::string& path) {
  const std::string_view name = programText.substr(0, programText.find(' '));
  const bool whole = (name.size() >= 2 && name[1] == ':') || (!name.empty() && name[0] == '\\');
  if (whole) return JoinPath(path, {name});
  return JoinPath(path, {lib::ProgramDirectory(), name});
}

uint16_t ShowProgramVersion(std::string_view programText) {
  std::string path;
  lib::FileRecord f;
  if (ProgramPath(programText, path)) lib::OpenFile(f, path, 0);
  if (path.empty() || f.result) {
    // With no path to show, the message names the program text up to its first blank.
    if (path.empty()) path = std::string(programText.substr(0, programText.find(' ')));
    std::string m = path;
    m += " not found";
    ShowDesignMessage(300, 55, m);
    return 0;
  }
  VersionMarkerScan scan;
  pc::Scratch buffer(kBlock);
  for (;;) {
    const uint16_t got = lib::ReadFile(f, buffer.ptr(), kBlock);
    if (f.result || got == 0) break;
    scan.Feed(std::string_view(reinterpret_cast<const char*>(buffer.host()), got));
    // A short block is the end of the file, so no further read is needed.
    if (got < kBlock) break;
  }
  lib::CloseFile(f);
  ShowDesignMessage(500, 55, VersionMessage(programText, scan, path));
  return 2;
}

void WriteVersionFile() {
  std::string path;
  lib::FileRecord f;
  bool ok = JoinPath(path, {lib::ProgramDirectory(), "VERSION.TXT"});
  if (ok) {
    lib::CreateFile(f, path);
    ok = f.result == 0;
  }
  if (ok) {
    pc::Scratch line(kShellVersionLine.size());
    pc::CopyToReal(line.ptr(), kShellVersionLine.data(), kShellVersionLine.size());
    lib::WriteFile(f, line.ptr(), uint16_t(kShellVersionLine.size()));
    ok = f.result == 0;
    // The file is closed even after a failed write, and ok keeps that earlier failure whatever the
    // close reports.
    lib::CloseFile(f);
    ok = ok && f.result == 0;
  }
  if (!ok) {
    lib::FatalErrorProc("Unable to open VERSION.TXT");
    lib::ExitProgram(19);
  }
  lib::ExitProgram(0);
}

void DeleteVersionFile() {
  std::string path;
  lib::FileRecord f;
  if (JoinPath(path, {lib::ProgramDirectory(), "VERSION.TXT"})) lib::DeleteFile(path, f);
}

}  // namespace hub::shell
