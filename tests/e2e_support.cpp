/*
 * Gives end-to-end tests a throwaway directory tree, runs the hubpc binary on it and collects the
 * results. A test fills a Tree, passes its paths to RunHubpc as arguments, then reads back the
 * files and console log the run left behind. The Tree must outlive those reads, since its
 * destructor deletes everything. The gzip helpers stand apart and serve the stored reference
 * files.
 */
#include "tests/e2e_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace hub::e2e {

// mkdtemp fills in the X's of tmpl in place. The C: root is a subdirectory, so a relative path
// such as "../disk1" lands beside it and still goes away with base_.
Tree::Tree() {
  char tmpl[] = "/tmp/hub-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
  base_ = tmpl;
  c_ = base_ + "/c";
  std::filesystem::create_directory(c_);
}

Tree::~Tree() {
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(base_, ec);
}

void Tree::Write(const std::string& rel, const std::string& content, bool executable) const {
  std::filesystem::path p = Path(rel);
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the content is on file before the
  // mode changes or a program reads it.
  std::ofstream(p, std::ios::binary) << content;
  if (executable) chmod(p.c_str(), 0755);
}

std::string Tree::Read(const std::string& rel) const {
  // A file that cannot be opened reads as an empty string, so only Exists tells missing from
  // empty.
  std::ifstream f(Path(rel), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool Tree::Exists(const std::string& rel) const { return std::filesystem::exists(Path(rel)); }

void Tree::InstallTestProgram(const std::string& rel) const { InstallProgram(PCTEST_BINARY, rel); }

void Tree::InstallProgram(const std::string& binary, const std::string& rel) const {
  std::filesystem::path p = Path(rel);
  std::filesystem::create_directories(p.parent_path());
  std::filesystem::copy_file(binary, p, std::filesystem::copy_options::overwrite_existing);
}

std::string Tree::Log() const {
  std::ifstream f(LogPath(), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

static std::string Slurp(int fd) {
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, size_t(n));
  return s;
}

// Output goes to temporary files rather than pipes, so the child cannot block on a full pipe while
// waitpid runs before anything is read.
RunResult RunHubpc(const std::vector<std::string>& args) {
  std::string base = std::filesystem::temp_directory_path() / "hub-e2e-run-XXXXXX";
  std::vector<char> tmpl(base.begin(), base.end());
  tmpl.push_back(0);
  int outFd = mkstemp(tmpl.data());
  std::string outPath = tmpl.data();
  std::string errPath = outPath + ".err";
  int errFd = open(errPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, outFd, 1);
  posix_spawn_file_actions_adddup2(&fa, errFd, 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> all = {HUBPC_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into the strings of all, which must stay unchanged until the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back("HUB_E2E_LINUX_ONLY=secret");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  RunResult r;
  if (posix_spawn(&pid, HUBPC_BINARY, &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by signal 9 gives 137; a failed spawn leaves status at -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  // The child's duplicated descriptors share this file offset, which its writes moved forward.
  lseek(outFd, 0, SEEK_SET);
  lseek(errFd, 0, SEEK_SET);
  r.out = Slurp(outFd);
  r.err = Slurp(errFd);
  close(outFd);
  close(errFd);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return r;
}

std::string WithSnapshotSteps(const Tree& t, const std::string& script, std::vector<std::string>& shots) {
  std::string text = script;
  shots.clear();
  // Each search restarts at the front; the replacement's lower-case "snapshot" does not match
  // again.
  for (size_t at; (at = text.find("SNAPSHOT")) != std::string::npos;) {
    std::string name = "shot";
    name.append(std::to_string(shots.size())).append(".raw");
    shots.push_back(t.Path(name));
    std::string step = "snapshot ";
    step.append(shots.back());
    text.replace(at, 8, step);
  }
  return text;
}

std::string ReadGzFile(const std::string& path) {
  std::string out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[65536];
  for (int n; (n = gzread(f, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  gzclose(f);
  return out;
}

bool WriteGzFile(const std::string& path, const std::string& data) {
  gzFile f = gzopen(path.c_str(), "wb9");
  if (!f) return false;
  const bool written = gzwrite(f, data.data(), unsigned(data.size())) == int(data.size());
  // gzclose comes first so the file is closed even after a short write, and its result counts
  // because it flushes the remaining data.
  return gzclose(f) == Z_OK && written;
}

}  // namespace hub::e2e
