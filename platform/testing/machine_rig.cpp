#include "platform/testing/machine_rig.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"

namespace hub::pc::testing {

TestMachine::TestMachine(const std::vector<std::string>& env, MachineConfig config) {
  char tmpl[] = "/tmp/hubpc-test-XXXXXX";
  char* dir = mkdtemp(tmpl);
  if (!dir) throw std::runtime_error("mkdtemp failed");
  root_ = dir;
  std::filesystem::create_directory(root_ + "/c");
  BootOptions o;
  o.config = config;
  o.drives.push_back({'C', root_ + "/c", false});
  o.environment = env;
  o.consoleLog = root_ + "/console.log";
  std::string error;
  if (!BootMachine(o, &error)) throw std::runtime_error(error);
  root_ += "/c";
}

TestMachine::~TestMachine() {
  Machine::Detach();
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(root_).parent_path(), ec);
}

void TestMachine::WriteFile(const std::string& rel, const std::string& content, bool executable) const {
  std::filesystem::path p = HostPath(rel);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
  if (executable) chmod(p.c_str(), 0755);
}

std::string TestMachine::ReadFile(const std::string& rel) const {
  std::ifstream f(HostPath(rel), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string TestMachine::ConsoleLog() const {
  std::ifstream f(std::filesystem::path(root_).parent_path() / "console.log", std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void TestMachine::InstallTestProgram(const std::string& rel) const {
  std::filesystem::path p = HostPath(rel);
  std::filesystem::create_directories(p.parent_path());
  std::filesystem::copy_file(PCTEST_BINARY, p, std::filesystem::copy_options::overwrite_existing);
}

Regs Int21(Regs r) {
  dos::Dos(r);
  return r;
}

uint16_t Exec(const std::string& path, const std::string& tail, uint16_t* word) {
  return dos::ExecProgram(path, tail, word);
}

}  // namespace hub::pc::testing
