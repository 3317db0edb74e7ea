/*
 * Draws the start-up logo and the notice line for a work area of given size. Three one-bit
 * pictures are computed at compile time from lines and blocks; they serve when the image's header
 * has no logo of its own. PlaceStartupLogo works out the positions without drawing, and
 * DrawStartupLogo asks it first, then draws either the built-in three or the image's bitmap, and
 * last the notice. Positions are relative to the current origin, and colour and position must be
 * set before the bitmap calls.
 */
#include "shell/screens/startup_logo.h"

#include <array>
#include <cstring>

#include "lib/driver_interface.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "ui/driver_slots.h"

namespace hub::shell {
namespace {

using pc::FarPtr;

constexpr char kNotice[] = "DRELM HUB design environment - circuits, boards and logic    ";
// The placement and the counted text both rely on this length, so a notice of another length must
// not compile.
static_assert(sizeof(kNotice) - 1 == kNoticeLength);

constexpr uint8_t kBuiltInColour = 4;
constexpr uint8_t kNoticeColour = 15;

// A one-bit picture of w x h pixels (w a multiple of 8), set pixel by pixel.
template <int W, int H>
struct Picture {
  // Rows follow one another from the top, eight pixels to a byte with the leftmost in the high
  // bit. In a picture 208 wide a row has 26 bytes, so pixel (10, 1) is bit 20h of byte 27.
  std::array<uint8_t, W / 8 * H> bytes{};
  constexpr void Set(int x, int y) {
    // Pixels outside the picture are dropped, so a shape may run over the edge without writing
    // past the array.
    if (x >= 0 && x < W && y >= 0 && y < H) bytes[size_t(y * (W / 8) + x / 8)] |= uint8_t(0x80 >> (x % 8));
  }
  constexpr void Row(int x1, int x2, int y) {
    for (int x = x1; x <= x2; ++x) Set(x, y);
  }
  constexpr void Column(int x, int y1, int y2) {
    for (int y = y1; y <= y2; ++y) Set(x, y);
  }
  constexpr void Box(int x1, int y1, int x2, int y2) {
    Row(x1, x2, y1);
    Row(x1, x2, y2);
    Column(x1, y1, y2);
    Column(x2, y1, y2);
  }
  constexpr void Block(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) Row(x1, x2, y);
  }
};

// The main picture: a strip of board with two rows of traces ending in pads
// and the letters H U B cut out of a filled panel in its middle.
constexpr Picture<208, 54> MainPicture() {
  Picture<208, 54> p;
  p.Box(0, 0, 207, 53);
  p.Box(2, 2, 205, 51);
  for (int t = 0; t < 4; ++t) {
    // Rows 9, 21, 33 and 45. The pads reach two pixels above and below, from 7 to 47 overall, and
    // so stay inside the inner frame.
    const int y = 9 + 12 * t;
    p.Row(6, 52, y);
    p.Row(156, 201, y);
    p.Block(4, y - 2, 8, y + 2);
    p.Block(199, y - 2, 203, y + 2);
  }
  p.Block(60, 8, 148, 45);
  // Letters in clear pixels: three strokes each, 18 pixels wide, 26 high.
  Picture<208, 54> cut;
  // Rows 14 to 39 leave six filled rows of the panel above the letters and six below.
  constexpr int top = 14, bottom = 39;
  cut.Block(68, top, 71, bottom);  // H
  cut.Block(82, top, 85, bottom);
  cut.Block(68, 25, 85, 28);
  cut.Block(95, top, 98, bottom);  // U
  cut.Block(109, top, 112, bottom);
  cut.Block(95, 36, 112, bottom);
  cut.Block(122, top, 125, bottom);  // B
  cut.Block(122, top, 136, top + 3);
  cut.Block(122, 25, 139, 28);
  cut.Block(122, 36, 139, bottom);
  cut.Block(136, top, 139, bottom);
  // The letters are collected in a picture of their own because Set can only light pixels;
  // clearing takes this and-not over all bytes.
  for (size_t i = 0; i < p.bytes.size(); ++i) p.bytes[i] &= uint8_t(~cut.bytes[i]);
  return p;
}

// The small mark: a ring with a dot, 16 x 13.
constexpr Picture<16, 13> SmallMark() {
  Picture<16, 13> p;
  p.Row(5, 10, 0);
  p.Row(5, 10, 12);
  p.Column(1, 4, 8);
  p.Column(14, 4, 8);
  p.Set(2, 2), p.Set(3, 1), p.Set(4, 1), p.Set(2, 3);
  p.Set(13, 2), p.Set(12, 1), p.Set(11, 1), p.Set(13, 3);
  p.Set(2, 10), p.Set(3, 11), p.Set(4, 11), p.Set(2, 9);
  p.Set(13, 10), p.Set(12, 11), p.Set(11, 11), p.Set(13, 9);
  p.Block(6, 4, 9, 8);
  return p;
}

// The emblem: a chip of 64 x 63 with six pins on each side and its notch.
constexpr Picture<64, 63> Emblem() {
  Picture<64, 63> p;
  p.Box(10, 6, 53, 56);
  p.Box(11, 7, 52, 55);
  p.Row(27, 36, 12);
  p.Column(26, 7, 11);
  p.Column(37, 7, 11);
  for (int k = 0; k < 6; ++k) {
    // The pins start at rows 12, 20 and so on to 52, each four rows high, and touch the chip's
    // outline at columns 10 and 53.
    const int y = 12 + 8 * k;
    p.Block(1, y, 9, y + 3);
    p.Block(54, y, 62, y + 3);
  }
  p.Block(20, 24, 43, 44);
  return p;
}

constexpr auto kMain = MainPicture();
constexpr auto kMark = SmallMark();
constexpr auto kEmblem = Emblem();

template <size_t N>
void DrawBytes(const std::array<uint8_t, N>& bytes, uint16_t rows, uint16_t rowBytes, int dx, int dy) {
  // The driver takes a segment and an offset, so the host-side bytes are first copied into scratch
  // memory that it can address. The scratch block lives until the call has returned.
  pc::Scratch bitmap(N);
  std::memcpy(bitmap.host(), bytes.data(), N);
  ui::slots::Call(lib::DriverSlot::DrawBitmap, {bitmap.ptr().seg, bitmap.ptr().off, rows, rowBytes,
                                                ui::slots::W(dx), ui::slots::W(dy), 0, 0, 0});
}

}  // namespace

