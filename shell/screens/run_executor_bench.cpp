// A chain of three trivial outside programs run by the shell's RUN executor
// (chain list, capture file, memory-image swap, the launcher's Chain and the
// restore) against the host spawning the same three programs directly.
// Each iteration runs DRELM and the small shell twice under hubpc, once
// choosing the button and once leaving its menu with ESC; the chain's cost is
// the difference. "ratio" is that cost over the host's time.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kSource[] =
    "STARTUP \"Main\"\nSCREEN \"Main\"\n  CATEGORY \"Tool Sets\"\n    SIZE 1 1\n    BUTTON \"Go\"\n"
    "      KIND STANDARD\n      TOOLSET CAP\n      POSITION 1 1\n      CHOICE \"Run\"\n      CHOICE \"Configure\"\n"
    "      MAIN RUN ONESHOT MODE0 \"ONE.EXE a\", RUN ONESHOT MODE0 \"TWO.EXE b\", RUN ONESHOT MODE0 \"THREE.EXE c\"\n"
    "    END\n  END\nEND\n";
constexpr char kTool[] = "#!/bin/sh\necho \"$0 $*\"\n";

// A C: tree with DRELM, the small shell, the driver, HUB.CFG, the data file
// and the three tools.
class Scene {
 public:
  Scene() {
    char tmpl[] = "/tmp/hub-bench-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    base_ = tmpl;
    fs::create_directories(Path("c/HUB/EXE"));
    fs::create_directories(Path("c/HUB/DRV"));
    fs::create_directories(Path("c/PROJECTS/TEMPLATE"));
    fs::copy_file(DRELM_BINARY, Path("c/HUB/EXE/DRELM.EXE"));
    fs::copy_file(ACTIONS_STANDIN_BINARY, Path("c/HUB/EXE/HUBMAIN.EXE"));
    fs::copy_file(HUB_DRIVER_DIR "/VIDSETUP.DRV", Path("c/HUB/DRV/VGA.DRV"));
    Write("c/PROJECTS/TEMPLATE/HUB.CFG", "DD = 'VGA.DRV'\r\nPDRV = 'C:\\HUB\\DRV\\'\r\n");
    Write("source.hubsrc", kSource);
    const std::string compile = std::string(HUBDATA_BINARY) + " compile " + Path("source.hubsrc") + " " +
                                Path("c/PROJECTS/TEMPLATE/DRELMHUB.DAT");
    if (std::system(compile.c_str()) != 0) throw std::runtime_error("hubdata");
    for (const char* name : {"ONE", "TWO", "THREE"}) {
      const std::string rel = std::string("c/HUB/EXE/") + name + ".EXE";
      Write(rel, kTool);
      fs::permissions(Path(rel), fs::perms::owner_all);
    }
    Write("choose.txt", "wait\nkey Enter\nwait\nquit\n");
    Write("leave.txt", "wait\nkey Esc\nwait\nquit\n");
  }
  ~Scene() {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  std::string Path(const std::string& rel) const { return base_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& content) const {
    std::ofstream(Path(rel), std::ios::binary) << content;
  }
  std::vector<std::string> Hubpc(const std::string& script) const {
    return {HUBPC_BINARY, "--headless", "--mount", "C:=" + Path("c"), "--cwd", "C:\\PROJECTS\\TEMPLATE",
            "--set", "DRELMHUB=C:\\HUB\\", "--set", "DRELMEXE=C:\\HUB\\EXE\\", "--set", "DRELMPROJ=C:\\PROJECTS\\",
            "--script", Path(script), "C:\\HUB\\EXE\\DRELM.EXE", "Go"};
  }

 private:
  std::string base_;
};

// Runs a program with standard output to /dev/null; its wall time in seconds.
double Run(const std::vector<std::string>& args, benchmark::State& state) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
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

void BM_ChainOfThreeWithCaptureAgainstDirectSpawns(benchmark::State& state) {
  Scene s;
  const std::string capture = s.Path("c/PROJECTS/TEMPLATE/#HUB_OUT.TXT");
  auto chosen = [&] { return Run(s.Hubpc("choose.txt"), state); };
  auto left = [&] { return Run(s.Hubpc("leave.txt"), state); };
  auto host = [&] {
    double t = 0;
    for (const char* name : {"ONE", "TWO", "THREE"}) t += Run({s.Path(std::string("c/HUB/EXE/") + name + ".EXE"), "x"}, state);
    return t;
  };
  chosen();
  left();
  host();
  if (!fs::exists(capture)) state.SkipWithError("the chain wrote no capture file");
  double chain = 0, direct = 0;
  for (auto _ : state) {
    chain += chosen() - left();
    direct += host();
  }
  const double n = double(state.iterations());
  state.counters["chain_ms"] = chain / n * 1e3;
  state.counters["host_ms"] = direct / n * 1e3;
  state.counters["ratio"] = chain / direct;
}
BENCHMARK(BM_ChainOfThreeWithCaptureAgainstDirectSpawns)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
