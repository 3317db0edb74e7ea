#include "drivers/display/draw/span_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "drivers/display/draw/line_draw.h"
#include "platform/machine/memory.h"

namespace hub::display {
namespace {

constexpr int kMaxRows = 0x4000 / 4;

int16_t Saturate(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

int16_t Get(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Put(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

}  // namespace

int SpanLastRow(const DriverState& s) {
  return std::min({int(s.clipY2), s.clipY1 + s.maxY - s.originY, s.clipY1 + kMaxRows - 1});
}

SpanTable::SpanTable(Driver& d) : driver_(d) {
  const DriverState& s = d.state();
  firstRow_ = s.clipY1;
  rows_ = std::max(SpanLastRow(s) - firstRow_ + 1, 0);
  if (s.workSegment == 0) rows_ = 0;
  if (rows_ == 0) return;
  base_ = pc::RealAt(pc::FarPtr(s.workSegment, s.workOffset), size_t(rows_) * 4);
  const int16_t left = Saturate(s.clipX2 + 2), right = Saturate(s.clipX1 - 2);
  for (int r = 0; r < rows_; ++r) {
    Put(base_ + 4 * r, left);
    Put(base_ + 4 * r + 2, right);
  }
}

void SpanTable::Add(int x, int y) {
  if (y < firstRow_ || y >= firstRow_ + rows_) return;
  uint8_t* e = Entry(y);
  const int16_t v = Saturate(x);
  if (v < Get(e)) Put(e, v);
  if (v > Get(e + 2)) Put(e + 2, v);
}

void SpanTable::AddRoundedEdge(int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1, dy = y2 - y1;
  const bool flat = std::abs(dx) >= std::abs(dy);
  const int major = std::abs(flat ? dx : dy), minor = std::abs(flat ? dy : dx);
  const int majorStep = (flat ? dx : dy) < 0 ? -1 : 1, minorSign = (flat ? dy : dx) < 0 ? -1 : 1;
  const int divisor = std::max(major, 1);
  for (int t = 0; t <= major; ++t) {
    const int other = minorSign * int((int64_t(t) * minor + major / 2) / divisor);
    if (flat)
      Add(x1 + t * majorStep, y1 + other);
    else
      Add(x1 + other, y1 + t * majorStep);
  }
}

void SpanTable::AddSteppedEdge(int x1, int y1, int x2, int y2) {
  StepLine(x1, y1, x2, y2, [this](int x, int y) { Add(x, y); });
}

void SpanTable::Fill() {
  const DriverState& s = driver_.state();
  for (int r = 0; r < rows_; ++r) {
    const int left = Get(base_ + 4 * r), right = Get(base_ + 4 * r + 2);
    if (left > right || left > s.clipX2 || right < s.clipX1) continue;
    Line(driver_, left, firstRow_ + r, right, firstRow_ + r);
  }
}

}  // namespace hub::display
