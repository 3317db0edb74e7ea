#include "platform/command/program_search.h"

#include "platform/command/text_util.h"

namespace hub::pc::command {
namespace {

bool Forbidden(char c) {
  if (static_cast<unsigned char>(c) < 0x20) return true;
  switch (c) {
    case '"': case '*': case '?': case '<': case '>': case '|': case '[': case ']':
    case '+': case '=': case ';': case ',': case ' ': case '/':
      return true;
    default:
      return false;
  }
}

std::string Join(std::string_view dir, std::string_view file) {
  std::string s(dir);
  if (!s.empty() && s.back() != '\\' && s.back() != ':') s.push_back('\\');
  return s + std::string(file);
}

}  // namespace

ProgramSearch PlanProgramSearch(std::string_view name, std::string_view pathVariable) {
  ProgramSearch plan;
  plan.badName = true;
  if (name.empty()) return plan;
  for (size_t i = 0; i < name.size(); ++i) {
    if (Forbidden(name[i])) return plan;
    if (name[i] == ':' && (i != 1 || !((UpperChar(name[0]) >= 'A' && UpperChar(name[0]) <= 'Z'))))
      return plan;
  }
  size_t cut = name.find_last_of("\\:");
  std::string_view dir = cut == std::string_view::npos ? std::string_view() : name.substr(0, cut + 1);
  std::string_view file = cut == std::string_view::npos ? name : name.substr(cut + 1);
  size_t dot = file.find('.');
  std::string_view base = file.substr(0, dot);
  std::string ext = dot == std::string_view::npos ? "" : Upper(file.substr(dot + 1));
  if (base.empty() || (dot != std::string_view::npos && file.find('.', dot + 1) != std::string_view::npos))
    return plan;
  std::vector<std::string> exts;
  if (ext.empty()) exts = {".COM", ".EXE", ".BAT"};
  else if (ext == "COM" || ext == "EXE" || ext == "BAT") exts = {"." + ext};
  else return plan;
  plan.badName = false;

  std::string stem = std::string(dir) + std::string(base);
  for (const std::string& e : exts) plan.candidates.push_back(stem + e);
  if (!dir.empty()) return plan;
  size_t i = 0;
  while (i <= pathVariable.size()) {
    size_t j = pathVariable.find(';', i);
    if (j == std::string_view::npos) j = pathVariable.size();
    std::string_view d = TrimBlanks(pathVariable.substr(i, j - i));
    i = j + 1;
    if (d.empty()) continue;
    for (const std::string& e : exts) plan.candidates.push_back(Join(d, std::string(base) + e));
  }
  return plan;
}

ProgramType TypeOfCandidate(std::string_view candidate) {
  std::string ext = Upper(candidate.substr(candidate.size() >= 4 ? candidate.size() - 4 : 0));
  if (ext == ".BAT") return ProgramType::Bat;
  if (ext == ".EXE") return ProgramType::Exe;
  return ProgramType::Com;
}

}  // namespace hub::pc::command
