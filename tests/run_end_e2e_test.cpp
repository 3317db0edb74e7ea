// The end of a run: however the runner ends, no process of the run is left
// behind (its programs, outside programs and their children), and a run
// whose input ran out ends with 124.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"

extern char** environ;

namespace hub::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A process as /proc shows it; the start time tells a reused pid apart.
struct Proc {
  pid_t ppid = 0;
  char state = 0;
  unsigned long long start = 0;
};

std::optional<Proc> ReadProc(pid_t pid) {
  // Plain reads: the process may end while we read, and a stream would throw.
  const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(fd);
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 2));
  Proc p;
  rest >> p.state >> p.ppid;
  std::string skip;
  for (int field = 5; field < 22; ++field) rest >> skip;
  rest >> p.start;
  if (!rest) return std::nullopt;
  return p;
}

// Every process below `root`, with its start time.
std::map<pid_t, unsigned long long> Descendants(pid_t root) {
  std::map<pid_t, Proc> all;
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      const pid_t pid = pid_t(std::atoi(e->d_name));
      if (pid <= 0) continue;
      if (std::optional<Proc> p = ReadProc(pid)) all[pid] = *p;
    }
    closedir(d);
  }
  std::map<pid_t, unsigned long long> found;
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, p] : all) {
      if ((p.ppid == root || found.count(p.ppid)) && !found.count(pid)) {
        found[pid] = p.start;
        grew = true;
      }
    }
  }
  return found;
}

// Still running: there, not a zombie, and the same process.
bool Alive(pid_t pid, unsigned long long start) {
  std::optional<Proc> p = ReadProc(pid);
  return p && p->state != 'Z' && p->start == start;
}

template <class Ready>
bool WaitUntil(Ready ready, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!ready()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// hubpc started in the background, its standard error to a file.
class Runner {
 public:
  Runner(const Tree& t, std::vector<std::string> args) : errPath_(t.Path("../stderr.txt")) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), HUBPC_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, HUBPC_BINARY, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Runner() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // The wait status once hubpc ended within the limit, else -1.
  int WaitEnd(std::chrono::milliseconds limit) {
    int status = -1;
    if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return -1;
    pid_ = -1;
    return status;
  }
  std::string Err() const {
    std::ifstream f(errPath_);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }

 private:
  std::string errPath_;
  pid_t pid_ = -1;
};

