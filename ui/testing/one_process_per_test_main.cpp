// The main of the toolkit's test binaries. The toolkit's and the library's
// module state lives as long as the process, while each test boots a machine
// of its own; so, as CTest runs them, every test runs in a process of its own.
// Run without a filter, the binary runs itself once per test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Asked(int argc, char** argv, const char* prefix) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

// Every test's full name, as --gtest_list_tests would print it.
std::vector<std::string> TestNames() {
  std::vector<std::string> names;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t)
      names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
  }
  return names;
}

int RunOne(char* self, const std::string& name) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string filter = "--gtest_filter=" + name;
    execl("/proc/self/exe", self, filter.c_str(), "--gtest_brief=1", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (Asked(argc, argv, "--gtest_filter") || Asked(argc, argv, "--gtest_list_tests") ||
      ::testing::GTEST_FLAG(list_tests) || ::testing::GTEST_FLAG(filter) != "*") {
    return RUN_ALL_TESTS();
  }
  std::vector<std::string> failed;
  const std::vector<std::string> names = TestNames();
  for (const std::string& name : names)
    if (RunOne(argv[0], name) != 0) failed.push_back(name);
  std::printf("%zu tests, each in a process of its own: %zu failed\n", names.size(), failed.size());
  for (const std::string& name : failed) std::printf("  FAILED %s\n", name.c_str());
  return failed.empty() ? 0 : 1;
}
