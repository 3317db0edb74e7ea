#include "platform/dos/host_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hub::pc::dos {
namespace {

namespace fs = std::filesystem;
using Components = std::vector<std::string>;

// A temporary folder holding the drive's folder DRIVE and a folder OUTSIDE beside it.
class HostDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "hubnamesXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    base_ = fs::canonical(tmpl);
    root_ = base_ / "DRIVE";
    fs::create_directory(root_);
    fs::create_directory(base_ / "OUTSIDE");
    std::ofstream(base_ / "OUTSIDE" / "SECRET.TXT") << "secret";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }

  void File(const std::string& rel, const std::string& content = "") {
    std::ofstream(root_ / rel) << content;
  }
  void Dir(const std::string& rel) { fs::create_directories(root_ / rel); }

  HostDrive Drive(bool ems = false) {
    std::string message;
    std::optional<HostDrive> drive = HostDrive::Open(root_.string(), ems, &message);
    EXPECT_TRUE(drive.has_value()) << message;
    return *drive;
  }

  // The names listed, separated by blanks.
  static std::string Names(const HostListing& listing) {
    std::string names;
    for (const HostEntry& e : listing.entries) names += (names.empty() ? "" : " ") + e.name;
    return names;
  }
  static std::string Names(const HostDrive& drive, const Components& dir, const char* pattern,
                           uint8_t attributes) {
    return Names(drive.List(dir, *PackName(pattern, true), attributes));
  }

  std::string Host(const std::string& rel) const { return (root_ / rel).string(); }

  fs::path base_;
  fs::path root_;
};

TEST_F(HostDir, FindsEntriesIgnoringCaseAndCreatesInUpperCase) {
  File("Readme.txt", "hello");
  Dir("sub");
  File("sub/Inner.DAT");
  const HostDrive drive = Drive();
  struct Case {
    Components path;
    EntryState state;
    const char* host;  // relative to the drive's folder
  };
  const Case cases[] = {
      {{}, EntryState::Found, ""},
      {{"README.TXT"}, EntryState::Found, "Readme.txt"},
      {{"SUB"}, EntryState::Found, "sub"},
      {{"SUB", "INNER.DAT"}, EntryState::Found, "sub/Inner.DAT"},
      {{"NEW.TXT"}, EntryState::Absent, "NEW.TXT"},
      {{"SUB", "NEW"}, EntryState::Absent, "sub/NEW"},
  };
  for (const Case& c : cases) {
    const HostLookup found = drive.Lookup(c.path);
    SCOPED_TRACE(c.host);
    EXPECT_EQ(found.error, NameError::None);
    EXPECT_EQ(found.state, c.state);
    EXPECT_EQ(found.entry.hostPath, c.path.empty() ? root_.string() : Host(c.host));
  }
  const HostLookup readme = drive.Lookup({"README.TXT"});
  EXPECT_EQ(readme.entry.name, "README.TXT");
  EXPECT_EQ(readme.entry.size, 5u);
  EXPECT_EQ(readme.entry.attributes, attr::kArchive);
  EXPECT_EQ(drive.Lookup({"SUB"}).entry.attributes, attr::kDirectory);

  // A directory on the way that is missing or a file.
  EXPECT_EQ(drive.Lookup({"NOPE", "X"}).error, NameError::PathNotFound);
  EXPECT_EQ(drive.Lookup({"README.TXT", "X"}).error, NameError::PathNotFound);

  // From a DOS path to a new host file: the name goes to the host in upper case,
  // and DOS finds it again.
  const DosPath path = ParseDosPath("c:\\sub\\new.txt", 2, nullptr, {PathUse::Create});
  const HostLookup fresh = drive.Lookup(path.components);
  ASSERT_EQ(fresh.state, EntryState::Absent);
  EXPECT_EQ(fresh.entry.hostPath, Host("sub/NEW.TXT"));
  std::ofstream(fresh.entry.hostPath) << "x";
  EXPECT_EQ(drive.Lookup({"SUB", "NEW.TXT"}).state, EntryState::Found);
  EXPECT_EQ(Names(drive, {"SUB"}, "*.*", 0), "INNER.DAT NEW.TXT");
}

