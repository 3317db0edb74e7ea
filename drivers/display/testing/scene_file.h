// Scene files: a drawing as a text list of slot calls, replayed through a
// slot table by the drivers' and formatters' test programs and tests.
//
// One call per line: the slot number, then its arguments in push order.
//   number        one word (decimal, negative allowed, or 0x hex)
//   "text"        a character array: its highest index, then its far address
//   #"text"       the far address of a counted text (length byte first)
//   {80 40 20}    the far address of these bytes (hexadecimal)
// Blank lines and lines starting with ';' are skipped.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/farptr.h"

namespace hub::display::testing {

struct SceneArgument {
  enum Kind { Word, Array, Counted, Bytes } kind;
  uint16_t word = 0;
  std::vector<uint8_t> bytes;  // the text or bytes of the other kinds
};
struct SceneCall {
  unsigned slot;
  std::vector<SceneArgument> args;
};
using Scene = std::vector<SceneCall>;

// False with a message naming the line on any error; slots above 56 and more
// than 16 argument words are errors, and so is a text over 255 characters.
bool ParseScene(std::string_view text, Scene* scene, std::string* error);

// Calls every slot of the scene through call(slot, words); the texts and
// bytes are laid out in the data area at data (dataBytes long). False when
// they do not fit.
using SlotCaller = std::function<void(unsigned slot, const std::vector<uint16_t>& words)>;
bool ReplayScene(const Scene& scene, pc::FarPtr data, uint16_t dataBytes, const SlotCaller& call);

}  // namespace hub::display::testing
