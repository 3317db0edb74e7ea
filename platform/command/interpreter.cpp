#include "platform/command/interpreter.h"

#include <cstdio>
#include <optional>

#include "platform/command/batch_text.h"
#include "platform/command/builtins.h"
#include "platform/command/interpreter_services.h"
#include "platform/command/path_text.h"
#include "platform/command/program_search.h"
#include "platform/command/prompt_text.h"
#include "platform/command/redirect.h"
#include "platform/command/text_util.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"

namespace hub::pc::command {
namespace {

constexpr size_t kMaxLine = 127;        // DOS's longest command line
constexpr size_t kMaxCallDepth = 32;    // nested CALLs of batch files
constexpr uint16_t kBatchChunk = 256;

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

const char* ExecErrorMessage(uint16_t err) {
  switch (err) {
    case dos::kErrFileNotFound:
    case dos::kErrPathNotFound: return "Bad command or file name\r\n";
    case dos::kErrAccessDenied: return "Access denied\r\n";
    case dos::kErrNoMemory: return "Program too big to fit in memory\r\n";
    case dos::kErrBadEnvironment: return "Invalid environment\r\n";
    case dos::kErrBadFormat: return "Error in EXE file\r\n";
    default: return "EXEC failure\r\n";
  }
}

// A program file that can be opened: not a directory, not a device.
bool ProgramFileExists(const std::string& path) {
  uint16_t h = 0;
  if (DosOpen(path, kOpenRead, &h) != 0) return false;
  uint16_t info = 0;
  bool device = DosDeviceInfo(h, &info) == 0 && (info & 0x80);
  DosClose(h);
  return !device;
}

// A path in its fully qualified form ("C:\DIR\NAME.BAT"), as DOS keeps a
// batch file's name: a CD or drive change inside the batch file must not lose it.
std::string Qualified(const std::string& path) {
  auto cwd = [](char drive) -> std::optional<std::string> {
    std::string dir;
    if (drive < 'A' || drive > 'Z' || GetCurrentDirectory(uint8_t(drive - 'A'), &dir) != 0) return std::nullopt;
    return dir;
  };
  return FullPath(path, char('A' + DosCurrentDrive()), cwd).value_or(path);
}

}  // namespace

void Shell::RunOnce(const std::string& line) {
  Execute(line);
  while (!exit_ && !batch_.empty()) StepBatch();
}

void Shell::RunInteractive() {
  bool spaceBeforePrompt = false;
  while (!exit_) {
    if (!batch_.empty()) {
      StepBatch();
      spaceBeforePrompt = true;
      continue;
    }
    if (echo_) Out(std::string(spaceBeforePrompt ? "\r\n" : "") + Prompt());
    std::string line;
    if (!ReadLine(&line)) break;
    Execute(line);
    spaceBeforePrompt = !TrimBlanks(line).empty();
  }
}

bool Shell::ReadLine(std::string* line) {
  uint16_t info = 0;
  if (DosDeviceInfo(0, &info) == 0 && (info & 0x80) && (info & 0x01)) {
    // Ctrl-C while a line is typed cancels the line, not the interpreter:
    // INT 23h returns at once (the ROM's IRET gate) until the line is read.
    // Programs started afterwards get the handler that was there before.
    FarPtr breakHandler = DosGetVector(0x23);
    DosSetVector(0x23, RomGate(kGateIret));
    bool ok = ReadConsoleLine(line);
    DosSetVector(0x23, breakHandler);
    if (!ok) return false;
    Out("\n");  // buffered input echoes the CR; the line feed is ours
    return true;
  }
  // Redirected input is read a byte at a time, so that a program started by
  // this line goes on reading the same file right after it.
  Scratch b(1);
  std::string s;
  bool any = false;
  for (;;) {
    uint16_t got = 0;
    if (DosRead(0, b.ptr(), 1, &got) != 0 || got == 0) break;
    char c = char(b.host()[0]);
    if (c == 0x1A) break;
    any = true;
    if (c == '\n') break;
    if (c != '\r' && s.size() < kMaxLine) s.push_back(c);
  }
  if (!any) return false;
  // DOS's buffered input echoes what it reads from a file, too.
  Out(s + "\r\n");
  *line = s;
  return true;
}

std::string Shell::Prompt() {
  std::string text = env_.Get("PROMPT").value_or(kDefaultPrompt);
  return ExpandPrompt(text, [](char code) -> std::string {
    char buf[64];
    uint8_t drive = DosCurrentDrive();
    switch (code) {
      case 'P': {
        std::string dir;
        if (GetCurrentDirectory(drive, &dir) != 0) return "Current drive is no longer valid";
        return std::string(1, char('A' + drive)) + ":" + dir;
      }
      case 'N': return std::string(1, char('A' + drive));
      case 'D': {
        static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        DosDate d = DosGetDate();
        std::snprintf(buf, sizeof buf, "%s %02u-%02u-%04u", kDays[d.weekday % 7], d.month, d.day, d.year);
        return buf;
      }
      case 'T': {
        DosTime t = DosGetTime();
        std::snprintf(buf, sizeof buf, "%2u:%02u:%02u.%02u", t.hour, t.minute, t.second, t.hundredths);
        return buf;
      }
      default: {
        uint8_t major = 0, minor = 0;
        DosVersion(&major, &minor);
        std::snprintf(buf, sizeof buf, "MS-DOS Version %u.%02u", unsigned(major), unsigned(minor));
        return buf;
      }
    }
  });
}

void Shell::Execute(const std::string& line) {
  std::string_view t = TrimLeft(line);
  if (!t.empty() && t.front() == '@') t.remove_prefix(1);
  RedirectedLine rl = ParseRedirection(t);
  if (rl.syntaxError) {
    Err("Syntax error\r\n");
    return;
  }
  ActiveRedirection redirection;
  if (!redirection.Apply(rl.redirection)) return;
  Dispatch(rl.command, false);
}

void Shell::Dispatch(const std::string& text, bool call) {
  CommandWord w = SplitCommand(text, IsBuiltin);
  switch (w.kind) {
    case CommandKind::Empty:
      return;
    case CommandKind::Drive: {
      char letter = w.name[0];
      if (letter < 'A' || letter > 'Z' || !SelectDrive(uint8_t(letter - 'A')))
        Err("Invalid drive specification\r\n");
      return;
    }
    case CommandKind::Internal:
      FindBuiltin(w.name)->fn(*this, w.args);
      return;
    case CommandKind::External:
      RunProgram(w, call);
      return;
  }
}

void Shell::RunProgram(const CommandWord& word, bool call) {
  ProgramSearch plan = PlanProgramSearch(word.name, env_.Get("PATH").value_or(""));
  for (const std::string& candidate : plan.candidates) {
    if (!ProgramFileExists(candidate)) continue;
    if (TypeOfCandidate(candidate) == ProgramType::Bat) {
      StartBatch(candidate, word, call);
      return;
    }
    uint16_t returnWord = 0;
    if (uint16_t err = ExecProgram(candidate, word.args, &returnWord)) {
      Err(ExecErrorMessage(err));
      return;
    }
    lastReturn_ = uint8_t(returnWord);
    return;
  }
  Err("Bad command or file name\r\n");
}

void Shell::StartBatch(const std::string& path, const CommandWord& word, bool call) {
  BatchFrame f;
  f.path = Qualified(path);
  f.params.push_back(word.name);
  for (const std::string& a : SplitWords(word.args, false)) f.params.push_back(a);
  if (batch_.empty()) echoBeforeBatch_ = echo_;
  // Without CALL a batch file started from a batch file takes its place.
  if (inBatchLine_ && !call && !batch_.empty()) {
    batch_.back() = f;
    return;
  }
  if (batch_.size() >= kMaxCallDepth) {
    Err("Insufficient memory\r\n");
    return;
  }
  batch_.push_back(f);
}

bool Shell::NextBatchLine(BatchFrame& f, std::string* line) {
  if (f.ended) return false;
  uint16_t h = 0;
  if (DosOpen(f.path, kOpenRead, &h) != 0) {
    Err("Batch file missing\r\n");
    return false;
  }
  Scratch buf(kBatchChunk);
  std::string s;
  bool any = false, done = false;
  uint32_t pos = f.offset;
  if (DosSeek(h, 0, int32_t(pos)) != 0) done = true;
  while (!done) {
    uint16_t got = 0;
    if (DosRead(h, buf.ptr(), kBatchChunk, &got) != 0 || got == 0) break;
    const uint8_t* b = buf.host();
    for (uint16_t i = 0; i < got; ++i) {
      char c = char(b[i]);
      if (c == 0x1A) {
        f.ended = true;
        done = true;
        break;
      }
      ++pos;
      any = true;
      if (c == '\n') {
        done = true;
        break;
      }
      if (c != '\r' && s.size() < kMaxLine) s.push_back(c);
    }
  }
  DosClose(h);
  f.offset = pos;
  if (!any) return false;
  *line = s;
  return true;
}

void Shell::StepBatch() {
  std::string raw;
  if (!NextBatchLine(batch_.back(), &raw)) {
    batch_.pop_back();
    if (batch_.empty()) echo_ = echoBeforeBatch_;
    return;
  }
  const BatchFrame& f = batch_.back();
  std::vector<std::string> params(f.params.begin() + std::ptrdiff_t(std::min(f.shift, f.params.size())),
                                  f.params.end());
  std::string line = ExpandBatchLine(raw, params, [this](std::string_view name) { return env_.Get(name); });
  std::string_view t = TrimLeft(line);
  if (t.empty() || t.front() == ':') return;  // labels are skipped
  if (echo_ && t.front() != '@') Out("\r\n" + Prompt() + std::string(t) + "\r\n");
  inBatchLine_ = true;
  Execute(std::string(t));
  inBatchLine_ = false;
}

void Shell::RunIf(const std::string& args) {
  IfCommand c = ParseIf(args);
  if (!c.ok) {
    Err("Syntax error\r\n");
    return;
  }
  bool holds = false;
  switch (c.test) {
    case IfTest::ErrorLevel: holds = lastReturn_ >= c.level; break;
    case IfTest::Equal: holds = c.left == c.right; break;
    case IfTest::Exist: {
      std::vector<ListedFile> found;
      holds = FindFiles(c.left, 0, &found) == 0;
      break;
    }
  }
  if (holds != c.negate) Dispatch(c.command, false);
}

void Shell::RunCall(const std::string& args) { Dispatch(args, true); }

void Shell::Shift() {
  if (!batch_.empty() && batch_.back().shift < batch_.back().params.size()) ++batch_.back().shift;
}

}  // namespace hub::pc::command
