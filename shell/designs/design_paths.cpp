/*
 * Builds and checks the path strings of the design commands; these are pure string functions that
 * touch no disk, and the file name check rests on the design name check, which rests on the
 * character check.
 */
#include "shell/designs/design_paths.h"

#include <cstring>

namespace hub::shell {

// The length is summed before anything is built: 67 characters pass, 68 are refused. Since out is
// assigned last, a part may itself be a view of out.
bool JoinPath(std::string& out, std::initializer_list<std::string_view> parts) {
  size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  if (n > kMaxPathLength) return false;
  std::string joined;
  joined.reserve(n);
  for (std::string_view p : parts) joined += p;
  out = std::move(joined);
  return true;
}

bool IsDesignNameChar(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  // strchr also finds the terminating zero, so '\0' has to be ruled out first.
  return c != '\0' && std::strchr("!#$%'-@_`{}~", c) != nullptr;
}

bool IsDesignName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name)
    if (!IsDesignNameChar(c)) return false;
  return true;
}

bool IsPlainFileName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (!IsDesignName(base)) return false;
  if (dot == std::string_view::npos) return true;
  // Splitting at the first dot leaves any second one in the extension, where the character check
  // refuses it.
  const std::string_view ext = name.substr(dot + 1);
  if (ext.empty() || ext.size() > 3) return false;
  for (char c : ext)
    if (!IsDesignNameChar(c)) return false;
  return true;
}

std::string DirectoryForChange(std::string_view path) {
  std::string p(path);
  const bool root = p.size() == 3 && p[1] == ':' && p[2] == '\\';
  if (p.size() > 1 && p.back() == '\\' && !root) p.pop_back();
  return p;
}

}  // namespace hub::shell
