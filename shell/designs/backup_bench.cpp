// Speed of a backup and a restore of a 20 MB design of 200 files through a
// hard-disk prefix, each against the host's "cp -r" of the same folder.
// "ratio" is our time over cp's.
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "lib/disk_error.h"
#include "shell/designs/backup.h"
#include "shell/designs/design_boxes.h"
#include "shell/designs/design_lists.h"
#include "shell/designs/restore.h"
#include "shell/designs/testing/designs_rig.h"

// POSIX leaves this declaration to the program; it hands our environment to cp.
extern char** environ;

namespace hub::shell {
namespace {

using testing::DesignsRig;

// 200 files of 102400 bytes make 20480000 bytes.
constexpr int kFiles = 200;
constexpr size_t kFileSize = 100 * 1024;

// Queues the right-hand button for each box, so the closing message and the overwrite question do
// not wait for a user.
void AnswerOk(std::string_view, std::string_view) { DesignsRig::Answer({testing::kRight}); }

// Builds the rig on first use and keeps it for both benchmarks, so creating the files is not in
// the measured sums.
DesignsRig& Machine() {
  static std::unique_ptr<DesignsRig> rig;
  if (!rig) {
    rig = std::make_unique<DesignsRig>();
    for (int i = 0; i < kFiles; ++i)
      rig->WriteFile(testing::Cat({"PROJ/ALPHA/F", std::to_string(1000 + i), ".DAT"}), std::string(kFileSize, char('a' + i % 26)));
    std::filesystem::create_directories(rig->HostPath("SETS"));
    SetListDesignName("TEMPLATE");
    DesignBoxHook = AnswerOk;
    lib::InstallDiskErrorTrap();
  }
  return *rig;
}

double CopySeconds(const std::string& from, const std::string& to) {
  // With an existing target, cp -r would copy into a subfolder of it. Both removals stay outside
  // the timed span, which does include starting the process.
  std::filesystem::remove_all(to);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  std::string a0 = "cp", a1 = "-r";
  char* argv[] = {a0.data(), a1.data(), const_cast<char*>(from.c_str()), const_cast<char*>(to.c_str()), nullptr};
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) == 0) waitpid(pid, nullptr, 0);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::filesystem::remove_all(to);
  return s;
}

void BM_BackupDesignAgainstCp(benchmark::State& state) {
  DesignsRig& rig = Machine();
  double ours = 0, cp = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!BackupDesign("C:\\SETS\\", "ALPHA", 1)) state.SkipWithError("backup failed");
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cp += CopySeconds(rig.HostPath("PROJ/ALPHA"), rig.HostPath("COPY"));
  }
  // The framework's own time covers backup and copy together; this ratio of the two sums is the
  // comparison.
  state.counters["ratio"] = benchmark::Counter(ours / cp);
}
BENCHMARK(BM_BackupDesignAgainstCp)->Unit(benchmark::kMillisecond);

void BM_RestoreDesignAgainstCp(benchmark::State& state) {
  DesignsRig& rig = Machine();
  // Makes the set when the backup benchmark has not run before, for example under a filter.
  if (!std::filesystem::exists(rig.HostPath("SETS/ALPHA.1"))) BackupDesign("C:\\SETS\\", "ALPHA", 1);
  double ours = 0, cp = 0;
  for (auto _ : state) {
    // A restore refuses an existing design, so the last result goes before the clock starts.
    std::filesystem::remove_all(rig.HostPath("PROJ/BETA"));
    const auto t0 = std::chrono::steady_clock::now();
    if (!RestoreDesign("C:\\SETS\\", "ALPHA", "BETA")) state.SkipWithError("restore failed");
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cp += CopySeconds(rig.HostPath("PROJ/ALPHA"), rig.HostPath("COPY"));
  }
  state.counters["ratio"] = benchmark::Counter(ours / cp);
}
BENCHMARK(BM_RestoreDesignAgainstCp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hub::shell

BENCHMARK_MAIN();
