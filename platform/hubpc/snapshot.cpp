#include "platform/hubpc/snapshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hub::pc::runner {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string* error) {
  if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3) {
    *error = "snapshot has no picture";
    return false;
  }
  std::string tmp = path + ".part";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    *error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(tmp.c_str());
    *error = "cannot encode " + path;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    std::copy_n(rgb.begin() + std::ptrdiff_t(size_t(y) * row.size()), row.size(), row.begin());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  bool ok = std::fclose(f) == 0 && std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) *error = "cannot write " + path;
  return ok;
}

bool WriteRaw(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels, std::string* error) {
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) {
    *error = "snapshot has no picture";
    return false;
  }
  std::string tmp = path + ".part";
  {
    std::ofstream f(tmp, std::ios::binary);
    f << "P5\n" << width << " " << height << "\n15\n";
    f.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
    if (!f) {
      *error = "cannot write " + path;
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool ReadRaw(const std::string& path, int* width, int* height, std::vector<uint8_t>* pixels, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  if (!(f >> magic >> *width >> *height >> maxval) || magic != "P5" || maxval != 15 || *width <= 0 || *height <= 0 ||
      *width > 4096 || *height > 4096) {
    *error = path + " is no raw snapshot";
    return false;
  }
  f.get();
  pixels->resize(size_t(*width) * size_t(*height));
  f.read(reinterpret_cast<char*>(pixels->data()), std::streamsize(pixels->size()));
  if (!f) {
    *error = path + " is cut short";
    return false;
  }
  return true;
}

namespace {

constexpr char kPrefix[] = "snapshot-";
constexpr char kSuffix[] = ".png";

// The number of a name of the form snapshot-N.png, or 0.
unsigned long SnapshotNumber(const std::string& name) {
  const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
  if (name.size() <= prefix + suffix || name.compare(0, prefix, kPrefix) != 0 ||
      name.compare(name.size() - suffix, suffix, kSuffix) != 0)
    return 0;
  const std::string digits = name.substr(prefix, name.size() - prefix - suffix);
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoul(digits);
}

}  // namespace

bool ReserveNumberedSnapshot(const std::string& dir, std::string* path, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path folder = dir.empty() ? fs::path(".") : fs::path(dir);
  std::error_code ec;
  fs::create_directories(folder, ec);
  unsigned long highest = 0;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    *error = "cannot list the snapshot folder " + folder.string() + ": " + ec.message();
    return false;
  }
  for (const fs::directory_entry& e : it) highest = std::max(highest, SnapshotNumber(e.path().filename().string()));
  // A name taken between the listing and the create moves on to the next.
  for (unsigned long n = highest + 1; n < highest + 1000; ++n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    const std::string name = kPrefix + digits + kSuffix;
    const std::string candidate = (folder / name).string();
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      *path = candidate;
      return true;
    }
    if (errno != EEXIST) {
      *error = "cannot create " + candidate + ": " + std::strerror(errno);
      return false;
    }
  }
  *error = "no free snapshot name in " + folder.string();
  return false;
}

}  // namespace hub::pc::runner
