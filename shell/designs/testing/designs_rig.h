// The test machine of the shell's design modules: the toolkit's machine with
// the installation's environment (C:\PROJ\ as the project directory), the
// environment, Heap and list modules initialised, and helpers to set up
// design trees with file dates and to read them back.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/testing/ui_rig.h"

namespace hub::shell::testing {

struct Stamp {
  int year = 1992, month = 6, day = 5, hour = 12, minute = 0, second = 0;
  bool operator==(const Stamp&) const = default;
};

class DesignsRig : public ui::testing::UiRig {
 public:
  // project: DRELMPROJ (a diskette's root, say, for the tests of full disks).
  explicit DesignsRig(pc::MachineConfig config = {}, const std::string& project = "C:\\PROJ\\");

  // A host path's modification time as DOS shows it (local time).
  static void SetStamp(const std::string& hostPath, const Stamp& s);
  static Stamp StampOf(const std::string& hostPath);
  // Every file and folder under a host folder: relative path ("SUB/" for a
  // folder) to its content.
  static std::map<std::string, std::string> Tree(const std::string& hostDir);
  // Answers the next boxes: each entry is the keys of one box.
  static void Answer(const std::vector<std::vector<const char*>>& boxes);
};

// Texts joined (built by appending, so the Release build with GCC 12 compiles).
inline std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// Keys that choose a choice box's right-hand button (Continue, OK) and the
// one left of it (Cancel).
inline const std::vector<const char*> kRight = {"Home", "Enter"};
inline const std::vector<const char*> kLeft = {"Home", "Tab", "Enter"};

}  // namespace hub::shell::testing
