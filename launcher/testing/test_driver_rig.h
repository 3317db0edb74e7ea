// A stand-in display driver image for the launcher's tests: a real MZ image
// (512-byte header, one relocation) whose entry and slots 6, 8, 28, 37 and
// 43 are gates of the launcher's test range; every other slot points at the
// stub that removes its argument bytes. The slots draw nothing: they append
// one line per call to a trace kept in the image, which a test reads back.
#pragma once
#include <cstdint>
#include <string>

#include "platform/machine/gate_numbers.h"

namespace hub::launcher::testing {

// The stand-in's gates, in the launcher's test range.
constexpr uint16_t kGateTestDriverEntry = pc::kGateLauncherTestBase + 0;
constexpr uint16_t kGateTestGetScreenSize = pc::kGateLauncherTestBase + 1;
constexpr uint16_t kGateTestSetColor = pc::kGateLauncherTestBase + 2;
constexpr uint16_t kGateTestDrawLine = pc::kGateLauncherTestBase + 3;
constexpr uint16_t kGateTestDrawCountedText = pc::kGateLauncherTestBase + 4;
constexpr uint16_t kGateTestClearRectangle = pc::kGateLauncherTestBase + 5;

constexpr uint16_t kTraceCountOffset = 0x0100;  // word: bytes in the trace
constexpr uint16_t kTraceOffset = 0x0102;
constexpr uint16_t kTraceSize = 0x0F00;
constexpr uint16_t kSlotTableOffset = 0x0060;
constexpr int kScreenMaxX = 639;
constexpr int kScreenMaxY = 479;
constexpr uint16_t kTestDriverColours = 16;
constexpr uint32_t kTestDriverImageSize = kTraceOffset + kTraceSize;  // the load image

// The bytes of the driver file.
std::string TestDriverImage();

// The trace of the image loaded at codeSegment (lines "S", "K c",
// "L x1 y1 x2 y2", "T x y text", "C x1 y1 x2 y2").
std::string ReadTrace(uint16_t codeSegment);

}  // namespace hub::launcher::testing
