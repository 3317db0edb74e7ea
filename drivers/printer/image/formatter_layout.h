// The layout of a printer formatter image (PRNFMT, PLOTFMT), shared by the
// build-time image tool and the formatters' native code.
//
// One segment holds code and data (offsets from the load segment):
//   0000h  near jump to the entry; zero bytes; the name text (PLOTFMT from
//          offset 5, PRNFMT from 6), CR LF "$"; the banner from offset 41
//   then   the ten stubs, the 57-entry slot table, the entry gate, one gate
//          per implemented slot
//   0200h  FormatterState
//   0300h  the 256-byte counted text buffer
//   0400h  the bitmap font, 96 glyphs of 10 rows, top row first
//   0800h  the stroke font (offset tables and glyph words, offsets in this
//          segment), up to 2000h, the end of the image
// The segment holds no segment values of its own, so the image needs no
// relocations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "drivers/display/image/image_layout.h"

namespace hub::printer {

constexpr unsigned kFormatterSlotCount = 57;

enum class FormatterKind : uint8_t { General = 1, Plotting = 2 };

constexpr uint16_t kNameOffsetGeneral = 6;
constexpr uint16_t kNameOffsetPlotting = 5;
constexpr uint16_t kFormatterBannerOffset = 41;
constexpr const char kGeneralName[] = "General Printer Formatter  X4.10";
constexpr const char kPlottingName[] = "Plotting Printer Formatter  X4.10";
static_assert(kNameOffsetGeneral + sizeof kGeneralName - 1 + 3 == kFormatterBannerOffset);
static_assert(kNameOffsetPlotting + sizeof kPlottingName - 1 + 3 == kFormatterBannerOffset);

constexpr uint16_t kFormatterStateOffset = 0x0200;
constexpr uint16_t kFormatterTextBuffer = 0x0300;
constexpr uint16_t kFormatterBitmapFont = 0x0400;
constexpr unsigned kGlyphRows = 10;
constexpr uint16_t kFormatterBitmapFontBytes = 96 * kGlyphRows;
// The stroke font is laid out as in a display driver's data segment, here at
// the same offsets in the formatter's one segment.
constexpr uint16_t kFormatterStrokeFont = display::kStrokeFontOffset;
constexpr uint16_t kFormatterImageBytes = display::kStrokeFontOffset + display::kStrokeFontBytes;
static_assert(kFormatterBitmapFont + kFormatterBitmapFontBytes <= kFormatterStrokeFont);

// Everything a formatter keeps, in its own image.
struct FormatterState {
  FormatterKind kind;
  uint8_t colour;          // PRNFMT: 0 no ink, any other value ink
  uint8_t orientation;     // 0 portrait, any other value landscape
  uint8_t highlight;       // PLOTFMT: 0 normal mode (set pixels), 1 highlight mode (clear them)
  uint16_t bytesPerRow;
  uint16_t workOffset;     // PRNFMT: the work area TransformBitmap uses
  uint16_t workSegment;
  int16_t x1, y1, x2, y2;  // the band window, inclusive
  int16_t curX, curY;      // PRNFMT's current position
  uint16_t bufferSegment;  // the band buffer; 0 none
  uint16_t bufferBytes;    // its size, the bound of every write
  uint16_t xPerMille, yPerMille, textPerMille;  // PLOTFMT's factors
  uint8_t alternateGlyph;
  uint8_t reserved[223];
};
static_assert(std::is_trivially_copyable_v<FormatterState>);
static_assert(sizeof(FormatterState) == 0x100);
static_assert(kFormatterStateOffset + sizeof(FormatterState) <= kFormatterTextBuffer);

}  // namespace hub::printer
