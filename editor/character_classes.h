// Word characters and case folding of the editor: only ASCII digits and
// letters are word characters, and folding touches only a to z.
#pragma once
#include <cstdint>

namespace hub::typist {

constexpr bool IsWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr char FoldCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace hub::typist