TEST_F(HostDir, HidesHostNamesThatAreNoDosNames) {
  for (const char* name : {"ok.txt", "Mixed.Txt", "longfilename.txt", ".hidden", "a b", "photo.jpeg",
                           "foo.", "dup.txt", "Dup.Txt", "two.txt", "TWO.TXT", "nul.txt", "Con", "emmxxxx0", "com3.dat", "LPT1"}) {
    File(name);
  }
  Dir("Dup.Dir");
  Dir("dup.dir");
  Dir("both");
  Dir("BOTH");
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0644), 0);
  const HostDrive drive = Drive();
  EXPECT_EQ(Names(drive, {}, "*.*", 0x16), "BOTH EMMXXXX0 MIXED.TXT OK.TXT TWO.TXT");
  EXPECT_EQ(Names(Drive(true), {}, "*.*", 0x16), "BOTH MIXED.TXT OK.TXT TWO.TXT");

  struct Case {
    Components path;
    bool ems;
    EntryState state;
  };
  const Case cases[] = {
      {{"MIXED.TXT"}, false, EntryState::Found},
      {{"DUP.TXT"}, false, EntryState::Blocked},  // "dup.txt" and "Dup.Txt": neither is seen
      {{"DUP.DIR"}, false, EntryState::Blocked},
      {{"TWO.TXT"}, false, EntryState::Found},    // "TWO.TXT" beside "two.txt": the upper case one
      {{"BOTH"}, false, EntryState::Found},
      {{"PIPE"}, false, EntryState::Blocked},     // no special files
      {{"NUL.TXT"}, false, EntryState::Blocked},  // a device name
      {{"PRN"}, false, EntryState::Blocked},
      {{"COM3.DAT"}, false, EntryState::Blocked},
      {{"LPT1"}, false, EntryState::Blocked},
      {{"EMMXXXX0"}, false, EntryState::Found},
      {{"EMMXXXX0"}, true, EntryState::Blocked},
      {{"LONGFILE.TXT"}, false, EntryState::Absent},  // the long host name is no DOS name
      {{"FOO"}, false, EntryState::Absent},
  };
  for (const Case& c : cases) {
    const HostLookup found = Drive(c.ems).Lookup(c.path);
    EXPECT_EQ(found.error, NameError::None) << c.path.back();
    EXPECT_EQ(found.state, c.state) << c.path.back();
  }
  EXPECT_EQ(drive.Lookup({"DUP.DIR", "X"}).error, NameError::PathNotFound);
  EXPECT_EQ(drive.Lookup({"TWO.TXT"}).entry.hostPath, Host("TWO.TXT"));
  EXPECT_EQ(drive.Lookup({"BOTH", "X"}).entry.hostPath, Host("BOTH/X"));
}

TEST_F(HostDir, StaysInsideTheDrivesFolder) {
  File("ok.txt");
  Dir("sub");
  fs::create_directory_symlink(base_ / "OUTSIDE", root_ / "out");
  fs::create_symlink(root_ / "ok.txt", root_ / "link.txt");  // even a link that stays inside
  fs::create_directory_symlink("/", root_ / "sub" / "abs");
  const HostDrive drive = Drive();
  EXPECT_EQ(Names(drive, {}, "*.*", 0x16), "OK.TXT SUB");
  EXPECT_EQ(Names(drive, {"SUB"}, "*.*", 0x16), ". ..");

  EXPECT_EQ(drive.Lookup({"OUT", "SECRET.TXT"}).error, NameError::PathNotFound);
  EXPECT_EQ(drive.Lookup({"OUT"}).state, EntryState::Blocked);
  EXPECT_EQ(drive.Lookup({"LINK.TXT"}).state, EntryState::Blocked);
  EXPECT_EQ(drive.Lookup({"SUB", "ABS", "ETC"}).error, NameError::PathNotFound);
  EXPECT_EQ(drive.List({"OUT"}, *PackName("*.*", true), 0x16).error, NameError::PathNotFound);
  // Components the parser never gives are refused, not passed to the host.
  for (const Components& bad : {Components{"..", "OUTSIDE"}, Components{"/etc"}, Components{"SUB/.."},
                                Components{"ok.txt"}, Components{"SUB", ""}}) {
    EXPECT_EQ(drive.Lookup(bad).error, NameError::PathNotFound) << bad.front();
  }
  // ".." from the root goes nowhere; an absolute host path stays on the drive.
  EXPECT_EQ(ParseDosPath("C:\\..\\..\\OUTSIDE\\SECRET.TXT", 2, nullptr).error, NameError::PathNotFound);
  const DosPath hostPath = ParseDosPath("C:" + (base_ / "OUTSIDE" / "SECRET.TXT").string(), 2, nullptr);
  ASSERT_EQ(hostPath.error, NameError::None);
  EXPECT_EQ(drive.Lookup(hostPath.components).error, NameError::PathNotFound) << hostPath.text();
}

TEST_F(HostDir, OpensOnlyAFolder) {
  std::string message;
  EXPECT_FALSE(HostDrive::Open((root_ / "missing").string(), false, &message).has_value());
  EXPECT_NE(message.find("missing"), std::string::npos);
  File("plain");
  EXPECT_FALSE(HostDrive::Open(Host("plain"), false, &message).has_value());
  EXPECT_NE(message.find("not a folder"), std::string::npos);
  // A drive folder reached through a link works on the folder it leads to.
  fs::create_directory_symlink(root_, base_ / "alias");
  File("x.txt");
  std::optional<HostDrive> drive = HostDrive::Open((base_ / "alias").string(), false, &message);
  ASSERT_TRUE(drive.has_value()) << message;
  EXPECT_EQ(drive->root(), root_.string());
  EXPECT_EQ(drive->Lookup({"X.TXT"}).state, EntryState::Found);
}

