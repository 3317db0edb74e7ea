#include "platform/dos/dos_char_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/dos/dos_console.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_handles.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/input/input_queue.h"
#include "platform/input/input_state.h"
#include "platform/input/pc_key_names.h"
#include "platform/input/bios_keyboard.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {
namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kCtrlZ = 0x1A;

input::ConsoleState& Con() { return input::Input().con; }

// --- The keyboard as the CON device reads it ---

std::optional<uint8_t> ConTake() {
  input::ConsoleState& c = Con();
  if (c.breakSeen) {
    c.breakSeen = 0;
    return kCtrlC;
  }
  if (c.hasScan) {
    c.hasScan = 0;
    return c.scan;
  }
  std::optional<uint16_t> w = input::TakeKey();
  if (!w) return std::nullopt;
  uint16_t d = input::DosKeyWord(*w);
  if ((d & 0xFF) == 0) {
    c.hasScan = 1;
    c.scan = uint8_t(d >> 8);
  }
  return uint8_t(d);
}

bool ConReady() { return Con().breakSeen || Con().hasScan || !input::KeysEmpty(); }

uint8_t ConWait() {
  for (;;) {
    if (std::optional<uint8_t> c = ConTake()) return *c;
    input::KeyWait();
  }
}

// A Ctrl-Break seen, or ^C the next key typed: taken.
bool TakeBreak() {
  input::ConsoleState& c = Con();
  if (c.breakSeen) {
    c.breakSeen = 0;
    return true;
  }
  if (c.hasScan) return false;
  std::optional<uint16_t> w = input::PeekKey();
  if (!w || uint8_t(input::DosKeyWord(*w)) != kCtrlC) return false;
  input::TakeKey();
  return true;
}

// --- Standard input and output ---

// Handle 0: the keyboard while it is CON (or closed); else its SFT entry.
int StdinEntry() {
  int e = dos::CurrentEntry(0);
  if (e < 0) return -1;
  const dos::SftEntry& s = dos::Sft(e);
  return s.kind == dos::kSftDevice && s.device == dos::DeviceId::Con ? -1 : e;
}

// A character from redirected standard input; nullopt at its end.
std::optional<uint8_t> EntryRead(int e) {
  uint8_t c = 0;
  if (dos::ReadEntry(e, &c, 1) != 1) return std::nullopt;
  return c;
}

bool EntryReady(int e) {
  const dos::SftEntry& s = dos::Sft(e);
  if (s.kind != 1 || s.hostFd < 0) return false;
  struct stat st {};
  off_t pos = lseek(s.hostFd, 0, SEEK_CUR);
  return fstat(s.hostFd, &st) == 0 && pos >= 0 && pos < st.st_size;
}

bool StdinReady() {
  int e = StdinEntry();
  return e < 0 ? ConReady() : EntryReady(e);
}

std::optional<uint8_t> StdinTake() {
  int e = StdinEntry();
  return e < 0 ? ConTake() : EntryRead(e);
}

// Waits for a character; the end of redirected input reads as Ctrl-Z.
uint8_t StdinWait() {
  int e = StdinEntry();
  if (e < 0) return ConWait();
  return EntryRead(e).value_or(kCtrlZ);
}

