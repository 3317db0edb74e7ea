#include "launcher/chain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace hub::launcher {
namespace {

TEST(MakeCommandTail, AtMost126CharactersAndCarriageReturn) {
  for (size_t length : {0u, 1u, 125u, 126u, 127u, 200u}) {
    std::string params(length ? length : 1, 'p');
    params[0] = ' ';
    struct {
      uint8_t tail[kTailBufferSize];
      uint8_t guard[8];
    } buf;
    std::memset(&buf, 0xEE, sizeof buf);
    MakeCommandTail(params.data(), length, buf.tail);
    const size_t kept = length < 126 ? length : 126;
    EXPECT_EQ(buf.tail[0], kept) << length;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.tail + 1), kept), params.substr(0, kept)) << length;
    EXPECT_EQ(buf.tail[1 + kept], '\r') << length;
    for (uint8_t g : buf.guard) EXPECT_EQ(g, 0xEE) << length;
  }
}

}  // namespace
}  // namespace hub::launcher
