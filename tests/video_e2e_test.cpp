// A program of ours draws through the adapter under a headless script that
// types a key and clicks the mouse; the snapshot's raw pixels must be the
// expected picture on each adapter.
#include <gtest/gtest.h>

#include "platform/hubpc/snapshot.h"
#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

struct AdapterCase {
  const char* adapter;
  const char* tail;
  int width, height;
  uint8_t on;  // the raw value of a set pixel of colour c: c, or 1 on the monochrome card
  bool mono;
};

std::vector<uint8_t> Expected(const AdapterCase& c) {
  std::vector<uint8_t> px(size_t(c.width) * size_t(c.height), 0);
  auto fill = [&](int x0, int x1, int y0, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) px[size_t(y) * size_t(c.width) + size_t(x)] = c.mono ? 1 : colour;
  };
  fill(16, 47, 10, 19, 4);
  fill(16, 47, 30, 39, 4);
  fill(0, 63, 50, 53, 0x0E);  // scan code 1Eh of "a"
  fill(40, 47, 20, 27, 2);    // the click at (40, 20)
  if (std::string(c.tail) == "WD") fill(0, 15, 520, 523, 9);
  return px;
}

TEST(VideoE2E, TestPictureWithKeyAndMouseOnEachAdapter) {
  const AdapterCase cases[] = {
      {"vga", "VGA", 640, 480, 0, false},
      {"wd90c00", "WD", 1024, 768, 0, false},
      {"hercules", "HERC", 720, 348, 1, true},
  };
  for (const AdapterCase& c : cases) {
    Tree t;
    t.InstallProgram(VIDTEST_BINARY, "VIDTEST.EXE");
    std::string shot = t.Path("shot.raw");
    t.Write("script.txt",
            "wait\nkey a\nmouse move 40 20\nmouse click left\nwait\nsnapshot " + shot + "\nkey Esc\n");
    RunResult r = RunHubpc({"--headless", "--adapter", c.adapter, "--mount", "C:=" + t.c(), "--script",
                            t.Path("script.txt"), "C:\\VIDTEST.EXE", c.tail});
    ASSERT_EQ(r.status, 0) << c.adapter << ": " << r.err;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string err;
    ASSERT_TRUE(pc::runner::ReadRaw(shot, &w, &h, &px, &err)) << err;
    EXPECT_EQ(w, c.width) << c.adapter;
    EXPECT_EQ(h, c.height) << c.adapter;
    std::vector<uint8_t> want = Expected(c);
    ASSERT_EQ(px.size(), want.size()) << c.adapter;
    size_t diffs = 0, first = 0;
    for (size_t i = 0; i < px.size(); ++i)
      if (px[i] != want[i] && diffs++ == 0) first = i;
    EXPECT_EQ(diffs, 0u) << c.adapter << ": first difference at x=" << first % size_t(c.width)
                         << " y=" << first / size_t(c.width) << " got " << int(px[first]) << " want "
                         << int(want[first]);
  }
}

}  // namespace
}  // namespace hub::e2e
