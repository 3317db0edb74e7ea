// DOS error codes in words, for the messages the runner and the programs print
// on the host side.
#pragma once
#include <cstdint>
#include <string>

namespace hub::pc::dos {

// What DOS calls the error ("file not found"), or nullptr for a code DOS does not define.
const char* DosErrorText(uint16_t code);

// "file not found (DOS error 2)"; just "DOS error N" for a code without a text.
std::string DescribeDosError(uint16_t code);

}  // namespace hub::pc::dos
