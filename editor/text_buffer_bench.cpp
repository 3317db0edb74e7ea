// Reading and saving a 100 MB text of 60-character lines on a platform
// drive, against the host's tools doing the same work: opening the file and
// going to its end against `wc -l`; saving it held whole and held to 1 %
// against `cp`. "ratio" is our time over the tool's. The memory figure is the
// host heap taken per byte of the file held whole, mapped chunks included.
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "editor/buffer_file.h"
#include "editor/testing/scripted_front_end.h"
#include "editor/text_buffer.h"
#include "platform/testing/machine_rig.h"

namespace hub::typist {
namespace {

constexpr size_t kLineChars = 60;
constexpr size_t kFileBytes = 100u * 1000u * 1000u;

void WriteText(const pc::testing::TestMachine& m) {
  std::string line(kLineChars, 'x');
  line += "\r\n";
  std::string text;
  text.reserve(kFileBytes + line.size());
  while (text.size() + line.size() <= kFileBytes) text += line;
  m.WriteFile("BIG.TXT", text);
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double ToolSeconds(const std::string& command) {
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return Seconds(t0);
}

void BM_OpenToEndAgainstWcL(benchmark::State& state) {
  pc::testing::TestMachine m;
  WriteText(m);
  const std::string wc = std::string("wc -l '") + m.HostPath("BIG.TXT") + "' > /dev/null";
  double ours = 0, tool = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    TextBuffer* b = FindOrCreateBuffer("BIG.TXT", true);
    GoToEnd(b);
    ours += Seconds(t0);
    benchmark::DoNotOptimize(LineNumber(b));
    state.PauseTiming();
    RemoveBuffer(b);
    tool += ToolSeconds(wc);
    state.ResumeTiming();
  }
  state.counters["ratio"] = ours / tool;
}
BENCHMARK(BM_OpenToEndAgainstWcL)->Unit(benchmark::kMillisecond)->Iterations(2);

// Saves the file held whole (percent 100) or held to a part of it.
void SaveAgainstCp(benchmark::State& state, int percent) {
  pc::testing::TestMachine m;
  testing::ScriptedFrontEnd screen;
  WriteText(m);
  const std::string cp = std::string("cp '") + m.HostPath("BIG.TXT") + "' '" + m.HostPath("COPY.TXT") + "'";
  TextBuffer* b = FindOrCreateBuffer("BIG.TXT", true);
  SetCurrentBuffer(b);
  const int32_t lines = int32_t(kFileBytes / (kLineChars + 2));
  GoToLineNumber(b, lines * percent / 100);
  if (percent < 100) SetTextBudget(TextMemoryUsed() + kMemoryReserve - 1);
  double ours = 0, tool = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (WriteBuffer(false) != kSaveWritten) state.SkipWithError("save failed");
    ours += Seconds(t0);
    state.PauseTiming();
    tool += ToolSeconds(cp);
    state.ResumeTiming();
  }
  SetTextBudget(kDefaultTextBudget);
  RemoveAllBuffers();
  SetCurrentBuffer(nullptr);
  state.counters["ratio"] = ours / tool;
}

void BM_SaveHeldWholeAgainstCp(benchmark::State& state) { SaveAgainstCp(state, 100); }
BENCHMARK(BM_SaveHeldWholeAgainstCp)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SaveHeldToOnePercentAgainstCp(benchmark::State& state) { SaveAgainstCp(state, 1); }
BENCHMARK(BM_SaveHeldToOnePercentAgainstCp)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_HostMemoryPerByteHeld(benchmark::State& state) {
  pc::testing::TestMachine m;
  WriteText(m);
  double perByte = 0;
  for (auto _ : state) {
    const auto heap = [] {
      const struct mallinfo2 info = mallinfo2();
      return info.uordblks + info.hblkhd;
    };
    const size_t before = heap();
    TextBuffer* b = FindOrCreateBuffer("BIG.TXT", true);
    GoToEnd(b);
    perByte = double(heap() - before) / double(kFileBytes);
    RemoveBuffer(b);
  }
  state.counters["host_bytes_per_byte"] = perByte;
}
BENCHMARK(BM_HostMemoryPerByteHeld)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace hub::typist

BENCHMARK_MAIN();
