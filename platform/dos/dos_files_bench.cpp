// DOS file calls against the host's own: reading a 10 MB file through 3Fh
// in 32 KB pieces against read(2); opening a file 8 folders deep with 1000
// entries in each folder against open(2); and the cost of each find next as a
// folder grows from 100 to 20 000 files. "ratio" is DOS time over host time
// (for the search, the cost per entry at 20 000 files over that at 100).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

// A DOS string in a block of its own, for DS:DX.
uint16_t PutName(const std::string& text) {
  const Regs block = Call(0x4800, uint16_t(text.size() / 16 + 1));
  std::memcpy(RealAt(FarPtr(block.ax, 0), text.size() + 1), text.c_str(), text.size() + 1);
  return block.ax;
}

// Empty files F0000.DAT... in a host folder.
void FillFolder(const std::string& folder, int files) {
  std::filesystem::create_directories(folder);
  for (int i = 0; i < files; ++i) {
    char name[24];  // room for any int
    std::snprintf(name, sizeof name, "/F%04d.DAT", i);
    close(open((folder + name).c_str(), O_WRONLY | O_CREAT, 0644));
  }
}

void BM_OpenDeepAgainstHostOpen(benchmark::State& state) {
  TestMachine m;
  std::string dos = "C:", host = m.root();
  for (int level = 1; level <= 8; ++level) {
    FillFolder(host, 999);
    const std::string sub = std::string(1, 'D').append(std::to_string(level));
    dos.append("\\").append(sub);
    host.append("/").append(sub);
  }
  FillFolder(host, 999);
  dos += "\\F0500.DAT";
  host += "/F0500.DAT";
  const uint16_t name = PutName(dos);
  constexpr int kRounds = 200;
  double dosSeconds = 0, hostSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
      Regs r;
      r.ax = 0x3D00;
      r.ds = name;
      r.dx = 0;
      dos::Dos(r);
      if (r.carry()) state.SkipWithError("DOS open failed");
      Call(0x3E00, r.ax);
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
      const int fd = open(host.c_str(), O_RDONLY);
      if (fd < 0) state.SkipWithError("host open failed");
      close(fd);
    }
    auto t2 = std::chrono::steady_clock::now();
    dosSeconds += std::chrono::duration<double>(t1 - t0).count();
    hostSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double opens = double(kRounds) * double(state.iterations());
  state.counters["dos_open_us"] = dosSeconds / opens * 1e6;
  state.counters["host_open_us"] = hostSeconds / opens * 1e6;
  state.counters["ratio"] = dosSeconds / hostSeconds;
}
BENCHMARK(BM_OpenDeepAgainstHostOpen)->Unit(benchmark::kMillisecond);

// Seconds per entry of a find first/next walk over every file of a folder.
double FindSecondsPerEntry(const std::string& dosPattern, int expected, benchmark::State& state) {
  const uint16_t dta = Call(0x4800, 4).ax;
  Regs set;
  set.ax = 0x1A00;
  set.ds = dta;
  set.dx = 0;
  dos::Dos(set);
  const uint16_t name = PutName(dosPattern);
  auto t0 = std::chrono::steady_clock::now();
  Regs r;
  r.ax = 0x4E00;
  r.cx = 0;
  r.ds = name;
  r.dx = 0;
  dos::Dos(r);
  int found = 0;
  while (!r.carry()) {
    ++found;
    r = Call(0x4F00);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (found != expected) state.SkipWithError("the search missed entries");
  for (uint16_t block : {name, dta}) {
    Regs f;
    f.ax = 0x4900;
    f.es = block;
    dos::Dos(f);
  }
  return seconds / expected;
}

void BM_FindNextPerEntry100To20000(benchmark::State& state) {
  TestMachine m;
  FillFolder(m.HostPath("SMALL"), 100);
  FillFolder(m.HostPath("LARGE"), 20000);
  double small = 0, large = 0;
  for (auto _ : state) {
    small += FindSecondsPerEntry("C:\\SMALL\\*.*", 100, state);
    large += FindSecondsPerEntry("C:\\LARGE\\*.*", 20000, state);
  }
  const double n = double(state.iterations());
  state.counters["us_per_entry_100"] = small / n * 1e6;
  state.counters["us_per_entry_20000"] = large / n * 1e6;
  state.counters["ratio"] = large / small;
}
BENCHMARK(BM_FindNextPerEntry100To20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hub::pc::testing

BENCHMARK_MAIN();
