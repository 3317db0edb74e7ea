#include "platform/dos/dos_console.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/machine/gates.h"
#include "platform/machine/machine.h"
#include "platform/machine/regs.h"

namespace hub::pc::dos {
namespace {

void AppendLog(const uint8_t* data, size_t len) {
  MachineHeader& h = Machine::Header();
  int fd = -1;
  bool own = false;
  if (h.consoleLogFd >= 0) {
    fd = h.consoleLogFd;
  } else if (h.consoleLog[0]) {
    fd = open(h.consoleLog, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    own = true;
  }
  if (fd < 0) return;
  while (len > 0) {
    ssize_t n = write(fd, data, len);
    if (n <= 0) break;
    data += n;
    len -= size_t(n);
  }
  if (own) close(fd);
}

}  // namespace

void ConsoleWrite(const uint8_t* data, size_t len) {
  AppendLog(data, len);
  for (size_t i = 0; i < len; ++i) {
    Regs r;
    r.ax = uint16_t(0x0E00 | data[i]);
    r.bx = 0x0007;
    Int(0x10, r);
  }
}

void ConsoleLogNote(const std::string& line) {
  std::string s = line + "\r\n";
  AppendLog(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace hub::pc::dos