const char* StartupNotice() { return kNotice; }

LogoPlacement PlaceStartupLogo(FarPtr image, int16_t w, int16_t h) {
  LogoPlacement at{};
  const FarPtr logo = lib::HubDataHeaderAt(image).logo;
  if (lib::IsNil(logo)) {
    // Dividing by 8 and multiplying again rounds down to a byte boundary: w 709 gives 390 / 2 =
    // 195, then 192.
    at.x = int16_t(int16_t(int16_t(w - 319) / 2) / 8 * 8);
    at.y = int16_t(h - 125);
  } else {
    const lib::LogoRecord& r = lib::LogoRecordAt(logo);
    // Four pixels per byte of a row is half the bitmap's width: w 629 and 10 bytes give 314 - 40 =
    // 274.
    at.x = int16_t(w / 2 - 4 * int16_t(r.rowBytes));
    const int16_t top = int16_t(int16_t(h / 9) * 5 + 10);
    const int16_t bottom = int16_t(h - 25);
    // Centres the bitmap between top and bottom. For h 459 these are 265 and 434, whose middle is
    // 349; 40 rows then start at 329.
    at.y = int16_t(int16_t(bottom - top) / 2 + top - int16_t(r.rows) / 2);
  }
  // 244 is half of 61 characters at 8 pixels each.
  at.noticeX = int16_t(w / 2 - 244);
  at.noticeY = int16_t(h - 15);
  return at;
}

void DrawStartupLogo(FarPtr image, int16_t w, int16_t h) {
  const LogoPlacement at = PlaceStartupLogo(image, w, h);
  const FarPtr logo = lib::HubDataHeaderAt(image).logo;
  if (lib::IsNil(logo)) {
    ui::slots::SetColor(kBuiltInColour);
    ui::slots::MoveTo(at.x, at.y);
    DrawBytes(kMain.bytes, 54, 26, 0, 0);
    // The offsets count from the main picture's corner: the mark sits over its upper right corner
    // and starts eight rows above it, while the emblem reaches below its 54 rows. Both x offsets
    // are multiples of 8, which keeps the byte alignment.
    DrawBytes(kMark.bytes, 13, 2, 200, -8);
    DrawBytes(kEmblem.bytes, 63, 8, 32, 5);
  } else {
    const lib::LogoRecord& r = lib::LogoRecordAt(logo);
    ui::slots::SetColor(r.colour);
    ui::slots::MoveTo(at.x, at.y);
    // The image's bitmap already lies where the driver can address it and is passed without a
    // copy.
    ui::slots::Call(lib::DriverSlot::DrawBitmap,
                    {r.bitmap.seg, r.bitmap.off, r.rows, r.rowBytes, 0, 0, 0, 0, 0});
  }
  ui::slots::SetColor(kNoticeColour);
  pc::Scratch text(kNoticeLength + 1);
  // A counted text: the length byte comes first and no terminator follows, hence the buffer of 62
  // bytes.
  text.host()[0] = uint8_t(kNoticeLength);
  std::memcpy(text.host() + 1, kNotice, kNoticeLength);
  ui::slots::DrawCountedText(text.ptr(), at.noticeX, at.noticeY);
}

}  // namespace hub::shell
