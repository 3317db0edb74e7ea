#include "platform/hubpc/script.h"

#include <sstream>

namespace hub::pc::runner {
namespace {

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

bool Int(const std::string& s, int* v) {
  if (s.empty() || s.size() > 7) return false;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos) return false;
  *v = std::stoi(s);
  return true;
}

bool Button(const std::string& s, int* b) {
  if (s == "left") *b = 0;
  else if (s == "right") *b = 1;
  else if (s == "middle") *b = 2;
  else return false;
  return true;
}

// Parses the quoted text of a text step; "" stands for one quote.
bool Quoted(const std::string& rest, std::string* out) {
  size_t a = rest.find('"');
  if (a == std::string::npos) return false;
  std::string t;
  size_t i = a + 1;
  for (; i < rest.size(); ++i) {
    if (rest[i] == '"') {
      if (i + 1 < rest.size() && rest[i + 1] == '"') {
        t.push_back('"');
        ++i;
        continue;
      }
      break;
    }
    t.push_back(rest[i]);
  }
  if (i >= rest.size()) return false;
  if (rest.find_first_not_of(" \t", i + 1) != std::string::npos) return false;
  *out = t;
  return true;
}

bool Drive(const std::string& s, char* d) {
  if (s.size() != 2 || s[1] != ':') return false;
  char c = char(s[0] & ~0x20);
  if (c != 'A' && c != 'B') return false;
  *d = c;
  return true;
}

}  // namespace

bool ParseDiskSpec(const std::string& s, ScriptStep* st) {
  std::vector<std::string> parts;
  std::stringstream in(s);
  for (std::string p; std::getline(in, p, ',');) parts.push_back(p);
  if (parts.empty() || parts[0].empty() || parts.size() > 3) return false;
  st->text = parts[0];
  if (parts.size() >= 2) {
    int kb = 0;
    if (!Int(parts[1], &kb) || (kb != 360 && kb != 720 && kb != 1200 && kb != 1440)) return false;
    st->kb = unsigned(kb);
  }
  if (parts.size() == 3) {
    if (parts[2] != "ro") return false;
    st->readOnly = true;
  }
  return true;
}

bool ParseScript(const std::string& text, std::vector<ScriptStep>* steps, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& m) {
    *error = "line " + std::to_string(n) + ": " + m;
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    ScriptStep st{};
    st.line = n;
    const std::string& verb = w[0];
    if (verb == "key") {
      if (w.size() < 2) return fail("key needs a key name");
      st.kind = StepKind::Key;
      st.keys.assign(w.begin() + 1, w.end());
    } else if (verb == "text") {
      st.kind = StepKind::Text;
      if (!Quoted(line.substr(line.find("text") + 4), &st.text)) return fail("text needs one quoted string");
    } else if (verb == "mouse") {
      if (w.size() == 4 && w[1] == "move") {
        st.kind = StepKind::MouseMove;
        if (!Int(w[2], &st.dx) || !Int(w[3], &st.dy)) return fail("mouse move needs two numbers");
      } else if (w.size() == 3 && (w[1] == "press" || w[1] == "release" || w[1] == "click")) {
        st.kind = w[1] == "press" ? StepKind::MousePress : w[1] == "release" ? StepKind::MouseRelease : StepKind::MouseClick;
        if (!Button(w[2], &st.button)) return fail("mouse button must be left, right or middle");
      } else {
        return fail("mouse move DX DY, or mouse press|release|click left|right|middle");
      }
    } else if (verb == "wait") {
      int ticks = 0;
      if (w.size() == 3 && w[1] == "ticks" && Int(w[2], &ticks) && ticks > 0) {
        st.kind = StepKind::WaitTicks;
        st.ticks = unsigned(ticks);
      } else if (w.size() == 1) {
        st.kind = StepKind::Wait;
      } else {
        return fail("wait, or wait ticks N");
      }
    } else if (verb == "disk") {
      if (w.size() < 3 || !Drive(w[1], &st.drive)) return fail("disk A: or B: insert|eject");
      if (w[2] == "eject" && w.size() == 3) {
        st.kind = StepKind::DiskEject;
      } else if (w[2] == "insert" && w.size() == 4) {
        st.kind = StepKind::DiskInsert;
        if (!ParseDiskSpec(w[3], &st)) return fail("disk insert DIR[,360|720|1200|1440[,ro]]");
      } else {
        return fail("disk A: insert DIR[,KB[,ro]] or disk A: eject");
      }
    } else if (verb == "snapshot") {
      if (w.size() > 2) return fail("snapshot takes at most one file name");
      st.kind = StepKind::Snapshot;
      if (w.size() == 2) st.text = w[1];
    } else if (verb == "quit") {
      if (w.size() != 1) return fail("quit takes nothing");
      st.kind = StepKind::Quit;
    } else {
      return fail("unknown step " + verb);
    }
    steps->push_back(st);
  }
  return true;
}

}  // namespace hub::pc::runner
