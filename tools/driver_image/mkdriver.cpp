// mkdriver: writes the display driver images at build time.
//
//   mkdriver write DIR          writes the five driver files into DIR
//   mkdriver compare TEMPLATE COPY
//                               checks that a patched copy of the generic
//                               template differs from it only in the fields
//                               the patch writes
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drivers/display/image/image_builder.h"
#include "drivers/display/image/template_patch.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: mkdriver write DIR | mkdriver compare TEMPLATE COPY\n");
  return 2;
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mkdriver: cannot read %s\n", path.c_str());
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Write(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const hub::display::NamedImage& image : hub::display::BuildDisplayImages()) {
    const std::string path = (std::filesystem::path(dir) / image.fileName).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.bytes.data()), std::streamsize(image.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "mkdriver: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

int Compare(const std::string& templatePath, const std::string& copyPath) {
  std::vector<uint8_t> a, b;
  if (!ReadWhole(templatePath, &a) || !ReadWhole(copyPath, &b)) return 1;
  std::string difference;
  if (!hub::display::SameOutsideTemplateFields(a, b, &difference)) {
    std::fprintf(stderr, "mkdriver: %s is no patched copy of %s: %s\n", copyPath.c_str(), templatePath.c_str(),
                 difference.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "write") return Write(args[1]);
  if (args.size() == 3 && args[0] == "compare") return Compare(args[1], args[2]);
  return Usage();
}
