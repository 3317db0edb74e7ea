#include "launcher/shell_environment.h"

#include <cstdio>

#include "lib/shared_area.h"

namespace hub::launcher {

bool HasHubseg(const std::vector<std::string>& environment) {
  for (const std::string& s : environment) {
    if (s.compare(0, 7, "HUBSEG=") == 0) return true;
  }
  return false;
}

VarStatus FindDirectoryVariable(const std::vector<std::string>& environment, const std::string& name,
                                std::string* prefix) {
  const std::string key = name + "=";
  for (const std::string& s : environment) {
    if (s.compare(0, key.size(), key) != 0) continue;
    std::string value = s.substr(key.size());
    if (value.empty() || (value.back() != '\\' && value.back() != ':')) value += '\\';
    if (value.size() > lib::kAreaPathSize - 1u) return VarStatus::TooLong;
    *prefix = value;
    return VarStatus::Found;
  }
  return VarStatus::Missing;
}

std::vector<uint8_t> BuildShellEnvironment(const std::vector<std::string>& environment, uint16_t areaSegment) {
  std::vector<uint8_t> block;
  for (const std::string& s : environment) {
    block.insert(block.end(), s.begin(), s.end());
    block.push_back(0);
  }
  char hubseg[16];
  std::snprintf(hubseg, sizeof hubseg, "HUBSEG=%04X", unsigned(areaSegment));
  block.insert(block.end(), hubseg, hubseg + 11);
  block.push_back(0);
  block.push_back(0);
  return block;
}

}  // namespace hub::launcher
