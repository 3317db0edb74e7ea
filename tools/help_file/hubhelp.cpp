// hubhelp: the build-time help-file writer.
//   hubhelp compile SOURCE OUTPUT
// Exit code 0 when written; 1 (with the refusal on standard error, naming the
// file and line) when the source is refused or a file cannot be read or
// written; nothing is written then.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/help_file/help_compiler.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "compile") {
    std::fprintf(stderr, "usage: hubhelp compile SOURCE OUTPUT\n");
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[2]);
    return 1;
  }
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> file;
  std::string error;
  if (!hub::tools::CompileHelpSource(source, file, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
    return 1;
  }
  const std::string temp = std::string(argv[3]) + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[3]) != 0) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
