// 10 000 random DrawLine calls through a driver's slot table against the same
// lines written pixel by pixel with plain stores into a host framebuffer;
// "ratio" is driver time over host time for the same pixel count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "drivers/display/testing/driver_rig.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::display::testing {
namespace {

// Times the same random lines twice, once through the driver's DrawLine slot and once through
// HostLine, and reports the cost of each per pixel. BM_DrawLine opens the image, sets the window
// and colour, and prepares the lines, their pixel total and the slot's address before the timed
// loop. Both halves are measured with their own clock readings inside each iteration, because the
// benchmark's own time covers the two together.
constexpr int kLines = 10000;
constexpr unsigned kDrawLine = 28;

struct Segment {
  int x1, y1, x2, y2;
};

// The host side: Bresenham's stepping into one byte per pixel.
void HostLine(std::vector<uint8_t>& frame, int width, const Segment& s) {
  const int dx = std::abs(s.x2 - s.x1), dy = std::abs(s.y2 - s.y1);
  const int sx = s.x2 > s.x1 ? 1 : -1, sy = s.y2 > s.y1 ? 1 : -1;
  const int major = std::max(dx, dy), minor = std::min(dx, dy);
  // Starting at half the major length centres the steps. For (0, 0) to (4, 1) err runs 2, 1, 0,
  // -1, so y steps before the fourth pixel: (0,0) (1,0) (2,0) (3,1) (4,1).
  int x = s.x1, y = s.y1, err = major / 2;
  for (int i = 0; i <= major; ++i) {
    // There is no bounds check: both ends must lie inside the frame.
    frame[size_t(y) * size_t(width) + size_t(x)] = 15;
    if (dx >= dy) x += sx; else y += sy;
    err -= minor;
    if (err < 0) {
      if (dx >= dy) y += sy; else x += sx;
      err += major;
    }
  }
}

void BM_DrawLine(benchmark::State& state, pc::Adapter adapter, const char* image) {
  DriverRig rig(adapter, image);
  if (rig.OpenGraphics() != 0) {
    state.SkipWithError("the driver did not open");
    return;
  }
  const int width = rig.width(), height = rig.height();
  rig.SetClip(0, 0, width - 1, height - 1);
  rig.SetOrigin(0, 0);
  rig.SetColor(15);

  // The fixed seed makes repeated runs of one build time the same lines.
  std::mt19937 random(1991);
  std::uniform_int_distribution<int> xs(0, width - 1), ys(0, height - 1);
  std::vector<Segment> lines(kLines);
  uint64_t pixels = 0;
  for (Segment& s : lines) {
    s = {xs(random), ys(random), xs(random), ys(random)};
    // Both ends count, so a line has one pixel more than its longer side.
    pixels += uint64_t(std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1);
  }
  const pc::FarPtr table = rig.table();
  // The table holds 16-bit offsets within its own segment, so slot 28 is read at byte 56.
  const pc::FarPtr drawLine(table.seg, pc::Peek16(table + int(2 * kDrawLine)));
  std::vector<uint8_t> frame(size_t(width) * size_t(height));

  double driverSeconds = 0, hostSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const Segment& s : lines) {
      const uint16_t args[4] = {uint16_t(s.x1), uint16_t(s.y1), uint16_t(s.x2), uint16_t(s.y2)};
      pc::Regs r;
      pc::FarCall(drawLine, r, args, 4);
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (const Segment& s : lines) HostLine(frame, width, s);
    // Keeps the compiler from dropping the stores into a frame that is never read.
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    driverSeconds += std::chrono::duration<double>(t1 - t0).count();
    hostSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double total = double(pixels) * double(state.iterations());
  state.counters["pixels_per_call"] = benchmark::Counter(double(pixels) / kLines);
  state.counters["driver_ns_per_pixel"] = benchmark::Counter(driverSeconds * 1e9 / total);
  state.counters["host_ns_per_pixel"] = benchmark::Counter(hostSeconds * 1e9 / total);
  state.counters["ratio"] = benchmark::Counter(driverSeconds / hostSeconds);
}

BENCHMARK_CAPTURE(BM_DrawLine, VIDSETUP, pc::Adapter::Vga, "VIDSETUP.DRV")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawLine, WDHIRES, pc::Adapter::Wd90c00, "WDHIRES.DRV")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hub::display::testing

BENCHMARK_MAIN();
