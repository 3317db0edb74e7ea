/*
 * Turns the command line into a RunnerOptions. ParseArguments walks the arguments up to the
 * program name and gives each option to Parser::Option, which asks for its value through a
 * callback, so the same code serves the command line and the lines of an option file. ConfigFile
 * reads such a file and calls Option for each line, which lets files name further files. A failure
 * travels up as false with its message in one shared string, which ParseOptions makes printable at
 * the end. Later values replace earlier ones, but mounts add up.
 */
#include "platform/hubpc/options.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>

namespace hub::pc::runner {
namespace {

// Takes C:=/tmp or c:=/tmp. Setting bit 0x20 folds the letter to lower case for the range test; it
// is stored in upper case. At least one character must follow the '='.
bool ParseMount(const std::string& v, DriveMount* m) {
  if (v.size() < 4 || v[1] != ':' || v[2] != '=') return false;
  char l = char(v[0] | 0x20);
  if (l < 'a' || l > 'z') return false;
  m->letter = char(l - 'a' + 'A');
  m->hostDir = v.substr(3);
  return true;
}

// Takes decimal digits only, at most nine of them, so std::stoul can neither throw nor overflow. A
// value above max gives false but is still written to *out.
bool ParseUnsigned(const std::string& v, unsigned long max, unsigned long* out) {
  if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) return false;
  *out = std::stoul(v);
  return *out <= max;
}

struct Parser {
  RunnerOptions* o;
  std::string* error;
  int depth = 0;
  bool located = false;  // the error already names its option file and line

  bool Fail(const std::string& m) {
    *error = m;
    return false;
  }

