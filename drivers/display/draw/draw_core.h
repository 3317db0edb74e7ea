// The internal interface of the display drivers' common drawing layer, for
// the slot families built on it (lines, ovals and arcs, text, bitmaps,
// pointer and saved area).
//
// A slot is a gate function `void Fn(pc::GateCall& c)` registered with
// HUB_GATE under its number from platform/machine/gate_numbers.h and entered
// in slot_table.cpp. Its body starts with `Driver d(c.cs);` and from there:
//
//   d.state()            the DriverState in the image's data segment (colour,
//                        pattern, combine, scale, current position, clip
//                        window, origin, pointer fields, saved-area record ...)
//   d.Map(k), d.DeviceX(x), d.DeviceY(y)
//                        logical offsets and points to device pixels
//   d.Data(offset)       the data segment (fonts at kBitmapFontOffset and
//                        kStrokeFontOffset, the text buffer, ...)
//   d.state().workSegment  the 16 KB work buffer (offset 0; second half 2000h)
//   d.BytesPerRow(), d.RowOffset(y)   display memory geometry
//
// Drawing: ByteWriter w(d, ByteOp::Draw) programs the card once for the
// current colour and mode (BeginPixels); w.Pixel(x, y) is PlotPixel,
// w.Write(byteX, y, mask) writes the masked pixels of one display byte (glyph
// and bitmap rows, dash patterns), w.Span(x1, x2, y) a row run. DevicePoint,
// DeviceLine and DeviceRect are the finished device operations;
// RectangleOperation is the clipped logical rectangle of slots 43-45.
// Latch copies and bank registers of the planar cards are reached through
// planar::Gc, planar::MapMask, planar::ReadWindow/WriteWindow and
// planar::SetBanks; Hercules memory is plain memory at B000h.
// Arguments arrive in push order (c.Arg(0) first pushed, c.FarArg(i) for a far
// address); the slot ends with c.RetAll() and results in c.regs.ax / dx.
#pragma once

#include "drivers/display/adapters/byte_writer.h"
#include "drivers/display/adapters/device_ops.h"
#include "drivers/display/adapters/driver_memory.h"
#include "drivers/display/adapters/driver_view.h"
#include "drivers/display/draw/drawing_state.h"
#include "drivers/display/image/image_layout.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
