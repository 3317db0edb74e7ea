/*
 * Turns each drawing case into a comparison of two pixel sets. The shape helpers build the
 * expected set from coordinates; Check resets the rig through Prepare, makes the case's slot
 * calls, reads the lit pixels back from display memory and reports the differences. Because Pixels
 * is a set, shapes may overlap or repeat points without changing the result.
 */
#include "drivers/display/testing/draw_rig.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::display::testing {

const AdapterImage kEveryImage[5] = {
    {"VIDSETUP.DRV", pc::Adapter::Vga},  {"HERCMONO.DRV", pc::Adapter::Hercules}, {"WDHIRES.DRV", pc::Adapter::Wd90c00},
    {"VESA800.DRV", pc::Adapter::Vga},   {"EGAHIRES.DRV", pc::Adapter::Ega},
};

std::string ImageName(const AdapterImage& image) {
  const std::string n = image.file;
  // A name without a dot comes back whole, since find then gives npos.
  return n.substr(0, n.find('.'));
}

Pixels Runs(std::initializer_list<Run> runs) {
  Pixels p;
  for (const Run& r : runs)
    for (int x = r.x1; x <= r.x2; ++x) p.insert({x, r.y});
  return p;
}

Pixels Dots(std::initializer_list<std::pair<int, int>> dots) { return Pixels(dots); }

Pixels Column(int x, int y1, int y2) {
  Pixels p;
  for (int y = y1; y <= y2; ++y) p.insert({x, y});
  return p;
}

Pixels Rect(int x1, int y1, int x2, int y2) {
  Pixels p;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) p.insert({x, y});
  return p;
}

Pixels Grid(int x, int y, int step, int columns, int rows) {
  Pixels p;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) p.insert({x + i * step, y + j * step});
  return p;
}

Pixels Diagonal(int x, int y, int n, int stepY) {
  Pixels p;
  for (int i = 0; i < n; ++i) p.insert({x + i, y + i * stepY});
  return p;
}

Pixels Union(std::initializer_list<Pixels> parts) {
  Pixels p;
  for (const Pixels& part : parts) p.insert(part.begin(), part.end());
  return p;
}

// Mirrors each point by sign and by swapping its coordinates. A point on an axis or a diagonal
// yields four distinct pixels instead of eight: (0, 5) gives (0, ±5) and (±5, 0).
Pixels Octants(int x, int y, const std::vector<std::pair<int, int>>& octant) {
  Pixels p;
  for (auto [a, b] : octant)
    for (int sa : {-1, 1})
      for (int sb : {-1, 1}) {
        p.insert({x + sa * a, y + sb * b});
        p.insert({x + sb * b, y + sa * a});
      }
  return p;
}

// half {2, 1} gives five pixels on row y and three on each of y - 1 and y + 1. A half width of -1
// leaves its rows empty; 0 lights one pixel.
Pixels Disc(int x, int y, const std::vector<int>& half) {
  Pixels p;
  for (size_t k = 0; k < half.size(); ++k)
    for (int dx = -half[k]; dx <= half[k]; ++dx) {
      p.insert({x + dx, y + int(k)});
      p.insert({x + dx, y - int(k)});
    }
  return p;
}

// Division truncates, so at n = 4 the logical columns 0 to 3 share device column 0. n must not be
// 0.
Pixels Scaled(const Pixels& logical, int n) {
  Pixels p;
  for (auto [x, y] : logical) p.insert({x / n, y / n});
  return p;
}

Pixels Shift(const Pixels& p, int dx, int dy) {
  Pixels moved;
  for (auto [x, y] : p) moved.insert({x + dx, y + dy});
  return moved;
}

Pixels Where(const Pixels& p, bool (*keep)(int x, int y)) {
  Pixels kept;
  for (auto [x, y] : p)
    if (keep(x, y)) kept.insert({x, y});
  return kept;
}

void Call(DriverRig& rig, unsigned slot, const std::vector<int>& args) {
  std::vector<uint16_t> words;
  // Negative arguments wrap to 16 bits, so -1 is passed as 0xFFFF.
  for (int a : args) words.push_back(uint16_t(a));
  const pc::FarPtr t = rig.table();
  pc::Regs r;
  pc::FarCall(pc::FarPtr(t.seg, pc::Peek16(t + int(2 * slot))), r, words.data(), unsigned(words.size()));
}

// Scale 1, the full clip and a zero origin come before the clear, so that the previous case's
// window cannot limit it. The case's own window follows while the scale is still 1, and its scale
// comes last.
void Prepare(DriverRig& rig, const Window& w) {
  Call(rig, kSetNormalMode);
  Call(rig, 10, {1});
  rig.SetClip(0, 0, rig.width() - 1, rig.height() - 1);
  rig.SetOrigin(0, 0);
  rig.Clear(0, 0, rig.width() - 1, rig.height() - 1);
  rig.SetClip(w.x1, w.y1, w.x2, w.y2);
  rig.SetOrigin(w.originX, w.originY);
  Call(rig, 10, {w.scale});
  rig.SetColor(15);
  Call(rig, kMoveTo, {0, 0});
}

Pixels LitPixels(const DriverRig& rig) {
  Pixels p;
  for (const DriverRig::Lit& l : rig.LitPixels()) p.insert({l.x, l.y});
  return p;
}

// For want (1,1) and got (2,1) the text lists (1,1) as missing and (2,1) as not wanted.
std::string Difference(const Pixels& want, const Pixels& got) {
  std::ostringstream missing, extra;
  for (auto [x, y] : want)
    if (!got.count({x, y})) missing << " (" << x << "," << y << ")";
  for (auto [x, y] : got)
    if (!want.count({x, y})) extra << " (" << x << "," << y << ")";
  if (missing.str().empty() && extra.str().empty()) return "";
  return "missing:" + missing.str() + "\nnot wanted:" + extra.str();
}

void Check(DriverRig& rig, const DrawCase& c) {
  SCOPED_TRACE(c.what);
  Prepare(rig, c.window);
  for (const Step& s : c.steps) Call(rig, s.slot, s.args);
  // Comparing with "" makes a failure print the differing pixels, and EXPECT lets the position
  // checks still run.
  EXPECT_EQ(Difference(c.want, LitPixels(rig)), "");
  EXPECT_EQ(rig.state().curX, c.endX) << "current position";
  EXPECT_EQ(rig.state().curY, c.endY) << "current position";
}

}  // namespace hub::display::testing
