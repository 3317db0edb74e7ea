#include "platform/hubpc/snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace hub::pc::runner {
namespace {

namespace fs = std::filesystem;

class SnapshotNames : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("hubpc-snapshots-" + std::to_string(getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Put(const std::string& name, const std::string& content) const {
    fs::create_directories(dir_);
    std::ofstream(dir_ / name) << content;
  }
  std::string Content(const std::string& name) const {
    std::ifstream f(dir_ / name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST_F(SnapshotNames, NextNumberIsOnePastTheHighestInTheFolder) {
  struct Case {
    std::vector<std::string> existing;
    const char* next;
  } cases[] = {
      {{}, "snapshot-0001.png"},
      {{"snapshot-0001.png", "snapshot-0002.png"}, "snapshot-0003.png"},
      {{"snapshot-0007.png", "snapshot-0002.png"}, "snapshot-0008.png"},
      {{"snapshot-9999.png"}, "snapshot-10000.png"},
      {{"snapshot-12.png"}, "snapshot-0013.png"},
      // Names of other forms do not count.
      {{"other.png", "snapshot-x.png", "snapshot-.png", "snapshot-0009.png.part", "SNAPSHOT-0005.PNG"},
       "snapshot-0001.png"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const std::string& e : c.existing) Put(e, "old");
    std::string path, err;
    ASSERT_TRUE(ReserveNumberedSnapshot(dir_.string(), &path, &err)) << err;
    EXPECT_EQ(fs::path(path).filename(), c.next);
    for (const std::string& e : c.existing) EXPECT_EQ(Content(e), "old") << e;
  }
}

TEST_F(SnapshotNames, EachReservationIsANewFileInAFolderMadeOnDemand) {
  const fs::path nested = dir_ / "data" / "snapshots";
  std::string first, second, err;
  ASSERT_TRUE(ReserveNumberedSnapshot(nested.string(), &first, &err)) << err;
  ASSERT_TRUE(ReserveNumberedSnapshot(nested.string(), &second, &err)) << err;
  EXPECT_EQ(fs::path(first), nested / "snapshot-0001.png");
  EXPECT_EQ(fs::path(second), nested / "snapshot-0002.png");
  EXPECT_TRUE(fs::exists(first));
}

TEST_F(SnapshotNames, AFileInPlaceOfTheFolderIsAnError) {
  fs::create_directories(dir_);
  Put("shots", "not a folder");
  std::string path, err;
  EXPECT_FALSE(ReserveNumberedSnapshot((dir_ / "shots").string(), &path, &err));
  EXPECT_NE(err.find("shots"), std::string::npos) << err;
  EXPECT_EQ(Content("shots"), "not a folder");
}

}  // namespace
}  // namespace hub::pc::runner
