// One EXEC round trip of a trivial program of ours against a bare
// posix_spawn and wait of /bin/true.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

#include "platform/dos/dos_process.h"
#include "platform/testing/machine_rig.h"

extern char** environ;

namespace {

double SpawnTrueSeconds(int rounds) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    pid_t pid;
    char arg0[] = "/bin/true";
    char* argv[] = {arg0, nullptr};
    if (posix_spawn(&pid, "/bin/true", nullptr, nullptr, argv, environ) == 0) waitpid(pid, nullptr, 0);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

void BM_ExecRoundTrip(benchmark::State& state) {
  hub::pc::testing::TestMachine m;
  m.InstallTestProgram();
  int runs = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    uint16_t word = 0;
    hub::pc::dos::ExecProgram("C:\\PCTEST.EXE", " EXIT 0", &word);
    ++runs;
  }
  double exec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / (runs ? runs : 1);
  double bare = SpawnTrueSeconds(50);
  state.counters["exec_us"] = exec * 1e6;
  state.counters["spawn_true_us"] = bare * 1e6;
  state.counters["ratio"] = bare > 0 ? exec / bare : 0;
}
BENCHMARK(BM_ExecRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
