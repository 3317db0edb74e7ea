// Whole runs of hubpc against the host doing the same work: DIR of 20 000
// files against `ls -l`, TYPE of 5 MB to a console log against `cat` to a
// file, a batch of 200 programs of ours against a shell loop of /bin/true,
// COMMAND.COM /C VER against /bin/true, COPY of 50 MB against `cp`. Each
// iteration runs both; "ratio" is hubpc's time over the host's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A temporary folder with the drive C: inside it.
class Scene {
 public:
  Scene() {
    char tmpl[] = "/tmp/hub-bench-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    base_ = tmpl;
    fs::create_directory(c());
  }
  ~Scene() {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  std::string c() const { return base_ + "/c"; }
  std::string Path(const std::string& rel) const { return base_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& content) const {
    std::ofstream(Path(rel), std::ios::binary) << content;
  }

 private:
  std::string base_;
};

// Runs a program with standard output to a file (or /dev/null); its wall time in seconds.
double Run(const std::vector<std::string>& args, const std::string& out, benchmark::State& state) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&fa);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError(("failed: " + args[0]).c_str());
  return seconds;
}

std::vector<std::string> Hubpc(const Scene& s, const std::string& command, const std::string& log = "") {
  std::vector<std::string> a = {HUBPC_BINARY, "--headless", "--mount", "C:=" + s.c()};
  if (!log.empty()) a.insert(a.end(), {"--console-log", log});
  a.insert(a.end(), {"--", "Z:\\COMMAND.COM", "/C", command});
  return a;
}

// Times both runs in every iteration and reports their ratio. One untimed
// round first, so that both find the files in the host's cache; the order
// alternates, so that neither always runs while the other's writes go to disk.
template <typename Ours, typename Host>
void Compare(benchmark::State& state, Ours ours, Host host) {
  ours();
  host();
  double a = 0, b = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    if (oursFirst) {
      a += ours();
      b += host();
    } else {
      b += host();
      a += ours();
    }
    oursFirst = !oursFirst;
  }
  const double n = double(state.iterations());
  state.counters["hubpc_ms"] = a / n * 1e3;
  state.counters["host_ms"] = b / n * 1e3;
  state.counters["ratio"] = a / b;
}

void BM_DirOf20000FilesAgainstLs(benchmark::State& state) {
  Scene s;
  for (int i = 0; i < 20000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "/F%05d.DAT", i);
    close(open((s.c() + name).c_str(), O_WRONLY | O_CREAT, 0644));
  }
  const std::string log = s.Path("console.log");
  Compare(
      state,
      [&] {
        fs::remove(log);
        return Run(Hubpc(s, "DIR", log), "", state);
      },
      [&] { return Run({"/bin/ls", "-l", s.c()}, s.Path("ls.txt"), state); });
}
BENCHMARK(BM_DirOf20000FilesAgainstLs)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Type5MBAgainstCat(benchmark::State& state) {
  Scene s;
  std::string text;
  while (text.size() < 5 * 1000 * 1000) text += "The quick brown fox jumps over the lazy dog, line after line.\r\n";
  s.Write("c/BIG.TXT", text);
  const std::string log = s.Path("console.log");
  Compare(
      state,
      [&] {
        fs::remove(log);
        return Run(Hubpc(s, "TYPE BIG.TXT", log), "", state);
      },
      [&] { return Run({"/bin/cat", s.c() + "/BIG.TXT"}, s.Path("cat.txt"), state); });
}
BENCHMARK(BM_Type5MBAgainstCat)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Batch200ProgramsAgainstShellLoop(benchmark::State& state) {
  Scene s;
  fs::copy_file(PCTEST_BINARY, s.c() + "/PCTEST.EXE");
  std::string batch = "@ECHO OFF\r\n";
  for (int i = 0; i < 200; ++i) batch += "PCTEST EXIT 0\r\n";
  s.Write("c/RUN.BAT", batch);
  Compare(
      state, [&] { return Run(Hubpc(s, "RUN"), "", state); },
      [&] {
        return Run({"/bin/sh", "-c", "i=0; while [ $i -lt 200 ]; do /bin/true; i=$((i+1)); done"}, "", state);
      });
}
BENCHMARK(BM_Batch200ProgramsAgainstShellLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VerAgainstTrue(benchmark::State& state) {
  Scene s;
  Compare(
      state, [&] { return Run(Hubpc(s, "VER"), "", state); }, [&] { return Run({"/bin/true"}, "", state); });
}
BENCHMARK(BM_VerAgainstTrue)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Copy50MBAgainstCp(benchmark::State& state) {
  Scene s;
  {
    std::ofstream f(s.Path("c/BIG.DAT"), std::ios::binary);
    const std::string piece(1 << 20, 'x');
    for (int i = 0; i < 50; ++i) f << piece;
  }
  Compare(
      state,
      [&] {
        fs::remove(s.Path("c/OUT.DAT"));
        return Run(Hubpc(s, "COPY BIG.DAT OUT.DAT"), "", state);
      },
      [&] {
        fs::remove(s.Path("cp.dat"));
        return Run({"/bin/cp", s.c() + "/BIG.DAT", s.Path("cp.dat")}, "", state);
      });
}
BENCHMARK(BM_Copy50MBAgainstCp)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
