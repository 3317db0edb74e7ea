#include "platform/command/path_text.h"

#include <array>
#include <vector>

#include "platform/command/text_util.h"

namespace hub::pc::command {
namespace {

using Name11 = std::array<char, 11>;

// One part (name or extension) of an 8.3 pattern, blank padded; '*' fills the
// rest of the part with '?'.
void PackPart(std::string_view part, char* out, size_t width) {
  size_t k = 0;
  for (char c : part) {
    if (k == width) break;
    if (c == '*') {
      while (k < width) out[k++] = '?';
      break;
    }
    out[k++] = UpperChar(c);
  }
  while (k < width) out[k++] = ' ';
}

Name11 Pack(std::string_view name) {
  Name11 n;
  size_t dot = name.find('.');
  PackPart(name.substr(0, dot), n.data(), 8);
  PackPart(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), n.data() + 8, 3);
  return n;
}

std::string Unpack(const Name11& n) {
  std::string base(n.data(), 8), ext(n.data() + 8, 3);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace

PathParts SplitPathName(std::string_view path) {
  size_t cut = path.find_last_of("\\:");
  if (cut == std::string_view::npos) return {"", std::string(path)};
  return {std::string(path.substr(0, cut + 1)), std::string(path.substr(cut + 1))};
}

bool HasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string s(dir);
  if (!s.empty() && s.back() != '\\' && s.back() != ':') s.push_back('\\');
  return s + std::string(name);
}

bool IsDirectoryForm(std::string_view path) {
  if (path.empty()) return true;
  if (path.back() == '\\' || path.back() == ':') return true;
  const auto parts = SplitPathName(path);
  const std::string_view name = parts.name;
  return name.size() <= 2 && name.find_first_not_of('.') == std::string_view::npos;
}

bool MatchesEverything(std::string_view pattern) {
  Name11 n = Pack(pattern);
  for (char c : n)
    if (c != '?') return false;
  return true;
}

std::string ApplyNameTemplate(std::string_view name, std::string_view pattern) {
  Name11 src = Pack(name);
  Name11 pat = Pack(pattern);
  Name11 out;
  for (size_t i = 0; i < out.size(); ++i) out[i] = pat[i] == '?' ? src[i] : pat[i];
  return Unpack(out);
}

std::optional<std::string> FullPath(std::string_view path, char currentDrive, const CurrentDirectoryFn& cwd) {
  char drive = UpperChar(currentDrive);
  if (path.size() >= 2 && path[1] == ':') {
    drive = UpperChar(path[0]);
    path.remove_prefix(2);
  }
  std::vector<std::string> parts;
  bool aboveRoot = false;
  auto add = [&parts, &aboveRoot](std::string_view text) {
    size_t i = 0;
    while (i <= text.size()) {
      size_t j = text.find('\\', i);
      if (j == std::string_view::npos) j = text.size();
      std::string_view c = text.substr(i, j - i);
      i = j + 1;
      if (c.empty() || c == ".") continue;
      if (c == "..") {
        if (parts.empty()) aboveRoot = true;
        else parts.pop_back();
        continue;
      }
      parts.push_back(Upper(c));
    }
  };
  if (path.empty() || path[0] != '\\') {
    std::optional<std::string> base = cwd(drive);
    if (!base) return std::nullopt;
    add(*base);
  }
  add(path);
  if (aboveRoot) return std::nullopt;
  std::string out = std::string(1, drive) + ":";
  for (const std::string& p : parts) out += "\\" + p;
  if (parts.empty()) out += "\\";
  return out;
}

}  // namespace hub::pc::command
