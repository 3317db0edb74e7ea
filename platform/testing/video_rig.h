// A card with its own memory for the video tests: no machine needed.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/machine/regs.h"
#include "platform/video/adapter.h"
#include "platform/video/bios_video.h"

namespace hub::pc::video {

struct VideoRig {
  std::vector<uint8_t> planes = std::vector<uint8_t>(kDisplayMemorySize);
  std::vector<uint8_t> real = std::vector<uint8_t>(kRealSize);
  AdapterState s{};
  Display d{planes.data(), real.data()};

  explicit VideoRig(AdapterKind kind) { PowerOn(s, d, kind); }

  void Out(uint16_t port, uint8_t v) { OutPort(s, d, port, v); }
  uint8_t In(uint16_t port) { return InPort(s, d, port); }
  void Gc(uint8_t index, uint8_t v) { OutPortW(s, d, 0x3CE, uint16_t(index | v << 8)); }
  uint8_t GcRead(uint8_t index) {
    Out(0x3CE, index);
    return In(0x3CF);
  }
  void MapMask(uint8_t v) { OutPortW(s, d, 0x3C4, uint16_t(0x02 | v << 8)); }
  uint8_t Read(uint32_t linear) { return ReadVideo(s, d, linear); }
  void Write(uint32_t linear, uint8_t v) { WriteVideo(s, d, linear, v); }

  Regs Int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t es = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.es = es;
    BiosVideo(r, s, d);
    return r;
  }
  void SetMode(uint8_t mode) { Int10(mode); }
  uint16_t Bda16(uint32_t a) const { return uint16_t(real[a] | real[a + 1] << 8); }
  void SetPlanes(uint32_t offset, const uint8_t (&bytes)[4]) {
    for (unsigned p = 0; p < 4; ++p) planes[offset * 4 + p] = bytes[p];
  }
};

}  // namespace hub::pc::video