TEST_F(HostDir, ListsSortedWithDosAttributeRules) {
  for (const char* name : {"b.txt", "A.TXT", "a-b", "AB.TXT", "c", "sub/x.txt", "sub/y"}) {
    if (std::string(name).find('/') != std::string::npos) Dir("sub");
    File(name, "12345");
  }
  Dir("zdir");
  Dir("sub/deep");
  fs::permissions(root_ / "c", fs::perms::owner_read | fs::perms::group_read);
  const HostDrive drive = Drive();
  struct Case {
    Components dir;
    const char* pattern;
    uint8_t attributes;
    const char* names;
  };
  const Case cases[] = {
      {{}, "*.*", 0x00, "A.TXT A-B AB.TXT B.TXT C"},  // by name, then extension
      {{}, "*.*", 0x10, "A.TXT A-B AB.TXT B.TXT C SUB ZDIR"},
      {{}, "*.*", 0x21, "A.TXT A-B AB.TXT B.TXT C"},  // read-only and archive bits ignored
      {{}, "*.*", 0x06, "A.TXT A-B AB.TXT B.TXT C"},
      {{}, "*.*", 0x08, ""},                          // volume label alone: none
      {{}, "*.*", 0x18, "A.TXT A-B AB.TXT B.TXT C SUB ZDIR"},
      {{}, "*.", 0x10, "A-B C SUB ZDIR"},
      {{}, "*", 0x00, "A-B C"},
      {{}, "A*.*", 0x00, "A.TXT A-B AB.TXT"},
      {{}, "?", 0x10, "C"},
      {{}, "?.T?T", 0x00, "A.TXT B.TXT"},
      {{"SUB"}, "*.*", 0x10, ". .. DEEP X.TXT Y"},
      {{"SUB"}, "*.*", 0x00, "X.TXT Y"},
      {{"SUB"}, "*.", 0x10, ". .. DEEP Y"},
      {{"SUB"}, "?", 0x10, ". Y"},
      {{"SUB", "DEEP"}, "*.*", 0x37, ". .."},
  };
  for (const Case& c : cases) {
    const HostListing listing = drive.List(c.dir, *PackName(c.pattern, true), c.attributes);
    EXPECT_EQ(listing.error, NameError::None);
    EXPECT_EQ(Names(listing), c.names) << c.pattern << " attributes " << int{c.attributes}
                                       << (c.dir.empty() ? " in the root" : " in a subdirectory");
  }
  EXPECT_EQ(drive.List({"NOPE"}, *PackName("*.*", true), 0).error, NameError::PathNotFound);
  EXPECT_EQ(drive.List({"A.TXT"}, *PackName("*.*", true), 0).error, NameError::PathNotFound);
}

TEST_F(HostDir, EntriesCarryAttributesSizesAndTimes) {
  Dir("sub");
  File("sub/data.bin", std::string(1000, 'x'));
  File("sub/ro.txt", "abc");
  fs::permissions(root_ / "sub" / "ro.txt", fs::perms::owner_read);
  const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Host("sub/data.bin").c_str(), times, 0), 0);
  const timespec dirTimes[2] = {{0, UTIME_OMIT}, {900'000'000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Host("sub").c_str(), dirTimes, 0), 0);

  const HostListing listing = Drive().List({"SUB"}, *PackName("*.*", true), 0x10);
  ASSERT_EQ(Names(listing), ". .. DATA.BIN RO.TXT");
  const HostEntry& dot = listing.entries[0];
  const HostEntry& dotdot = listing.entries[1];
  const HostEntry& data = listing.entries[2];
  const HostEntry& ro = listing.entries[3];
  EXPECT_EQ(dot.attributes, attr::kDirectory);
  EXPECT_EQ(dot.size, 0u);
  EXPECT_EQ(dot.mtime, 900'000'000);
  EXPECT_EQ(dot.hostPath, Host("sub"));
  EXPECT_EQ(dotdot.attributes, attr::kDirectory);
  EXPECT_EQ(dotdot.mtime, 900'000'000);
  EXPECT_EQ(dotdot.hostPath, root_.string());
  EXPECT_EQ(dotdot.name11, kDotDotName);
  EXPECT_EQ(data.attributes, attr::kArchive);
  EXPECT_EQ(data.size, 1000u);
  EXPECT_EQ(data.mtime, 1'000'000'000);
  EXPECT_EQ(ro.attributes, attr::kArchive | attr::kReadOnly);
  EXPECT_EQ(ro.size, 3u);
}

TEST_F(HostDir, FilesOver4GBAreHidden) {
  for (const auto& [name, size] : {std::pair{"max.dat", 0xFFFFFFFFLL}, std::pair{"huge.dat", 0x100000000LL}}) {
    File(name);
    ASSERT_EQ(truncate(Host(name).c_str(), size), 0);  // sparse: no disk space used
  }
  const HostDrive drive = Drive();
  const HostListing listing = drive.List({}, *PackName("*.*", true), 0);
  ASSERT_EQ(Names(listing), "MAX.DAT");
  EXPECT_EQ(listing.entries[0].size, 0xFFFFFFFFu);
  EXPECT_EQ(drive.Lookup({"HUGE.DAT"}).state, EntryState::Blocked);
}

}  // namespace
}  // namespace hub::pc::dos
