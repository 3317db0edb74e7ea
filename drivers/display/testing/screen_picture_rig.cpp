/*
 * Builds sparse pixel maps by hand and compares them with what a driver rig shows. The drawing
 * helpers end in Put, which keeps zeros out of the map, so a drawn picture and one read by Screen
 * can be compared by plain map equality. OpenedRig starts a driver in a known state, and
 * MachineBytes hands out far addresses within one DOS block.
 */
#include "drivers/display/testing/screen_picture_rig.h"

#include <sstream>
#include <stdexcept>

#include "platform/machine/memory.h"

namespace hub::display::testing {

Picture Screen(const DriverRig& rig) {
  Picture p;
  for (const DriverRig::Lit& l : rig.LitPixels()) p[{l.x, l.y}] = l.value;
  return p;
}

void Put(Picture& p, int x, int y, uint8_t value) {
  // A stored 0 would make two pictures that look alike compare unequal.
  if (value)
    p[{x, y}] = value;
  else
    p.erase({x, y});
}

void Draw(Picture& p, int x, int y, const std::vector<std::string>& rows, uint8_t value) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c] == '#') Put(p, x + int(c), y + int(r), value);
}

void Row(Picture& p, int x1, int x2, int y, uint8_t value) {
  for (int x = x1; x <= x2; ++x) Put(p, x, y, value);
}

void Column(Picture& p, int x, int y1, int y2, uint8_t value) {
  for (int y = y1; y <= y2; ++y) Put(p, x, y, value);
}

void Diagonal(Picture& p, int x, int y, int n, int stepY, uint8_t value) {
  for (int i = 0; i < n; ++i) Put(p, x + i, y + i * stepY, value);
}

std::string Difference(const Picture& want, const DriverRig& rig) {
  const Picture got = Screen(rig);
  if (got == want) return "";
  std::ostringstream out;
  int shown = 0;
  for (const auto& [at, v] : want) {
    auto it = got.find(at);
    // The mismatch is tested first, so shown counts only pixels that differ.
    if ((it == got.end() || it->second != v) && shown++ < 12)
      out << " want (" << at.first << "," << at.second << ")=" << int(v) << " got "
          << (it == got.end() ? 0 : int(it->second)) << ";";
  }
  // The count runs on from the first loop, including differences not printed there: 5 leave room
  // for 19 here, 24 or more for none.
  for (const auto& [at, v] : got)
    if (!want.count(at) && shown++ < 24) out << " extra (" << at.first << "," << at.second << ")=" << int(v) << ";";
  return out.str();
}

std::string ImageName(const DriverImage& image) {
  const std::string n = image.file;
  // A name without a dot comes back whole.
  return n.substr(0, n.find('.'));
}

std::unique_ptr<DriverRig> OpenedRig(const DriverImage& image) {
  auto rig = std::make_unique<DriverRig>(image.adapter, image.file);
  if (rig->OpenGraphics(4) != 0) throw std::runtime_error(std::string("OpenGraphics failed for ") + image.file);
  rig->SetClip(0, 0, rig->width() - 1, rig->height() - 1);
  rig->SetOrigin(0, 0);
  rig->SetColor(15);
  return rig;
}

MachineBytes::MachineBytes() {
  segment_ = AllocateBlock(0x400);
  if (!segment_) throw std::runtime_error("no memory for test data");
}

pc::FarPtr MachineBytes::Put(const std::vector<uint8_t>& bytes) {
  if (used_ + bytes.size() > 0x4000) throw std::runtime_error("test data block full");
  const pc::FarPtr at(segment_, used_);
  pc::CopyToReal(at, bytes.data(), bytes.size());
  // The extra byte gives even an empty put an address of its own.
  used_ = uint16_t(used_ + bytes.size() + 1);
  return at;
}

pc::FarPtr MachineBytes::Counted(const std::string& chars) {
  std::vector<uint8_t> b{uint8_t(chars.size())};
  b.insert(b.end(), chars.begin(), chars.end());
  return Put(b);
}

}  // namespace hub::display::testing
