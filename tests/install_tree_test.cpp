// The installation tree the main job copies to the user's data folder holds
// the default installation and the built programs and drivers, and nothing of
// the build's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) files.insert(fs::relative(e.path(), root).generic_string());
  return files;
}

TEST(InstallTree, HoldsTheInstallationAndTheBuiltProgramsOnly) {
  std::set<std::string> sources = FilesUnder(HUB_DIST_SOURCE_DIR);
  sources.erase("CMakeLists.txt");
  // The sources of the compiled files stay out; what they compile to is in.
  std::erase_if(sources, [](const std::string& f) { return f.rfind("sources/", 0) == 0; });
  const std::set<std::string> compiled = {"PROJECTS/TEMPLATE/DRELMHUB.DAT", "HUB/DRELMHUB.HLP"};
  std::set<std::string> tree = FilesUnder(HUB_DIST_DIR);
  for (const std::string& f : sources) EXPECT_TRUE(tree.count(f)) << f << " is missing";
  for (const std::string& f : compiled) EXPECT_TRUE(tree.count(f)) << f << " is missing";
  for (const std::string& f : tree) {
    const bool built = f.rfind("HUB/EXE/", 0) == 0 || f.rfind("HUB/DRV/", 0) == 0 || compiled.count(f);
    EXPECT_TRUE(sources.count(f) || built) << f << " is no part of the installation";
  }
  EXPECT_TRUE(tree.count("HUB/EXE/DRELM.EXE"));
  EXPECT_TRUE(tree.count("HUB/EXE/PACKCELL.EXE"));
  EXPECT_TRUE(tree.count("HUB/EXE/HUBMAIN.EXE"));
}

}  // namespace
