// The runner's command line and option files on any text. The input up to its
// first NUL is the argument list, one argument a line; the rest is the option
// file X.CFG in the harness's working folder, which arguments and option files
// may name. Inputs with a '/' are passed over, so no other host file is read.
// Asserts beyond no crash: a refusal is one non-empty line without control
// characters; an accepted command line (other than --help and --version)
// mounts only drive letters A to Z and keeps every argument after the
// program; a date the date parser accepts reads back as the same day.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/hubpc/options.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::pc::runner;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/hub-fuzz-options-XXXXXX";
  FUZZ_CHECK(mkdtemp(tmpl) != nullptr);
  static std::string folder = tmpl;
  std::atexit([] { std::filesystem::remove_all(folder); });
  FUZZ_CHECK(chdir(tmpl) == 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8 * 1024) return -1;
  const std::string input(hub::fuzz::AsText(data, size));
  if (input.find('/') != std::string::npos) return -1;
  const size_t nul = input.find('\0');
  const std::string args = input.substr(0, nul);
  std::ofstream(std::string("X.CFG"), std::ios::binary | std::ios::trunc)
      << (nul == std::string::npos ? std::string() : input.substr(nul + 1));

  std::vector<std::string> argv;
  for (size_t at = 0; at <= args.size();) {
    size_t end = args.find('\n', at);
    if (end == std::string::npos) end = args.size();
    argv.push_back(args.substr(at, end - at));
    at = end + 1;
  }

  RunnerOptions o;
  std::string error;
  if (!ParseOptions(argv, &o, &error)) {
    FUZZ_CHECK(!error.empty());
    for (char c : error) FUZZ_CHECK(uint8_t(c) >= 0x20 && c != 0x7F);
  } else if (!o.help && !o.version) {
    for (const hub::pc::DriveMount& m : o.boot.drives) FUZZ_CHECK(m.letter >= 'A' && m.letter <= 'Z');
    FUZZ_CHECK(o.args.size() < argv.size());
    for (size_t i = 0; i < o.args.size(); ++i) FUZZ_CHECK(o.args[i] == argv[argv.size() - o.args.size() + i]);
    FUZZ_CHECK(argv[argv.size() - o.args.size() - 1] == o.program);
  }

  int64_t seconds = 0;
  if (ParseDate(argv[0], &seconds)) {
    const std::time_t t = std::time_t(seconds);
    std::tm tm{};
    FUZZ_CHECK(localtime_r(&t, &tm) != nullptr);
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    FUZZ_CHECK(argv[0].compare(0, 10, day) == 0);
  }
  return 0;
}
