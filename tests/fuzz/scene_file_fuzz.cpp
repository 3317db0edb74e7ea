// The scene-file parser of the drivers' test programs on any text.
// Asserts beyond no crash: a rejected scene has a message naming its line;
// an accepted one holds slots 0-56 and at most 16 argument words per call,
// texts of at most 255 characters.
#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/display/testing/scene_file.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::display::testing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Scene scene;
  std::string error;
  if (!ParseScene(text, &scene, &error)) {
    FUZZ_CHECK(error.rfind("scene line ", 0) == 0);
    return 0;
  }
  for (const SceneCall& call : scene) {
    FUZZ_CHECK(call.slot <= 56);
    size_t words = 0;
    for (const SceneArgument& a : call.args) {
      words += a.kind == SceneArgument::Word ? 1 : a.kind == SceneArgument::Array ? 3 : 2;
      if (a.kind == SceneArgument::Array || a.kind == SceneArgument::Counted) FUZZ_CHECK(a.bytes.size() <= 255);
    }
    FUZZ_CHECK(words <= 16);
  }
  return 0;
}
