// TYPIST under hubpc on a 100 MB text of 60-character lines: going to the
// end of the text and quitting against `wc -l` of the file; the time to the
// first screen for a 10 KB and a 100 MB file (expected equal, as the text is
// read lazily); and the run's peak memory against the file's size after the
// whole text was read.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Each benchmark builds a Scene, a throwaway C: tree holding the editor and a generated text.
// Typist then stores a key script in that tree and starts the runner through Run, which times one
// child process and takes its peak memory from the kernel. The counters come from these
// per-process figures, so the framework's own time per iteration is a separate number.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t kBigFile = 100u * 1000 * 1000;

class Scene {
 public:
  // Writes whole 60-byte lines (58 letters, CR, LF) until the requested size is reached, so the
  // text can run slightly over: 10000 bytes asked for gives 167 lines, 10020 bytes.
  explicit Scene(size_t fileBytes) {
    char tmpl[] = "/tmp/hub-bench-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    base_ = tmpl;
    fs::create_directories(c() + "/HUB/EXE");
    fs::copy_file(TYPIST_BINARY, c() + "/HUB/EXE/TYPIST.EXE");
    std::ofstream f(c() + "/BIG.TXT", std::ios::binary);
    const std::string line = std::string(58, 'x') + "\r\n";
    for (size_t n = 0; n < fileBytes; n += line.size()) f << line;
  }
  ~Scene() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  std::string c() const { return base_ + "/c"; }
  std::string Path(const std::string& rel) const { return base_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& content) const {
    // The temporary stream closes at the end of the statement, so the content is written out
    // before a child process opens the file.
    std::ofstream(Path(rel), std::ios::binary) << content;
  }

 private:
  std::string base_;
};

struct RunStats {
  double seconds = 0;
  long peakKilobytes = 0;
};

RunStats Run(const std::vector<std::string>& args, benchmark::State& state) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  // argv needs writable char pointers. They point into this copy, which must stay alive and
  // unresized until the spawn.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  RunStats r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  // If the spawn fails, the status stays -1, which does not count as a normal exit, so the check
  // below reports the failure.
  int status = -1;
  struct rusage usage = {};
  // wait4 returns the usage of this one child, so the peak is not mixed with that of earlier runs.
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) wait4(pid, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peakKilobytes = usage.ru_maxrss;
  posix_spawn_file_actions_destroy(&fa);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError((std::string("failed: ") + args[0]).c_str());
  return r;
}

RunStats Typist(const Scene& s, const std::string& script, benchmark::State& state) {
  s.Write("script.txt", script);
  return Run({HUBPC_BINARY, "--headless", "--mount", std::string("C:=") + s.c(), "--script", s.Path("script.txt"),
              "C:\\HUB\\EXE\\TYPIST.EXE", "BIG.TXT"},
             state);
}

void BM_BottomOfFileAndQuitAgainstWc(benchmark::State& state) {
  Scene s(kBigFile);
  const std::string script = "wait\nkey Ctrl-PgDn\nwait\nkey Alt-Q\n";
  // The result is dropped: the editor and the text have been read once before measuring starts.
  Typist(s, script, state);
  double ours = 0, host = 0;
  long peak = 0;
  for (auto _ : state) {
    const RunStats r = Typist(s, script, state);
    ours += r.seconds;
    peak = std::max(peak, r.peakKilobytes);
    host += Run({"/usr/bin/wc", "-l", s.c() + "/BIG.TXT"}, state).seconds;
  }
  const double n = double(state.iterations());
  state.counters["typist_ms"] = ours / n * 1e3;
  state.counters["wc_ms"] = host / n * 1e3;
  state.counters["ratio"] = ours / host;
  // The peak is in kilobytes, hence the 1024: a peak of 50000 on the 100 MB text gives about 0.51.
  state.counters["peak_bytes_per_file_byte"] = double(peak) * 1024.0 / double(fs::file_size(s.c() + "/BIG.TXT"));
}
BENCHMARK(BM_BottomOfFileAndQuitAgainstWc)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TimeToFirstScreen(benchmark::State& state) {
  Scene s(size_t(state.range(0)));
  // The run ends at the first screen: Alt-E on an unchanged file.
  const std::string script = "wait\nwait\nkey Alt-E\n";
  Typist(s, script, state);
  double total = 0;
  for (auto _ : state) total += Typist(s, script, state).seconds;
  state.counters["first_screen_ms"] = total / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_TimeToFirstScreen)->Arg(10 * 1000)->Arg(int64_t(kBigFile))->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