TEST(RunEnd, NoProcessOfTheRunOutlivesTheRunner) {
  // Stages: an outside program with a child of its own runs (started by the
  // first program, as the first program, or typed at the prompt), or the
  // interpreter waits at its prompt while the script goes on waiting.
  enum Stage { OutsideProgram, Typed, Prompt };
  struct Case {
    const char* what;
    Stage stage;
    std::vector<std::string> program;
    int signal;
    const char* line;  // hubpc's one line on standard error
  } cases[] = {
      {"SIGTERM during an outside program", OutsideProgram, {"Z:\\COMMAND.COM", "/C", "SPAWN"}, SIGTERM,
       "hubpc: terminated (SIGTERM); the run is ended\n"},
      {"SIGKILL during an outside program", OutsideProgram, {"Z:\\COMMAND.COM", "/C", "SPAWN"}, SIGKILL, ""},
      {"SIGKILL during an outside first program", OutsideProgram, {"C:\\SPAWN.EXE"}, SIGKILL, ""},
      {"Ctrl-C during an outside program", OutsideProgram, {"Z:\\COMMAND.COM", "/C", "SPAWN"}, SIGINT,
       "hubpc: interrupted (Ctrl-C); the run is ended\n"},
      {"SIGKILL during a typed command", Typed, {"Z:\\COMMAND.COM"}, SIGKILL, ""},
      {"SIGTERM at the prompt", Prompt, {"Z:\\COMMAND.COM"}, SIGTERM,
       "hubpc: terminated (SIGTERM); the run is ended\n"},
      {"SIGKILL at the prompt", Prompt, {"Z:\\COMMAND.COM"}, SIGKILL, ""},
      {"Ctrl-C at the prompt", Prompt, {"Z:\\COMMAND.COM"}, SIGINT,
       "hubpc: interrupted (Ctrl-C); the run is ended\n"},
  };
  std::string waits;
  for (int i = 0; i < 5000; ++i) waits += "wait\n";  // seconds of asking for input: each takes a poll
  for (const Case& c : cases) {
    Tree t;
    t.Write("SPAWN.EXE", "#!/bin/sh\nPATH=/usr/bin:/bin\nsleep 60 &\necho $! > STARTED.TMP\nwait\n", true);
    t.Write("../script.txt", c.stage == Typed ? "wait\ntext \"SPAWN\"\nkey Enter\nwait\n" : waits);
    std::vector<std::string> args = {"--mount", "C:=" + t.c(), "--console-log", t.LogPath()};
    if (c.stage == OutsideProgram) {
      args.push_back("--headless");
    } else {
      args.insert(args.end(), {"--script", t.Path("../script.txt")});
    }
    args.insert(args.end(), c.program.begin(), c.program.end());

    Runner r(t, args);
    ASSERT_GT(r.pid(), 0);
    const bool ready = WaitUntil(
        [&] { return c.stage == Prompt ? t.Log().ends_with("C:\\>") : !t.Read("STARTED.TMP").empty(); }, 10s);
    ASSERT_TRUE(ready) << c.what << t.Log() << r.Err();
    const std::map<pid_t, unsigned long long> run = Descendants(r.pid());
    if (c.stage != Prompt) {
      EXPECT_EQ(run.count(pid_t(std::stoi(t.Read("STARTED.TMP")))), 1u) << c.what;
    }

    kill(r.pid(), c.signal);
    const int status = r.WaitEnd(2s);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.what << " " << status;
    if (c.signal != SIGKILL) {
      EXPECT_EQ(r.Err(), c.line) << c.what;
    }
    const bool allGone = WaitUntil(
        [&] {
          for (const auto& [pid, start] : run)
            if (Alive(pid, start)) return false;
          return true;
        },
        2s);
    EXPECT_TRUE(allGone) << c.what;
    for (const auto& [pid, start] : run)
      if (Alive(pid, start)) kill(pid, SIGKILL);
  }
}

TEST(RunEnd, InputRunningOutEndsTheRunWith124) {
  struct Case {
    const char* what;
    const char* script;  // nullptr: a headless run without one
    std::vector<std::string> program;
    int status;
    const char* err;
  } cases[] = {
      {"prompt without a script", nullptr, {"Z:\\COMMAND.COM"}, 124,
       "hubpc: the input ran out while the program was waiting for input\n"},
      {"prompt after the script's lines", "text \"ECHO hi\"\nkey Enter\n", {"Z:\\COMMAND.COM"}, 124,
       "hubpc: the input script SCRIPT ran out while the program was waiting for input\n"},
      {"a second interpreter inside a batch file", nullptr, {"Z:\\COMMAND.COM", "/C", "WAIT.BAT"}, 124,
       "hubpc: the input ran out while the program was waiting for input\n"},
      {"a program's own 255", nullptr, {"C:\\PCTEST.EXE", "EXIT", "255"}, 255, ""},
  };
  for (const Case& c : cases) {
    Tree t;
    t.InstallTestProgram("PCTEST.EXE");
    t.Write("WAIT.BAT", "@Z:\\COMMAND.COM\r\n@ECHO after\r\n");
    const std::string script = t.Path("../script.txt");
    std::vector<std::string> args = {"--mount", "C:=" + t.c(), "--console-log", t.LogPath()};
    if (c.script) {
      t.Write("../script.txt", c.script);
      args.insert(args.end(), {"--script", script});
    } else {
      args.push_back("--headless");
    }
    args.insert(args.end(), c.program.begin(), c.program.end());
    RunResult r = RunHubpc(args);
    EXPECT_EQ(r.status, c.status) << c.what << r.err;
    std::string err = c.err;
    if (size_t at = err.find("SCRIPT"); at != std::string::npos) err.replace(at, 6, script);
    EXPECT_EQ(r.err, err) << c.what;
    // The run ended at once: the batch file went no further.
    EXPECT_EQ(t.Log().find("after"), std::string::npos) << c.what << t.Log();
    EXPECT_EQ(t.Log().find("signal"), std::string::npos) << c.what << t.Log();
  }
}

}  // namespace
}  // namespace hub::e2e
