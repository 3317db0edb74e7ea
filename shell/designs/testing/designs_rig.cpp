/*
 * Prepares a simulated machine for design tests and moves dates and file contents between host
 * files and test values. The constructor makes the host folders, then initialises the environment,
 * the heap, the interface classes and finally the design lists. The other helpers are static and
 * keep no state in the rig. SetStamp and StampOf both work in local time, so their values can be
 * compared.
 */
#include "shell/designs/testing/designs_rig.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/heaps.h"
#include "shell/designs/design_lists.h"
#include "ui/alert_boxes.h"
#include "ui/button.h"
#include "ui/entry_field.h"
#include "ui/labelled_value.h"
#include "ui/option_group.h"
#include "ui/scrolling_list.h"
#include "ui/object_manager.h"

namespace hub::shell::testing {

namespace {
std::vector<std::string> Environment(const std::string& project) {
  std::string proj = "DRELMPROJ=";
  proj += project;
  return {proj, "DRELMEXE=C:\\HUB\\EXE\\", "DRELMHUB=C:\\HUB\\", "COMSPEC=Z:\\COMMAND.COM"};
}
}  // namespace

DesignsRig::DesignsRig(pc::MachineConfig config, const std::string& project)
    : UiRig(config, "VIDSETUP.DRV", true, Environment(project)) {
  std::filesystem::create_directories(HostPath("PROJ/TEMPLATE"));
  std::filesystem::create_directories(HostPath("HUB/EXE"));
  lib::InitEnvironment();
  lib::ReadEnvironment("");
  lib::InitHeap();
  ui::InitUIObjects();
  ui::InitButtonClass();
  ui::InitEntryFieldClass();
  ui::InitOptionGroupClass();
  ui::InitListClass();
  ui::InitLabelledValueClass();
  ui::InitAlerts();
  InitDesignLists();
}

void DesignsRig::SetStamp(const std::string& hostPath, const Stamp& s) {
  std::tm t{};
  // tm counts years from 1900 and months from 0, so June 1992 is stored as 92 and 5.
  t.tm_year = s.year - 1900;
  t.tm_mon = s.month - 1;
  t.tm_mday = s.day;
  t.tm_hour = s.hour;
  t.tm_min = s.minute;
  t.tm_sec = s.second;
  // Lets mktime work out daylight saving for the date; a fixed 0 would move summer times by an
  // hour.
  t.tm_isdst = -1;
  const timespec when{std::mktime(&t), 0};
  const timespec times[2] = {when, when};
  utimensat(AT_FDCWD, hostPath.c_str(), times, 0);
}

Stamp DesignsRig::StampOf(const std::string& hostPath) {
  struct stat st {};
  stat(hostPath.c_str(), &st);
  std::tm t{};
  localtime_r(&st.st_mtime, &t);
  // DOS stores seconds in steps of two, so 31 is read back as 30.
  return Stamp{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec & ~1};
}

std::map<std::string, std::string> DesignsRig::Tree(const std::string& hostDir) {
  std::map<std::string, std::string> out;
  // The directory iterator would throw on a missing folder; here it gives an empty map.
  if (!std::filesystem::exists(hostDir)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(hostDir)) {
    const std::string rel = std::filesystem::relative(e.path(), hostDir).string();
    if (e.is_directory()) {
      out[rel + "/"] = "";
    } else {
      std::ifstream f(e.path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(f), {});
    }
  }
  return out;
}

void DesignsRig::Answer(const std::vector<std::vector<const char*>>& boxes) {
  // The grouping only helps the reader of a test: the keys are sent as one flat sequence.
  for (const auto& keys : boxes)
    for (const char* k : keys) Keys({k});
}

}  // namespace hub::shell::testing
