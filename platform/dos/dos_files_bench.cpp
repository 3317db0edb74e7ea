// Reading a 10 MB file through INT 21h 3Fh in 32 KB pieces, against read(2)
// of the same file into a host buffer; "ratio" is DOS time over host time.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/dos/dos_kernel.h"
#include "platform/machine/memory.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::testing {
namespace {

constexpr size_t kFileSize = 10 * 1024 * 1024;
constexpr uint16_t kPiece = 32 * 1024;

Regs Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  dos::Dos(r);
  return r;
}

void BM_Read3FhAgainstHostRead(benchmark::State& state) {
  TestMachine m;
  m.WriteFile("BIG.DAT", std::string(kFileSize, 'z'));
  const std::string host = m.HostPath("BIG.DAT");
  // A DOS block for the buffer, as a program has it.
  const Regs block = Call(0x4800, uint16_t(kPiece / 16));
  if (block.carry()) {
    state.SkipWithError("no DOS memory for the buffer");
    return;
  }
  const Regs name = Call(0x4800, 1);
  std::memcpy(RealAt(FarPtr(name.ax, 0), 8), "BIG.DAT", 8);
  std::vector<uint8_t> hostBuffer(kPiece);
  double dosSeconds = 0, hostSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Regs opened;
    opened.ax = 0x3D00;
    opened.ds = name.ax;
    opened.dx = 0;
    dos::Dos(opened);
    size_t total = 0;
    for (;;) {
      Regs r;
      r.ax = 0x3F00;
      r.bx = opened.ax;
      r.cx = kPiece;
      r.ds = block.ax;
      r.dx = 0;
      dos::Dos(r);
      if (r.carry() || r.ax == 0) break;
      total += r.ax;
    }
    Call(0x3E00, opened.ax);
    auto t1 = std::chrono::steady_clock::now();
    const int fd = open(host.c_str(), O_RDONLY);
    size_t hostTotal = 0;
    for (ssize_t n; (n = read(fd, hostBuffer.data(), kPiece)) > 0;) hostTotal += size_t(n);
    close(fd);
    auto t2 = std::chrono::steady_clock::now();
    if (total != kFileSize || hostTotal != kFileSize) state.SkipWithError("short read");
    dosSeconds += std::chrono::duration<double>(t1 - t0).count();
    hostSeconds += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(total);
  }
  state.counters["dos_MB_per_s"] = benchmark::Counter(double(kFileSize) * double(state.iterations()) / 1e6 / dosSeconds);
  state.counters["host_MB_per_s"] =
      benchmark::Counter(double(kFileSize) * double(state.iterations()) / 1e6 / hostSeconds);
  state.counters["ratio"] = benchmark::Counter(dosSeconds / hostSeconds);
}
BENCHMARK(BM_Read3FhAgainstHostRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hub::pc::testing

BENCHMARK_MAIN();
