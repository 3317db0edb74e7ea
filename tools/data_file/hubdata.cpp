// hubdata: the data file tool.
//
//   hubdata compile SOURCE DATAFILE   compiles a readable source into a data file
//   hubdata print DATAFILE [SOURCE]   prints a data file back as source (to
//                                     standard output without SOURCE)
//
// A refused source is reported as SOURCE:LINE: what, with exit code 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/data_file/data_compiler.h"
#include "tools/data_file/source_printer.h"

namespace {

// Returns 2 so that a caller can tell a wrong command line from a file that was refused or could
// not be read or written, which gives 1.
int Usage() {
  std::fprintf(stderr, "usage: hubdata compile SOURCE DATAFILE | hubdata print DATAFILE [SOURCE]\n");
  return 2;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteWhole(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  // Closing before the check lets a failure to write out the buffered bytes count, since close
  // records it in the stream's state.
  out.close();
  return bool(out);
}

int Compile(const std::string& source, const std::string& output) {
  std::string text;
  if (!ReadWhole(source, text)) {
    std::fprintf(stderr, "hubdata: cannot read %s\n", source.c_str());
    return 1;
  }
  std::vector<uint8_t> image;
  std::string error;
  // The output is opened after a successful compile, so a refused source leaves an existing data
  // file as it was.
  if (!hub::datafile::CompileDataSource(text, image, error)) {
    // "line N: what" becomes SOURCE:N: what.
    const bool line = error.rfind("line ", 0) == 0;
    std::fprintf(stderr, "%s:%s%s\n", source.c_str(), line ? "" : " ", line ? error.c_str() + 5 : error.c_str());
    return 1;
  }
  if (!WriteWhole(output, image.data(), image.size())) {
    std::fprintf(stderr, "hubdata: cannot write %s\n", output.c_str());
    // Removes what a failed write left, so that part of an image is not taken for a data file.
    std::remove(output.c_str());
    return 1;
  }
  return 0;
}

int Print(const std::string& input, const char* output) {
  std::string bytes;
  if (!ReadWhole(input, bytes)) {
    std::fprintf(stderr, "hubdata: cannot read %s\n", input.c_str());
    return 1;
  }
  std::string source, error;
  // The view does not own the bytes, so the string has to stay unchanged while it is in use.
  const std::span<const uint8_t> image(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!hub::datafile::PrintDataFile(image, source, error)) {
    std::fprintf(stderr, "hubdata: %s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  if (!output) {
    std::fwrite(source.data(), 1, source.size(), stdout);
    return 0;
  }
  if (!WriteWhole(output, source.data(), source.size())) {
    std::fprintf(stderr, "hubdata: cannot write %s\n", output);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // argc includes the program name, so compile takes two paths and print one or two. It is tested
  // first, so argv[1] is not read when there are no arguments.
  if (argc == 4 && std::string(argv[1]) == "compile") return Compile(argv[2], argv[3]);
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "print") return Print(argv[2], argc == 4 ? argv[3] : nullptr);
  return Usage();
}
