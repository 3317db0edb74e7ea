#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace hub::pc::dos {

// Readable failure messages: the DOS error code in hex.
void PrintTo(NameError e, std::ostream* os) { *os << std::hex << static_cast<int>(e) << "h"; }

namespace {

constexpr uint8_t kC = 2;

// C: stands in \WORK\SUB, D: in \DATA, every other drive at its root.
std::string CurrentDirectory(uint8_t drive) {
  if (drive == 2) return "\\WORK\\SUB";
  if (drive == 3) return "\\DATA";
  return "\\";
}

DosPath Parse(const std::string& path, PathOptions options = {}) {
  return ParseDosPath(path, kC, CurrentDirectory, options);
}

std::string Name11Text(const Name11& n) { return std::string(n.begin(), n.end()); }

// Eight-character directory names: "\" followed by n of them is 9n bytes.
std::string Dirs(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\\DIRNAME" + std::to_string(i);
  return text;
}

struct NormaliseCase {
  const char* path;
  PathUse use;
  const char* expected;  // normalised text, or nullptr on error
  NameError error;
};

TEST(DosNames, Normalises) {
  const PathUse L = PathUse::Lookup, C = PathUse::Create, D = PathUse::Directory;
  const NameError ok = NameError::None, e2 = NameError::FileNotFound, e3 = NameError::PathNotFound;
  const NormaliseCase cases[] = {
      // relative to the drive's current directory, drive letters, separators
      {"FOO.TXT", L, "C:\\WORK\\SUB\\FOO.TXT", ok},
      {"foo.txt", L, "C:\\WORK\\SUB\\FOO.TXT", ok},
      {"\\foo.txt", L, "C:\\FOO.TXT", ok},
      {"d:x", L, "D:\\DATA\\X", ok},
      {"D:\\x", L, "D:\\X", ok},
      {"e:a/b\\c", L, "E:\\A\\B\\C", ok},
      {"/a/B.c", L, "C:\\A\\B.C", ok},
      // "." and ".."; above the root is a path not found, whatever the use
      {".\\A\\.\\B", L, "C:\\WORK\\SUB\\A\\B", ok},
      {"..\\BAR", L, "C:\\WORK\\BAR", ok},
      {"..\\..\\BAR", L, "C:\\BAR", ok},
      {"C:\\A\\B\\..", L, "C:\\A", ok},
      {"..", L, "C:\\WORK", ok},
      {"..\\..", L, nullptr, e2},  // resolves to the root: no final name
      {"..\\..\\..\\BAR", L, nullptr, e3},
      {"..\\..\\..\\BAR", C, nullptr, e3},
      {"..\\..\\..\\BAR", D, nullptr, e3},
      {"\\..\\X", L, nullptr, e3},
      {"\\..\\X", C, nullptr, e3},
      {"\\..", L, nullptr, e3},
      {"\\..", D, nullptr, e3},
      {"\\A\\..\\..\\A", D, nullptr, e3},
      {"\\A\\..\\X", C, "C:\\X", ok},
      // 8.3 truncation, trailing blanks, a trailing dot
      {"LONGFILENAME.TEXT", L, "C:\\WORK\\SUB\\LONGFILE.TEX", ok},
      {"\\VERYLONGDIRNAME\\x", L, "C:\\VERYLONG\\X", ok},
      {"\\FOO \\BAR .TX ", L, "C:\\FOO\\BAR.TX", ok},
      {"\\FOO.", L, "C:\\FOO", ok},
      {"\\\x82T.TXT", L, "C:\\\x82T.TXT", ok},
      // forbidden characters and malformed names: 3 in a directory, 2 or 3 at the end
      {"FOO|BAR", L, nullptr, e2},
      {"FOO|BAR", C, nullptr, e3},
      {"FOO|BAR", D, nullptr, e3},
      {"DIR+X\\FOO", L, nullptr, e3},
      {"A.B.C", L, nullptr, e2},
      {"A.B.C\\D", L, nullptr, e3},
      {".TXT", L, nullptr, e2},
      {"...", L, nullptr, e2},
      {" FOO", L, nullptr, e2},
      {"A B", C, nullptr, e3},
      {"A\x01" "B", L, nullptr, e2},
      {"FOO:X", L, nullptr, e2},
      {"A[1]", L, nullptr, e2},
      {"A\"B", L, nullptr, e2},
      // doubled separators, trailing separators, empty and bare paths
      {"\\\\SERVER\\X", L, nullptr, e3},
      {"A\\\\B", L, nullptr, e3},
      {"FOO\\", L, nullptr, e2},
      {"FOO\\", C, nullptr, e3},
      {"FOO\\", D, "C:\\WORK\\SUB\\FOO", ok},
      {"\\", L, nullptr, e2},
      {"\\", D, "C:\\", ok},
      {"C:", L, nullptr, e2},
      {"C:", D, "C:\\WORK\\SUB", ok},
      {"D:..", D, "D:\\", ok},
      {"", L, nullptr, e2},
      {"", D, nullptr, e3},
      // drive letters
      {"1:FOO", L, nullptr, NameError::InvalidDrive},
      {"z:FOO", L, "Z:\\FOO", ok},
      // wildcards are refused unless allowed
      {"*.TXT", L, nullptr, e2},
      {"*.TXT", C, nullptr, e3},
      {"A?", D, nullptr, e3},
  };
  for (const NormaliseCase& c : cases) {
    PathOptions options;
    options.use = c.use;
    const DosPath p = Parse(c.path, options);
    SCOPED_TRACE(std::string("path \"") + c.path + "\" use " + std::to_string(static_cast<int>(c.use)));
    EXPECT_EQ(p.error, c.error);
    if (c.expected) {
      EXPECT_EQ(p.text(), c.expected);
    } else {
      EXPECT_TRUE(p.components.empty());
    }
  }
}

TEST(DosNames, WildcardsOnlyInTheFinalComponentWhenAllowed) {
  PathOptions options;
  options.wildcards = true;
  DosPath p = Parse("\\SRC\\a*.b?", options);
  EXPECT_EQ(p.error, NameError::None);
  EXPECT_EQ(p.text(), "C:\\SRC\\A???????.B?");
  EXPECT_TRUE(p.wildcard);
  EXPECT_EQ(Parse("*.*", options).text(), "C:\\WORK\\SUB\\????????.???");
  EXPECT_EQ(Parse("\\S*\\X.TXT", options).error, NameError::PathNotFound);
  EXPECT_FALSE(Parse("\\SRC\\A.B", options).wildcard);
}

TEST(DosNames, PathLengthLimitIsAnErrorNeverAnOverflow) {
  PathOptions dir;
  dir.use = PathUse::Directory;
  const std::string dir64 = Dirs(6) + "\\ABCDEFG.I";  // 54 + 10 bytes
  const std::string dir65 = Dirs(6) + "\\ABCDEFGH.I";
  ASSERT_EQ(Parse(dir64, dir).directoryText().size(), 64u);
  EXPECT_EQ(Parse(dir65, dir).error, NameError::PathNotFound);
  EXPECT_EQ(Parse(dir65).error, NameError::None);  // a file may be the 65th byte on
  EXPECT_EQ(Parse(dir64 + "\\FILENAME.EXT").error, NameError::None);
  EXPECT_EQ(Parse(dir65 + "\\FILENAME.EXT").error, NameError::PathNotFound);
  // Long text is refused before normalisation, even when it would come out short.
  std::string loop;
  while (loop.size() <= kMaxPathText) loop += "A\\..\\";
  EXPECT_EQ(Parse(loop + "X").error, NameError::PathNotFound);
  EXPECT_EQ(Parse(std::string(200, 'A')).error, NameError::PathNotFound);
  // A current directory too deep to add to is refused the same way.
  auto deep = [&](uint8_t) { return dir64; };
  EXPECT_EQ(ParseDosPath("SUB", kC, deep, dir).error, NameError::PathNotFound);
  EXPECT_EQ(ParseDosPath("..", kC, deep, dir).error, NameError::None);
}

TEST(DosNames, BrokenCurrentDirectoryIsRefused) {
  auto broken = [](uint8_t) { return std::string("\\BAD|DIR"); };
  EXPECT_EQ(ParseDosPath("FOO", kC, broken).error, NameError::PathNotFound);
  EXPECT_EQ(ParseDosPath("\\FOO", kC, broken).error, NameError::None);  // not consulted
  EXPECT_EQ(ParseDosPath("FOO", kC, nullptr).text(), "C:\\FOO");
}

TEST(DosNames, DevicesInAnyDirectoryWithAnyExtension) {
  struct Case {
    const char* path;
    bool ems;
    NamedDevice device;
  };
  const Case cases[] = {
      {"NUL", false, NamedDevice::Nul},
      {"C:\\FOO\\NUL.TXT", false, NamedDevice::Nul},
      {"con", false, NamedDevice::Con},
      {"..\\prn.doc", false, NamedDevice::Prn},
      {"AUX.", false, NamedDevice::Aux},
      {"\\X\\CLOCK$.X", false, NamedDevice::Clock},
      {"EMMXXXX0", true, NamedDevice::Emm},
      {"EMMXXXX0", false, NamedDevice::None},
      {"NUL\\X", false, NamedDevice::None},  // only the final component
      {"NULL", false, NamedDevice::None},
      {"NU", false, NamedDevice::None},
      {"CONSOLE.SYS", false, NamedDevice::None},
      {"NU?", false, NamedDevice::None},  // a pattern is no device
      {"COM1", false, NamedDevice::Com},
      {"com4.txt", false, NamedDevice::Com},
      {"\\SUB\\COM2", false, NamedDevice::Com},
      {"COM3.", false, NamedDevice::Com},
      {"LPT1", false, NamedDevice::Lpt},
      {"lpt2.doc", false, NamedDevice::Lpt},
      {"C:\\X\\LPT3.PRN", false, NamedDevice::Lpt},
      {"COM5", false, NamedDevice::None},
      {"COM0", false, NamedDevice::None},
      {"LPT4", false, NamedDevice::None},
      {"COM", false, NamedDevice::None},
      {"LPT12", false, NamedDevice::None},
  };
  for (const Case& c : cases) {
    PathOptions options;
    options.ems = c.ems;
    options.wildcards = true;
    const DosPath p = Parse(c.path, options);
    EXPECT_EQ(p.error, NameError::None) << c.path;
    EXPECT_EQ(p.device, c.device) << c.path << (c.ems ? " with EMS" : "");
  }
}

TEST(DosNames, PacksNamesAndPatterns) {
  struct Case {
    const char* component;
    const char* packed;  // nullptr: refused
  };
  const Case cases[] = {
      {"FOO", "FOO        "},
      {"foo.c", "FOO     C  "},
      {"LONGFILENAME.TEXT", "LONGFILETEX"},
      {"*.*", "???????????"},
      {"*", "????????   "},
      {"*.", "????????   "},
      {"A*.B?", "A???????B? "},
      {"A*B.C", "A???????C  "},  // what follows '*' is skipped
      {"ABCDEFGHI?", "ABCDEFGH   "},
      {"?", "?          "},
      {"F.*", "F       ???"},
      {"A.B.C", nullptr},
      {".EXT", nullptr},
      {"*=*", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<Name11> packed = PackName(c.component, true);
    if (c.packed == nullptr) {
      EXPECT_FALSE(packed.has_value()) << c.component;
    } else {
      ASSERT_TRUE(packed.has_value()) << c.component;
      EXPECT_EQ(Name11Text(*packed), c.packed) << c.component;
    }
  }
  EXPECT_FALSE(PackName("A*", false).has_value());
  EXPECT_EQ(UnpackName(*PackName("readme.txt", false)), "README.TXT");
  EXPECT_EQ(UnpackName(*PackName("Makefile", false)), "MAKEFILE");
  EXPECT_EQ(UnpackName(kDotDotName), "..");
}

TEST(DosNames, MatchesDirectoryNamesAgainstPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "FOO.TXT", true},   {"*.*", "FOO", true},       {"*.*", "..", true},
      {"*.", "FOO", true},        {"*.", "FOO.TXT", false},   {"*.", ".", true},
      {"*", "FOO", true},         {"*", "FOO.T", false},      {"?", "A", true},
      {"?", "AB", false},         {"?", "A.B", false},        {"?", ".", true},
      {"??", "A", true},          {"A*.B?", "AX.B", true},    {"A*.B?", "AXYZ.BC", true},
      {"A*.B?", "A.B1", true},    {"A*.B?", "AX.BCD", false}, {"A*.B?", "BX.BC", false},
      {"A*.B?", "AX.C", false},   {"*.TXT", "READ.TXT", true}, {"*.TXT", "READ.TX", false},
      {"FOO.T*", "FOO.T", true},  {"FOO.T*", "FOO", false},   {"foo.txt", "FOO.TXT", true},
      {"FOO.TXT", "FOO.TXU", false},
  };
  auto packed = [](const char* text) -> Name11 {
    if (std::string(text) == ".") return kDotName;
    if (std::string(text) == "..") return kDotDotName;
    return *PackName(text, true);
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchName(packed(c.pattern), packed(c.name)), c.match)
        << c.pattern << " against " << c.name;
  }
}

TEST(DosNames, HostNamesThatAreDosNames) {
  struct Case {
    const char* host;
    const char* dos;  // nullptr: hidden
  };
  const Case cases[] = {
      {"README.TXT", "README.TXT"}, {"readme.txt", "README.TXT"}, {"ReadMe.Txt", "README.TXT"},
      {"a", "A"},                   {"CLOCK$", "CLOCK$"},         {"x-1_{2}.~a", "X-1_{2}.~A"},
      {"longfilename.txt", nullptr}, {"photo.jpeg", nullptr},     {"a.b.c", nullptr},
      {".bashrc", nullptr},         {"foo.", nullptr},            {"foo ", nullptr},
      {"a b", nullptr},             {"a+b", nullptr},             {"a?", nullptr},
      {"..", nullptr},              {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<Name11> name = HostNameAsDos(c.host);
    if (c.dos == nullptr) {
      EXPECT_FALSE(name.has_value()) << c.host;
    } else {
      ASSERT_TRUE(name.has_value()) << c.host;
      EXPECT_EQ(UnpackName(*name), c.dos);
    }
  }
}

}  // namespace
}  // namespace hub::pc::dos
