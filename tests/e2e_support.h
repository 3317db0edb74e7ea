// Running hubpc on a temporary C: tree for end-to-end tests.
#pragma once
#include <string>
#include <vector>

namespace hub::e2e {

struct RunResult {
  int status = -1;      // hubpc's exit status
  std::string out;      // its standard output
  std::string err;      // its standard error
};

class Tree {
 public:
  Tree();
  ~Tree();
  const std::string& c() const { return c_; }
  std::string Path(const std::string& rel) const { return c_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& content, bool executable = false) const;
  std::string Read(const std::string& rel) const;
  bool Exists(const std::string& rel) const;
  void InstallTestProgram(const std::string& rel) const;
  void InstallProgram(const std::string& binary, const std::string& rel) const;
  std::string LogPath() const { return base_ + "/console.log"; }
  std::string Log() const;

 private:
  std::string base_, c_;
};

// Runs hubpc with the arguments; the Linux environment gets a marker variable
// that no DOS program may see.
RunResult RunHubpc(const std::vector<std::string>& args);

// The script with each "SNAPSHOT" marker made a snapshot step into a raw
// file of the tree, shot0.raw, shot1.raw, ...; shots gets their paths.
std::string WithSnapshotSteps(const Tree& t, const std::string& script, std::vector<std::string>& shots);

// A gzip-compressed reference file: its contents (empty when it cannot be
// read), and writing it anew.
std::string ReadGzFile(const std::string& path);
bool WriteGzFile(const std::string& path, const std::string& data);

}  // namespace hub::e2e
