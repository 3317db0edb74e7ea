// Shared pieces of the fuzz targets: a check that stops the run with a
// message (so libFuzzer keeps the input), and the in-process test machine for
// targets that read through DOS.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine/fault.h"

namespace hub::fuzz {

[[noreturn]] inline void Failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

// A platform fault (a bad address, a far call to no gate) is a finding too:
// abort instead of the DOS-style end, so libFuzzer reports and keeps it.
inline void AbortOnFault(const std::string& message) {
  std::fprintf(stderr, "platform fault: %s\n", message.c_str());
  std::abort();
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace hub::fuzz

#define FUZZ_CHECK(cond) ((cond) ? void(0) : ::hub::fuzz::Failed(#cond, __FILE__, __LINE__))
