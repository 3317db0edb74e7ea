// A full-screen FillRectangle on VIDSETUP.DRV and WDHIRES against the same
// pixel count written by plain stores into a host framebuffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "drivers/display/testing/driver_rig.h"

namespace {

using hub::display::testing::DriverRig;

double PlainStoreSeconds(size_t pixels, int rounds) {
  std::vector<uint8_t> frame(pixels);
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    for (size_t p = 0; p < pixels; ++p) frame[p] = uint8_t(i + 1);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void FullScreenFill(benchmark::State& state, hub::pc::Adapter adapter, const char* image) {
  DriverRig rig(adapter, image);
  rig.OpenGraphics();
  // The drawing state persists in the image: the whole screen at scale 1.
  rig.Slot(10, {1});
  rig.SetClip(0, 0, rig.width() - 1, rig.height() - 1);
  rig.SetOrigin(0, 0);
  rig.SetColor(9);
  int rounds = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    rig.Fill(0, 0, rig.width() - 1, rig.height() - 1);
    ++rounds;
  }
  double fill = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / (rounds ? rounds : 1);
  double plain = PlainStoreSeconds(size_t(rig.width()) * size_t(rig.height()), 20);
  state.counters["fill_us"] = fill * 1e6;
  state.counters["plain_us"] = plain * 1e6;
  state.counters["ratio"] = plain > 0 ? fill / plain : 0;
}

void BM_FillVidsetup(benchmark::State& s) { FullScreenFill(s, hub::pc::Adapter::Vga, "VIDSETUP.DRV"); }
void BM_FillWdhires(benchmark::State& s) { FullScreenFill(s, hub::pc::Adapter::Wd90c00, "WDHIRES.DRV"); }
BENCHMARK(BM_FillVidsetup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillWdhires)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