  // Takes one option with its value; `value` is empty for flags.
  bool Option(const std::string& name, const std::function<bool(std::string*)>& next) {
    std::string v;
    // Fetches the value into v. Flags do not call it, so on the command line the argument after a
    // flag is left for the next turn of the loop.
    auto need = [&]() -> bool {
      if (!next(&v)) return Fail("option " + name + " needs a value");
      return true;
    };
    if (name == "--headless") {
      o->headless = true;
    } else if (name == "--mount") {
      if (!need()) return false;
      DriveMount m;
      if (!ParseMount(v, &m)) return Fail("bad --mount value (want L:=DIR): " + v);
      o->boot.drives.push_back(m);
    } else if (name == "--set") {
      if (!need()) return false;
      size_t eq = v.find('=');
      if (eq == 0 || eq == std::string::npos) return Fail("bad --set value (want NAME=VALUE): " + v);
      // The key keeps its '=', so A=2 removes an earlier A=1 but not AB=1. The new entry goes to
      // the end.
      std::string key = v.substr(0, eq + 1);
      auto& env = o->boot.environment;
      std::erase_if(env, [&](const std::string& e) { return e.compare(0, key.size(), key) == 0; });
      env.push_back(v);
    } else if (name == "--config") {
      if (!need()) return false;
      return ConfigFile(v);
    } else if (name == "--cwd") {
      if (!need()) return false;
      if (v.size() < 2 || v[1] != ':') return Fail("bad --cwd value (want L:\\PATH): " + v);
      o->boot.cwd = v;
    } else if (name == "--date") {
      if (!need()) return false;
      if (!ParseDate(v, &o->boot.config.startTime)) return Fail("bad --date value (want YYYY-MM-DD[THH:MM:SS]): " + v);
    } else if (name == "--console-log") {
      if (!need()) return false;
      o->boot.consoleLog = v;
    } else if (name == "--adapter") {
      if (!need()) return false;
      static const std::map<std::string, Adapter> kinds = {
          {"vga", Adapter::Vga}, {"ega", Adapter::Ega}, {"wd90c00", Adapter::Wd90c00}, {"hercules", Adapter::Hercules}};
      auto it = kinds.find(v);
      if (it == kinds.end()) return Fail("bad --adapter value (vga, ega, wd90c00 or hercules): " + v);
      o->boot.config.adapter = it->second;
    } else if (name == "--no-mouse") {
      o->boot.config.mouse = false;
    } else if (name == "--ems") {
      if (!need()) return false;
      unsigned long kb = 0;
      if (!ParseUnsigned(v, 32768, &kb)) return Fail("bad --ems value (KB, 0 to 32768): " + v);
      o->boot.config.emsKB = uint32_t(kb);
    } else if (name == "--ems-version") {
      if (!need()) return false;
      if (v == "3.2") o->boot.config.emsVersion = 0x32;
      else if (v == "4.0") o->boot.config.emsVersion = 0x40;
      else return Fail("bad --ems-version value (3.2 or 4.0): " + v);
    } else if (name == "--ems-fail") {
      if (!need()) return false;
      unsigned ah = 0, status = 0;
      char extra = 0;
      // Five characters and exactly two conversions are required: 43:88 gives function 0x43 and
      // status 0x88. Status 0 is refused.
      if (v.size() != 5 || std::sscanf(v.c_str(), "%2x:%2x%c", &ah, &status, &extra) != 2 || status == 0)
        return Fail("bad --ems-fail value (want AH:STATUS in hexadecimal, e.g. 43:88): " + v);
      o->emsFailFunction = int(ah);
      o->emsFailStatus = int(status);
    } else if (name == "--floppy") {
      if (!need()) return false;
      ScriptStep st{};
      char d = v.empty() ? 0 : char(v[0] & ~0x20);
      if (v.size() < 4 || (d != 'A' && d != 'B') || v[1] != ':' || v[2] != '=')
        return Fail("bad --floppy value (want A:=DIR[,KB[,ro]] or A:=none): " + v);
      st.drive = d;
      if (v.substr(3) == "none") {
        st.kind = StepKind::DiskEject;
      } else {
        st.kind = StepKind::DiskInsert;
        if (!ParseDiskSpec(v.substr(3), &st)) return Fail("bad --floppy value (want A:=DIR[,360|720|1200|1440[,ro]]): " + v);
      }
      // Each drive keeps only its last --floppy, whether that inserts a diskette or leaves the
      // drive empty.
      std::erase_if(o->floppies, [&](const ScriptStep& f) { return f.drive == d; });
      o->floppies.push_back(st);
    } else if (name == "--script") {
      if (!need()) return false;
      o->script = v;
    } else if (name == "--snapshot-dir") {
      if (!need()) return false;
      o->snapshotDir = v;
    } else {
      return Fail("unknown option " + name + " (hubpc --help lists the options)");
    }
    return true;
  }

  bool ConfigFile(const std::string& path) {
    // The limit also stops a file that names itself: the ninth level fails. The count goes down
    // only on success, as a failure ends the whole parse.
    if (++depth > 8) return Fail("--config files nest too deeply: " + path);
    struct stat st{};
    // A folder can open as a stream and then read like an empty file, so it is refused first.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail("option file " + path + " is a folder");
    std::ifstream f(path);
    if (!f) return Fail("cannot read option file " + path);
    std::string line;
    for (int number = 1; std::getline(f, line); ++number) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t a = line.find_first_not_of(" \t");
      if (a == std::string::npos || line[a] == '#') continue;
      line = line.substr(a);
      // The name ends at the first blank or '=', so "ems 0" and "ems=0" both give ems and 0. In
      // "mount C:=/tmp" the blank comes first and the value keeps its '='.
      size_t b = line.find_first_of(" \t=");
      std::string name = line.substr(0, b);
      std::string value;
      if (b != std::string::npos) {
        size_t c = line.find_first_not_of(" \t", b + (line[b] == '=' ? 1 : 0));
        if (c != std::string::npos) value = line.substr(c);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
      }
      if (name.rfind("--", 0) != 0) name = "--" + name;
      bool given = !value.empty();
      // The callback hands out the line's value once. An empty value counts as none, which makes
      // Option report that one is needed.
      if (!Option(name, [&](std::string* v) {
            if (!given) return false;
            *v = value;
            given = false;
            return true;
          })) {
        // The innermost file that sees the error puts its name and line in front; located keeps
        // the outer files from adding theirs.
        if (!located) *error = path + " line " + std::to_string(number) + ": " + *error;
        located = true;
        return false;
      }
    }
    --depth;
    return true;
  }
};

}  // namespace

