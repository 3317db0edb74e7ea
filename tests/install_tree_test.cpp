// The installation tree the main job copies to the user's data folder holds
// the default installation and the built programs and drivers, and nothing of
// the build's own; the shell's help file holds every topic its data file asks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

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

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The topic names in a help file's index: its offset in eight hexadecimal
// digits, there a 32-bit count and 20-byte entries, each a NUL-padded name.
std::set<std::string> HelpTopics(const std::string& file) {
  std::set<std::string> names;
  if (file.size() < 8) return names;
  const size_t index = std::stoul(file.substr(0, 8), nullptr, 16);
  if (index + 4 > file.size()) return names;
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(file[at + size_t(i)]);
    return v;
  };
  const uint32_t count = u32(index);
  for (uint32_t n = 0; n < count && index + 4 + 20 * (n + 1) <= file.size(); ++n) {
    const std::string entry = file.substr(index + 4 + 20 * n, 12);
    names.insert(entry.substr(0, entry.find('\0')));
  }
  return names;
}

TEST(InstallTree, TheHelpFileHoldsEveryTopicTheDataFileShows) {
  const std::set<std::string> topics = HelpTopics(ReadAll(fs::path(HUB_DIST_DIR) / "HUB/DRELMHUB.HLP"));
  // A disabled button shows its tool set's "NO_" topic.
  for (const char* t : {"NO_CAP", "NO_EMU", "NO_LAY", "NO_GAT", "NO_WIZ", "NO_ANY", "NO_NOT"})
    EXPECT_TRUE(topics.count(t)) << t;
  // Every HELP statement of the data file names a topic, or a user button's
  // own help file in the user directory.
  std::string printedName = "install_tree_";
  printedName += std::to_string(::getpid());
  printedName += ".hubsrc";
  const fs::path printed = fs::temp_directory_path() / printedName;
  std::string command = HUBDATA_BINARY;
  command += " print ";
  command += (fs::path(HUB_DIST_DIR) / "PROJECTS/TEMPLATE/DRELMHUB.DAT").string();
  command += ' ';
  command += printed.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string source = ReadAll(printed);
  fs::remove(printed);
  size_t helps = 0;
  for (size_t at = 0; (at = source.find("HELP \"", at)) != std::string::npos; ++helps) {
    at += 6;
    const std::string name = source.substr(at, source.find('"', at) - at);
    EXPECT_TRUE(topics.count(name) || fs::exists(fs::path(HUB_DIST_DIR) / "HUB" / name)) << name;
  }
  EXPECT_GT(helps, 20u);
}

}  // namespace
