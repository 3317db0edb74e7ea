// PACKCELL's file steps on the library's file routines: existence, copy and
// append through one 16 384-byte DOS block. Each answers 0 or the result
// byte of the failing call (a DOS code, 13 invalid name, 14 short write).
#pragma once
#include <cstdint>
#include <string_view>

namespace hub::packcell {

constexpr uint32_t kCopyBlockSize = 16384;

// A file exists when it opens for reading.
bool FileExists(std::string_view name);

// Creates (or empties) `to` and writes `from` into it; a copy that fails
// after `to` was created removes it again.
uint8_t CopyFile(std::string_view from, std::string_view to);

// Adds `from` at the end of `to`, creating `to` when it does not exist.
uint8_t AppendFile(std::string_view from, std::string_view to);

}  // namespace hub::packcell
