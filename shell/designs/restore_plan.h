// What each entry of a backup set does to the design being restored, decided
// from the entry alone before anything is touched: the set is outside input,
// so every name must be a plain DOS name, ".." may only close a directory
// the set opened, and every composed path must fit whole.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hub::shell {

enum class RestoreStep : uint8_t {
  CreateFile,      // a new file (one that exists already is refused)
  AppendFile,      // the rest of the file the previous disk ended with
  MakeDirectory,
  CloseDirectory,  // ".."
  Refuse,          // "Unable to create destination file"
};

struct RestoreAction {
  RestoreStep step = RestoreStep::Refuse;
  std::string path;  // the file or directory (not for CloseDirectory)
};

class RestorePlan {
 public:
  // destination: the new design's directory with its "\".
  RestorePlan(std::string destination, std::string oldName, std::string newName);

  // Before each disk's entries: whether the disk before said the set continues.
  void StartDisk(bool previousContinued);
  RestoreAction Next(std::string_view name, bool nameTerminated, bool directory, uint32_t size);
  const std::string& SubPath() const { return sub_; }

 private:
  std::string destination_, old_, new_;
  std::string sub_;
  std::string lastFile_;  // the path of the entry just before, when it was a file
  bool first_ = true, continuing_ = false;
};

}  // namespace hub::shell
