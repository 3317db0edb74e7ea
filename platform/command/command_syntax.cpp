#include "platform/command/command_syntax.h"

#include "platform/command/text_util.h"

namespace hub::pc::command {
namespace {

constexpr unsigned kMinEnvironment = 160;
constexpr unsigned kMaxEnvironment = 32768;

bool IsWordDelimiter(char c) { return IsBlank(c) || c == ',' || c == ';' || c == '='; }
bool EndsCommandWord(char c) { return IsWordDelimiter(c) || c == '+' || c == '/'; }
bool EndsRedirectName(char c) { return IsBlank(c) || c == '<' || c == '>' || c == '|'; }

}  // namespace

ShellOptions ParseShellTail(std::string_view tail) {
  ShellOptions o;
  size_t i = 0;
  while (i < tail.size()) {
    if (IsBlank(tail[i])) {
      ++i;
      continue;
    }
    if (tail[i] == '/') {
      // A lone "/" at the end is an unknown switch: passed over.
      if (i + 1 == tail.size()) break;
      char sw = UpperChar(tail[i + 1]);
      if (sw == 'C') {
        o.runOnce = true;
        o.command = std::string(TrimBlanks(tail.substr(i + 2)));
        return o;
      }
      size_t end = i + 2;
      while (end < tail.size() && !IsBlank(tail[end]) && tail[end] != '/') ++end;
      if (sw == 'E') {
        std::string_view value = tail.substr(i + 2, end - i - 2);
        if (!value.empty() && value[0] == ':') value.remove_prefix(1);
        unsigned n = 0;
        bool digits = !value.empty() && value.size() <= 5;
        for (char c : value) {
          if (c < '0' || c > '9') digits = false;
          else n = n * 10 + unsigned(c - '0');
        }
        if (digits && n >= kMinEnvironment && n <= kMaxEnvironment) o.environmentSize = n;
        else o.badEnvironmentSize = true;
      }
      i = end;
      continue;
    }
    // A word (the interpreter's own directory): skipped.
    while (i < tail.size() && !IsBlank(tail[i]) && tail[i] != '/') ++i;
  }
  return o;
}

RedirectedLine ParseRedirection(std::string_view line) {
  RedirectedLine out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == '|') {
      out.syntaxError = true;
      return out;
    }
    if (c != '<' && c != '>') {
      out.command.push_back(c);
      ++i;
      continue;
    }
    bool append = false;
    ++i;
    if (c == '>' && i < line.size() && line[i] == '>') {
      append = true;
      ++i;
    }
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !EndsRedirectName(line[i])) ++i;
    if (i == start) {
      out.syntaxError = true;
      return out;
    }
    std::string name(line.substr(start, i - start));
    if (c == '<') {
      out.redirection.input = name;
    } else {
      out.redirection.output = name;
      out.redirection.append = append;
    }
  }
  return out;
}

CommandWord SplitCommand(std::string_view line, IsInternalFn isInternal) {
  CommandWord w;
  size_t start = 0;
  while (start < line.size() && IsWordDelimiter(line[start])) ++start;
  if (start == line.size()) return w;
  size_t end = start;
  while (end < line.size() && !EndsCommandWord(line[end])) ++end;
  std::string_view word = line.substr(start, end - start);
  if (word.empty()) {
    // The line starts with a switch or '+': no program name at all.
    w.kind = CommandKind::External;
    w.name = std::string(line.substr(start, 1));
    w.args = std::string(line.substr(start + 1));
    return w;
  }
  if (word.size() == 2 && word[1] == ':') {
    w.kind = CommandKind::Drive;
    w.name = Upper(word);
    return w;
  }
  size_t stem = word.find_first_of(".\\:");
  if (stem == std::string_view::npos) stem = word.size();
  std::string upperStem = Upper(word.substr(0, stem));
  bool stemEnds = stem == word.size() || word[stem] == '.' || word[stem] == '\\';
  if (stem > 0 && stemEnds && isInternal(upperStem)) {
    w.kind = CommandKind::Internal;
    w.name = upperStem;
    w.args = std::string(line.substr(start + stem));
    return w;
  }
  w.kind = CommandKind::External;
  w.name = std::string(word);
  w.args = std::string(line.substr(end));
  return w;
}

std::vector<std::string> SplitWords(std::string_view text, bool switches) {
  std::vector<std::string> words;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) words.push_back(cur);
    cur.clear();
  };
  for (char c : text) {
    if (IsWordDelimiter(c)) {
      flush();
    } else if (switches && c == '/') {
      flush();
      cur.push_back(c);
    } else {
      cur.push_back(c);
    }
  }
  flush();
  return words;
}

IfCommand ParseIf(std::string_view text) {
  IfCommand r;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  auto word = [&]() -> std::string_view {
    skipBlanks();
    size_t s = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    return text.substr(s, i - s);
  };
  auto rest = [&]() -> std::string {
    skipBlanks();
    return std::string(text.substr(i));
  };

  size_t mark = i;
  std::string_view w = word();
  if (EqualsNoCase(w, "NOT")) {
    r.negate = true;
    mark = i;
    w = word();
  }
  if (EqualsNoCase(w, "ERRORLEVEL")) {
    std::string_view n = word();
    if (n.empty() || n.size() > 5) return r;
    for (char c : n) {
      if (c < '0' || c > '9') return r;
      r.level = r.level * 10 + unsigned(c - '0');
    }
    r.test = IfTest::ErrorLevel;
  } else if (EqualsNoCase(w, "EXIST")) {
    r.left = std::string(word());
    if (r.left.empty()) return r;
    r.test = IfTest::Exist;
  } else {
    // a==b: the left string runs to "==", the right one to the next blank.
    i = mark;
    skipBlanks();
    size_t eq = text.find("==", i);
    if (eq == std::string_view::npos) return r;
    std::string_view left = text.substr(i, eq - i);
    if (left.empty() || left.find_first_of(" \t") != std::string_view::npos) return r;
    i = eq + 2;
    size_t s = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i == s) return r;
    r.left = std::string(left);
    r.right = std::string(text.substr(s, i - s));
    r.test = IfTest::Equal;
  }
  r.command = rest();
  r.ok = !r.command.empty();
  return r;
}

}  // namespace hub::pc::command