void StdoutWrite(const uint8_t* data, size_t len) {
  int e = dos::CurrentEntry(1);
  if (e >= 0 && len) dos::WriteEntry(e, data, len);
}
void StdoutWrite(const std::string& s) { StdoutWrite(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

// --- Ctrl-C ---

void HandleCtrlC(const Regs* caller) {
  StdoutWrite("^C\r\n");
  Regs r = caller ? *caller : Regs{};
  r.set_carry(false);
  Int(0x23, r);
  if (r.carry()) dos::Terminate(0, dos::kTermCtrlC);
}

void BreakCheck(const Regs* caller) {
  if (TakeBreak()) HandleCtrlC(caller);
}

// --- Line input (0Ah and cooked CON reads) ---

struct LineInput {
  size_t maxChars;   // characters before the CR
  bool fromStdin;    // else the keyboard
  bool toStdout;     // echo to standard output, else to CON
  bool echoLf;       // CR echoes CR LF (CON reads), not CR alone (0Ah)
  const Regs* regs;  // for INT 23h
};

void Echo(const LineInput& in, const std::string& s) {
  if (in.toStdout) {
    StdoutWrite(s);
  } else {
    dos::ConsoleWrite(s);
  }
}

// Control characters other than tab echo as ^ and a letter.
std::string Shown(uint8_t c) {
  if (c < 0x20 && c != '\t') return std::string{'^', char(c + 0x40)};
  return std::string(1, char(c));
}

std::string ReadLine(const LineInput& in) {
  std::string line;
  const bool keyboard = !in.fromStdin || StdinEntry() < 0;
  for (;;) {
    uint8_t c = keyboard ? ConWait() : StdinWait();
    switch (c) {
      case 0x0D:
        Echo(in, in.echoLf ? "\r\n" : "\r");
        return line;
      case 0x0A:
        Echo(in, "\r\n");
        break;
      case 0x08:
      case 0x7F:
        if (!line.empty()) {
          std::string erase = Shown(uint8_t(line.back())).size() == 2 ? "\b\b  \b\b" : "\b \b";
          line.pop_back();
          Echo(in, erase);
        }
        break;
      case 0x1B:
        Echo(in, "\\\r\n");
        line.clear();
        break;
      case 0x00:
        // An extended key: its scan code follows; line editing has no use for it.
        if (keyboard) ConWait();
        break;
      default:
        if (c == kCtrlC && keyboard) {
          HandleCtrlC(in.regs);
          line.clear();
          break;
        }
        if (c == kCtrlZ && !keyboard) {
          // The end of redirected input ends the line.
          if (line.empty()) line.push_back(char(c));
          return line;
        }
        if (line.size() < in.maxChars) {
          line.push_back(char(c));
          Echo(in, Shown(c));
        } else {
          Echo(in, "\a");
        }
        break;
    }
  }
}

// --- The INT 21h functions ---

// 01h and 08h: wait for a character; ^C from the keyboard breaks.
uint8_t ReadChecked(Regs& r) {
  BreakCheck(&r);
  for (;;) {
    bool keyboard = StdinEntry() < 0;
    uint8_t c = StdinWait();
    if (c == kCtrlC && keyboard) {
      HandleCtrlC(&r);
      continue;
    }
    return c;
  }
}

}  // namespace

// INT 21h functions, called through the dispatch table (int21_table.cpp).
void Fn01ReadEcho(Regs& r) {
  uint8_t c = ReadChecked(r);
  StdoutWrite(&c, 1);
  r.set_al(c);
}

void Fn02Write(Regs& r) {
  BreakCheck(&r);
  uint8_t c = r.dl();
  StdoutWrite(&c, 1);
  r.set_al(c);
}

void Fn06Direct(Regs& r) {
  if (r.dl() != 0xFF) {
    uint8_t c = r.dl();
    StdoutWrite(&c, 1);
    r.set_al(c);
    return;
  }
  // With BREAK on, DOS checks at every call: a Ctrl-Break is taken here
  // rather than read as a ^C.
  if (dos::State().breakCheck) BreakCheck(&r);
  if (std::optional<uint8_t> c = StdinTake()) {
    r.set_al(*c);
    r.set_zero(false);
    return;
  }
  input::IdlePoll(input::IdleKind::Input);
  r.set_al(0);
  r.set_zero(true);
}

void Fn07Raw(Regs& r) { r.set_al(StdinWait()); }
void Fn08NoEcho(Regs& r) { r.set_al(ReadChecked(r)); }

void Fn09WriteString(Regs& r) {
  BreakCheck(&r);
  std::string s;
  for (uint32_t i = r.dx; i <= 0xFFFF; ++i) {
    uint8_t c = Peek8(FarPtr(r.ds, uint16_t(i)));
    if (c == '$') break;
    s.push_back(char(c));
  }
  StdoutWrite(s);
  r.set_al('$');
}

void Fn0ABufferedInput(Regs& r) {
  BreakCheck(&r);
  FarPtr buf(r.ds, r.dx);
  uint8_t max = Peek8(buf);
  if (max == 0) return;
  std::string line = ReadLine(LineInput{size_t(max - 1), true, true, false, &r});
  Poke8(buf + 1, uint8_t(line.size()));
  CopyToReal(buf + 2, line.data(), line.size());
  Poke8(buf + 2 + int(line.size()), 0x0D);
}

void Fn0BStatus(Regs& r) {
  BreakCheck(&r);
  if (StdinReady()) {
    r.set_al(0xFF);
    return;
  }
  input::IdlePoll(input::IdleKind::Input);
  r.set_al(0x00);
}

void Fn0CFlushAndRead(Regs& r) {
  input::FlushKeys();
  Con().hasScan = 0;
  switch (r.al()) {
    case 0x01: return Fn01ReadEcho(r);
    case 0x06: return Fn06Direct(r);
    case 0x07: return Fn07Raw(r);
    case 0x08: return Fn08NoEcho(r);
    case 0x0A: return Fn0ABufferedInput(r);
    default: r.set_al(0); return;
  }
}


long ReadConsole(uint8_t* buf, size_t len) {
  if (len == 0) return 0;
  input::ConsoleState& c = Con();
  if (c.linePos >= c.lineLen) {
    c.linePos = c.lineLen = 0;
    BreakCheck(nullptr);
    std::string line = ReadLine(LineInput{127, false, false, true, nullptr});
    if (!line.empty() && uint8_t(line[0]) == kCtrlZ) return 0;
    line += "\r\n";
    std::memcpy(c.line, line.data(), line.size());
    c.lineLen = uint16_t(line.size());
  }
  size_t n = std::min<size_t>(len, c.lineLen - c.linePos);
  std::memcpy(buf, c.line + c.linePos, n);
  c.linePos = uint16_t(c.linePos + n);
  return long(n);
}

void CheckBreakAtDosCall(Regs& r) {
  if (!dos::State().breakCheck || !input::InputReady()) return;
  if (r.ah() >= 0x01 && r.ah() <= 0x0C) return;
  BreakCheck(&r);
}

void CheckConsoleBreak() {
  if (input::InputReady()) BreakCheck(nullptr);
}

}  // namespace hub::pc::dos
