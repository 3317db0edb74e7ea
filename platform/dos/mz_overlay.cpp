#include "platform/dos/mz_overlay.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/dos/dos_paths.h"
#include "platform/dos/mz_header.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/memory.h"

namespace hub::pc::dos {

uint16_t LoadOverlay(const std::string& path, uint16_t loadSeg, uint16_t relocation) {
  ResolvedPath rp = ResolvePath(path);
  if (rp.error) return rp.error;
  if (!rp.exists || rp.isDir || rp.device != DeviceId::None) return kErrFileNotFound;
  int fd = open(rp.host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kErrAccessDenied;
  std::vector<uint8_t> file;
  uint8_t buf[8192];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) file.insert(file.end(), buf, buf + n);
  close(fd);
  size_t start = 0, size = file.size();
  std::vector<std::pair<uint16_t, uint16_t>> relocs;
  MzHeader h;
  if (ReadMzHeader(file, &h)) {
    const uint32_t total = h.fileBytes;
    start = h.headerBytes;
    if (total > file.size() || start > total) return kErrBadFormat;
    size = total - start;
    const size_t rt = h.relocationTable, count = h.relocationCount;
    if (rt + count * 4 > file.size()) return kErrBadFormat;
    for (size_t i = 0; i < count; ++i) {
      relocs.emplace_back(MzRelocationOffset(file, h, i), MzRelocationSegment(file, h, i));
    }
  }
  if (!RangeValid(FarPtr(loadSeg, 0).linear(), size)) return kErrNoMemory;
  // Every relocation target lies inside the loaded image, measured from its
  // start without segment wrap-around; otherwise nothing is written.
  for (auto [off, seg] : relocs) {
    if (FarPtr(seg, off).linear() + 2 > size) return kErrBadFormat;
  }
  CopyToReal(FarPtr(loadSeg, 0), file.data() + start, size);
  const uint32_t base = FarPtr(loadSeg, 0).linear();
  for (auto [off, seg] : relocs) {
    uint32_t lin = base + FarPtr(seg, off).linear();
    FarPtr at(uint16_t(lin >> 4), uint16_t(lin & 0xF));
    Poke16(at, uint16_t(Peek16(at) + relocation));
  }
  return 0;
}

}  // namespace hub::pc::dos
