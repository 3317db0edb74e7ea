// Pictures of the screen for the text, bitmap and pointer tests: the device
// pixels a case must leave, built from rows of '#' and '.', compared with the
// whole screen of a driver test rig.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drivers/display/testing/driver_rig.h"
#include "platform/machine/farptr.h"

namespace hub::display::testing {

// Device pixel (x, y) to its value; pixels not listed are 0.
using Picture = std::map<std::pair<int, int>, uint8_t>;

// Every pixel of the screen whose value is not 0.
Picture Screen(const DriverRig& rig);
// Sets (value not 0) or erases (value 0) one pixel.
void Put(Picture& p, int x, int y, uint8_t value);
// Rows of '#' (value) and '.' (left as it is) with the first row's first
// character at (x, y), rows going down.
void Draw(Picture& p, int x, int y, const std::vector<std::string>& rows, uint8_t value);
// The horizontal run x1..x2 and the vertical run y1..y2, ends included.
void Row(Picture& p, int x1, int x2, int y, uint8_t value);
void Column(Picture& p, int x, int y1, int y2, uint8_t value);
// The 45-degree run of n pixels from (x, y), stepping right and by stepY.
void Diagonal(Picture& p, int x, int y, int n, int stepY, uint8_t value);
// "" when the screen shows want, else the first pixels that differ.
std::string Difference(const Picture& want, const DriverRig& rig);

struct DriverImage {
  const char* file;
  pc::Adapter adapter;
};
std::string ImageName(const DriverImage& image);

// A rig with graphics open (coordinate table for scales up to 4), the whole
// screen as clip window, origin (0, 0), colour 15 and normal mode.
std::unique_ptr<DriverRig> OpenedRig(const DriverImage& image);

// Bytes placed in a DOS block of their own, for far-address arguments.
class MachineBytes {
 public:
  MachineBytes();
  // Copies bytes in and returns their far address; every call takes new room.
  pc::FarPtr Put(const std::vector<uint8_t>& bytes);
  pc::FarPtr Put(const std::string& chars) { return Put(std::vector<uint8_t>(chars.begin(), chars.end())); }
  // A counted text: the length byte, then the characters.
  pc::FarPtr Counted(const std::string& chars);

 private:
  uint16_t segment_ = 0;
  uint16_t used_ = 0;
};

}  // namespace hub::display::testing