bool ParseDate(const std::string& t, int64_t* seconds) {
  // Digits exactly where the form has them: sscanf alone would also take
  // blanks and signs ("1992- 2-29").
  const std::string form = "dddd-dd-ddTdd:dd:dd";
  // These two lengths keep i inside form below; the short one is matched against its date part
  // alone.
  if (t.size() != 10 && t.size() != 19) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    if (form[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != form[i]) return false;
  }
  int Y, M, D, h = 0, m = 0, s = 0;
  char extra;
  bool ok = (t.size() == 10 && std::sscanf(t.c_str(), "%4d-%2d-%2d%c", &Y, &M, &D, &extra) == 3) ||
            (t.size() == 19 && std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &Y, &M, &D, &h, &m, &s, &extra) == 6);
  if (!ok || Y < 1980 || Y > 2099 || M < 1 || M > 12 || D < 1 || D > 31 || h > 23 || m > 59 || s > 59) return false;
  std::tm tm{};
  tm.tm_year = Y - 1900;
  tm.tm_mon = M - 1;
  tm.tm_mday = D;
  tm.tm_hour = h;
  tm.tm_min = m;
  tm.tm_sec = s;
  // Lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  std::time_t tt = std::mktime(&tm);
  // mktime normalizes days that do not exist: 1991-02-30 comes back as March 2, so the day differs
  // and the date is refused.
  if (tt == -1 || tm.tm_mday != D) return false;
  *seconds = int64_t(tt);
  return true;
}

namespace {

// Control characters from a file or the command line never reach the terminal.
std::string Printable(const std::string& s) {
  std::string out;
  for (char ch : s) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast and would be
    // escaped. With it, UTF-8 text passes unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      out += ch;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

bool ParseArguments(const std::vector<std::string>& argv, RunnerOptions* out, std::string* error) {
  Parser p{out, error};
  size_t i = 0;
  for (; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // Tested before the check for two dashes, which would take -h for the program name. Later
    // arguments are not looked at.
    if (a == "--help" || a == "-h") {
      out->help = true;
      return true;
    }
    if (a == "--version") {
      out->version = true;
      return true;
    }
    if (a == "--") {
      ++i;
      break;
    }
    // The first argument without two leading dashes is the program; what follows belongs to it,
    // even if it looks like an option.
    if (a.rfind("--", 0) != 0) break;
    std::string name = a, inline_value;
    bool hasInline = false;
    // "--ems=0" splits into name and value at the first '='. Arguments starting with --set or
    // --mount stay whole, and those two options take the next argument as their value.
    if (size_t eq = a.find('='); eq != std::string::npos && a.rfind("--set", 0) != 0 && a.rfind("--mount", 0) != 0) {
      name = a.substr(0, eq);
      inline_value = a.substr(eq + 1);
      hasInline = true;
    }
    if (!p.Option(name, [&](std::string* v) {
          if (hasInline) {
            *v = inline_value;
            hasInline = false;
            return true;
          }
          if (i + 1 >= argv.size()) return false;
          *v = argv[++i];
          return true;
        }))
      return false;
  }
  if (i >= argv.size()) {
    *error = "no PROGRAM given (usage: hubpc [OPTIONS] [--] PROGRAM [ARGUMENT...]; hubpc --help lists the options)";
    return false;
  }
  out->program = argv[i++];
  for (; i < argv.size(); ++i) out->args.push_back(argv[i]);
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& argv, RunnerOptions* out, std::string* error) {
  if (!ParseArguments(argv, out, error)) {
    *error = Printable(*error);
    return false;
  }
  return true;
}

}  // namespace hub::pc::runner
