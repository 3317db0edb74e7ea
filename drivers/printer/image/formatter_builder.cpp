/*
 * Lays out a whole formatter image in memory and wraps it as an MZ file. FormatterOffsetsOf chains
 * the parts from the banner on, each starting where the one before ends, and BuildFormatterImage
 * fills them in. A slot table entry leads either to a gate, whose number tells the formatter and
 * the slot, or to a stub that only removes the arguments.
 */
#include "drivers/printer/image/formatter_builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drivers/display/fonts/font_compiler.h"
#include "drivers/display/image/mz_image.h"
#include "drivers/printer/fonts/formatter_fonts.h"
#include "platform/machine/gate_numbers.h"

namespace hub::printer {
namespace {

using display::Put16;

// Argument bytes of slots 0-56 in the slot calling convention.
constexpr uint8_t kArgBytes[kFormatterSlotCount] = {
    10, 0, 10, 0, 0, 0, 8, 0, 2, 0,  2, 8,  4, 6, 4,  0,  0,  16, 6, 8,  // 0-19
    4,  10, 10, 8, 4, 2, 6, 6, 8, 4, 4, 4, 18, 10, 10, 12, 12, 8, 8, 10,  // 20-39
    10, 12, 8, 8, 8, 8, 0, 0, 0, 8,  0, 8, 8,  4,  0,  4,  2,            // 40-56
};

// The slots PRNFMT implements; 17, 18, 53 and 54 only remove their arguments,
// which their own gates do as well as a stub would, so they take the stubs.
constexpr unsigned kGeneralSlots[] = {0,  1,  8,  11, 19, 20, 21, 22, 23, 24, 28, 29, 30, 31, 32,
                                      33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 52};
constexpr unsigned kPlottingSlots[] = {0, 1, 11, 17, 21, 23, 28, 35, 39, 41, 44, 46, 47, 52, 55, 56};

constexpr const char kGeneralBanner[] = "HUB general printer formatter PRNFMT   V4.10";
constexpr const char kPlottingBanner[] = "HUB plotting printer formatter PLOTFMT   V4.10";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "formatter image: %s\n", what);
  std::exit(1);
}

// Writes a gate of four bytes, two fixed ones and the number; the steps of 4 in FormatterOffsetsOf
// and BuildFormatterImage rely on that length.
void PutGate(std::span<uint8_t> b, size_t at, uint16_t number) {
  b[at] = 0xFE;
  b[at + 1] = 0x38;
  Put16(b, at + 2, number);
}

bool General(FormatterKind kind) { return kind == FormatterKind::General; }

}  // namespace

// A slot past the table gives 0 instead of reading beyond it.
uint8_t SlotArgBytes(unsigned slot) { return slot < kFormatterSlotCount ? kArgBytes[slot] : 0; }

bool Implements(FormatterKind kind, unsigned slot) {
  if (General(kind)) {
    for (unsigned s : kGeneralSlots)
      if (s == slot) return true;
  } else {
    for (unsigned s : kPlottingSlots)
      if (s == slot) return true;
  }
  return false;
}

FormatterOffsets FormatterOffsetsOf(FormatterKind kind) {
  FormatterOffsets o{};
  o.name = General(kind) ? kNameOffsetGeneral : kNameOffsetPlotting;
  // The - 1 drops the closing NUL and the + 3 adds CR, LF and "$". For PRNFMT that is 44 + 3 = 47
  // bytes, so the stubs start at 41 + 47 = 88.
  const size_t banner = (General(kind) ? sizeof kGeneralBanner : sizeof kPlottingBanner) - 1 + 3;
  o.stubs = uint16_t(kFormatterBannerOffset + banner);
  o.slotTable = uint16_t(o.stubs + display::kStubBytes);
  o.entry = uint16_t(o.slotTable + 2 * kFormatterSlotCount);
  o.firstGate = uint16_t(o.entry + 4);
  return o;
}

std::vector<uint8_t> BuildFormatterImage(FormatterKind kind) {
  std::vector<uint8_t> image(kFormatterImageBytes, 0);
  std::span<uint8_t> img(image);
  const FormatterOffsets o = FormatterOffsetsOf(kind);

  img[0] = 0xE9;
  // A near jump counts from the end of its own three bytes.
  Put16(img, 1, uint16_t(o.entry - 3));
  const std::string name = std::string(General(kind) ? kGeneralName : kPlottingName) + "\r\n$";
  std::memcpy(&img[o.name], name.data(), name.size());
  const std::string banner = std::string(General(kind) ? kGeneralBanner : kPlottingBanner) + "\r\n$";
  std::memcpy(&img[kFormatterBannerOffset], banner.data(), banner.size());

  img[o.stubs] = 0xCB;
  // One far return for each even count up to 18, the largest in kArgBytes; the plain far return
  // above serves 0.
  for (unsigned n = 2; n <= 18; n += 2) {
    const size_t at = o.stubs + display::StubOffset(n);
    img[at] = 0xCA;
    Put16(img, at + 1, uint16_t(n));
  }

  PutGate(img, o.entry, pc::kGateFormatterEntry);
  const uint16_t slot0 = General(kind) ? pc::kGateGeneralSlot0 : pc::kGatePlottingSlot0;
  size_t code = o.firstGate;
  for (unsigned k = 0; k < kFormatterSlotCount; ++k) {
    uint16_t target;
    if (Implements(kind, k)) {
      target = uint16_t(code);
      // Gates lie back to back, but their numbers follow the slot, so skipped slots leave gaps in
      // the numbers.
      PutGate(img, code, uint16_t(slot0 + k));
      code += 4;
    } else {
      target = uint16_t(o.stubs + display::StubOffset(kArgBytes[k]));
    }
    Put16(img, o.slotTable + 2 * k, target);
  }
  // This has to come before the state is copied in, which would overwrite any gates reaching that
  // far.
  if (code > kFormatterStateOffset) Fail("the code overflows into the state");

  FormatterState state{};
  state.kind = kind;
  // Plot draws nothing for PRNFMT while the colour is 0.
  state.colour = 1;
  std::memcpy(&img[kFormatterStateOffset], &state, sizeof state);
  WriteFormatterFonts(img);
  return display::WriteMzFile(image, {}, 0);
}

std::vector<display::NamedImage> BuildFormatterImages() {
  return {{"PRNFMT.DRV", BuildFormatterImage(FormatterKind::General)},
          {"PLOTFMT.DRV", BuildFormatterImage(FormatterKind::Plotting)}};
}

}  // namespace hub::printer
