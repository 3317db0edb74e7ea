#include "platform/dos/dos_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/machine/gates.h"
#include "platform/machine/machine.h"
#include "platform/machine/regs.h"
#include "platform/video/machine_video.h"

namespace hub::pc::dos {
namespace {

// The console log as this process has it open: opened at its first write and
// kept, so that a run of writes costs one write(2) each.
struct OwnLog {
  int fd = -1;
  std::string path;
};
OwnLog gLog;

int LogDescriptor() {
  MachineHeader& h = Machine::Header();
  if (h.consoleLogFd >= 0) return h.consoleLogFd;
  if (!h.consoleLog[0]) return -1;
  if (gLog.fd < 0 || gLog.path != h.consoleLog) {
    if (gLog.fd >= 0) close(gLog.fd);
    gLog.path = h.consoleLog;
    gLog.fd = open(h.consoleLog, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  }
  return gLog.fd;
}

void AppendLog(const uint8_t* data, size_t len) {
  const int fd = LogDescriptor();
  if (fd < 0) return;
  while (len > 0) {
    ssize_t n = write(fd, data, len);
    if (n <= 0) break;
    data += n;
    len -= size_t(n);
  }
}

}  // namespace

// The DOS call that writes was the safe point, so the characters take none of
// their own. While INT 10h is the BIOS's, the run goes through its teletype in
// one pass; a program's own INT 10h handler is called for each character.
void ConsoleWrite(const uint8_t* data, size_t len) {
  AppendLog(data, len);
  if (GetVector(0x10) == RomGate(kGateInt10)) return video::MachineTeletypeRun(data, len, 0x07);
  for (size_t i = 0; i < len; ++i) {
    Regs r;
    r.ax = uint16_t(0x0E00 | data[i]);
    r.bx = 0x0007;
    CallVector(0x10, r);
  }
}

void ConsoleLogNote(const std::string& line) {
  std::string s = line + "\r\n";
  AppendLog(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace hub::pc::dos
