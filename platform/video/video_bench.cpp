// Speed of the video access calls and of the renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/video/adapter.h"
#include "platform/video/bios_video.h"
#include "platform/video/renderer.h"

namespace hub::pc::video {
namespace {

constexpr unsigned kWrites = 100000;
constexpr uint32_t kScreenBytes = 38400;  // one plane of 640x480

struct Card {
  std::vector<uint8_t> planes = std::vector<uint8_t>(kDisplayMemorySize);
  std::vector<uint8_t> real = std::vector<uint8_t>(kRealSize);
  AdapterState s{};
  Display d{planes.data(), real.data()};
  Card(AdapterKind kind, uint16_t mode) {
    PowerOn(s, d, kind);
    Regs r;
    r.ax = mode;
    BiosVideo(r, s, d);
  }
};

// The drivers' usual pixel write: read (latches), then write under a bit mask
// with function OR.
void PlanarWrites(Card& c) {
  for (unsigned i = 0; i < kWrites; ++i) {
    const uint32_t a = kWindowBase + (i % kScreenBytes);
    WriteVideo(c.s, c.d, a, uint8_t(i));
  }
}

void PlainStores(uint8_t* buf) {
  for (unsigned i = 0; i < kWrites; ++i) buf[i % kScreenBytes] = uint8_t(i);
}

Card& PlanarCard() {
  static Card card(AdapterKind::Vga, 0x12);
  OutPortW(card.s, card.d, 0x3CE, 0x1003);  // function OR
  OutPortW(card.s, card.d, 0x3CE, 0x5A08);  // bit mask
  OutPortW(card.s, card.d, 0x3C4, 0x0702);  // map mask: planes 0-2
  return card;
}

void BM_PlanarWrites(benchmark::State& state) {
  Card& card = PlanarCard();
  for (auto _ : state) {
    PlanarWrites(card);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kWrites);
}
BENCHMARK(BM_PlanarWrites);

void BM_PlainStores(benchmark::State& state) {
  std::vector<uint8_t> buf(kScreenBytes);
  for (auto _ : state) {
    PlainStores(buf.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kWrites);
}
BENCHMARK(BM_PlainStores);

// Both loops in one run; the counter "ratio" is planar time over plain time.
void BM_PlanarToPlainRatio(benchmark::State& state) {
  Card& card = PlanarCard();
  std::vector<uint8_t> buf(kScreenBytes);
  using Clock = std::chrono::steady_clock;
  Clock::duration planar{}, plain{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    PlanarWrites(card);
    benchmark::ClobberMemory();
    auto t1 = Clock::now();
    PlainStores(buf.data());
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    planar += t1 - t0;
    plain += t2 - t1;
  }
  const double n = double(state.iterations()) * kWrites;
  state.counters["planar_ns"] = std::chrono::duration<double, std::nano>(planar).count() / n;
  state.counters["plain_ns"] = std::chrono::duration<double, std::nano>(plain).count() / n;
  state.counters["ratio"] = plain.count() ? double(planar.count()) / double(plain.count()) : 0.0;
}
BENCHMARK(BM_PlanarToPlainRatio);

void BM_Render1024x768(benchmark::State& state) {
  static Card card(AdapterKind::Wd90c00, 0x5D);
  for (uint32_t i = 0; i < kDisplayMemorySize; ++i) card.planes[i] = uint8_t(i * 37 + (i >> 9));
  Frame frame;
  for (auto _ : state) {
    RenderFrame(card.s, card.d, frame);
    benchmark::DoNotOptimize(frame.rgb.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 768);
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Render1024x768)->Unit(benchmark::kMillisecond);

void BM_RenderText80x25(benchmark::State& state) {
  static Card card(AdapterKind::Vga, 0x03);
  for (uint32_t i = 0; i < 4000; ++i) card.real[kColourBase + i] = uint8_t(i * 7);
  Frame frame;
  for (auto _ : state) {
    RenderFrame(card.s, card.d, frame);
    benchmark::DoNotOptimize(frame.rgb.data());
  }
}
BENCHMARK(BM_RenderText80x25)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hub::pc::video

BENCHMARK_MAIN();
