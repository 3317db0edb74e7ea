// Table-driven checks of the drawing slots against device pixels: a case sets
// the clip window, origin and scale, calls slots and lists the device pixels
// it must light and where the current position must end.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drivers/display/testing/driver_rig.h"
#include "platform/machine/machine.h"

namespace hub::display::testing {

enum DrawSlot : unsigned {
  kDrawArc = 17,
  kDrawBusLine = 19,
  kDrawBusLineRel = 20,
  kDrawOval = 21,
  kDrawOvalRel = 22,
  kDrawDashedLine = 23,
  kDrawDashedLineRel = 24,
  kDrawDotGrid = 25,
  kDrawDotGridAt = 26,
  kDrawPointList = 27,
  kDrawLine = 28,
  kDrawLineRel = 29,
  kMoveTo = 30,
  kDrawWideLine = 41,
  kDrawWideLineRel = 42,
  kFillRectangle = 44,
  kSetHighlightMode = 46,
  kSetNormalMode = 47,
  kSetXorMode = 48,
};

using Pixels = std::set<std::pair<int, int>>;

struct Run {
  int x1, x2, y;
};
Pixels Runs(std::initializer_list<Run> runs);
Pixels Dots(std::initializer_list<std::pair<int, int>> dots);
Pixels Column(int x, int y1, int y2);
Pixels Rect(int x1, int y1, int x2, int y2);
// columns x rows dots step pixels apart from (x, y).
Pixels Grid(int x, int y, int step, int columns, int rows);
// n pixels from (x, y), each one step right and stepY down.
Pixels Diagonal(int x, int y, int n, int stepY);
Pixels Union(std::initializer_list<Pixels> parts);
// The points of one circle octant, (cx, cy) with cx <= cy, in all eight
// octants around (x, y).
Pixels Octants(int x, int y, const std::vector<std::pair<int, int>>& octant);
// A disc around (x, y): rows y + k and y - k reach from x - half[k] to x + half[k].
Pixels Disc(int x, int y, const std::vector<int>& half);
// Logical pixels at scale n with the origin at 0 and the window at 0: each
// point's device pixel.
Pixels Scaled(const Pixels& logical, int n);
Pixels Shift(const Pixels& p, int dx, int dy);
Pixels Where(const Pixels& p, bool (*keep)(int x, int y));

struct Window {
  int x1 = 0, y1 = 0, x2 = 600, y2 = 300;
  int originX = 0, originY = 0;
  uint16_t scale = 1;
};
struct Step {
  unsigned slot;
  std::vector<int> args;
};
struct DrawCase {
  const char* what;
  Window window;
  std::vector<Step> steps;
  Pixels want;
  int endX, endY;  // the current position afterwards
};

// Slot k with the words of args in push order.
void Call(DriverRig& rig, unsigned slot, const std::vector<int>& args = {});
// The whole screen cleared, then the window, colour 15, normal mode and the
// current position (0, 0). The rig must have been opened with a largest
// scale of at least window.scale.
void Prepare(DriverRig& rig, const Window& window);
Pixels LitPixels(const DriverRig& rig);
// "" when equal, else the pixels missing and the pixels not wanted.
std::string Difference(const Pixels& want, const Pixels& got);
// Prepares, runs the steps and checks the pixels and the current position.
void Check(DriverRig& rig, const DrawCase& c);

struct AdapterImage {
  const char* file;
  pc::Adapter adapter;
};
extern const AdapterImage kEveryImage[5];
std::string ImageName(const AdapterImage& image);

}  // namespace hub::display::testing
