// The one table of gate numbers, compiled identically into every program.
// A gate's code is linked into every program, since a gate may be reached from
// whichever process is running (a hook, a driver slot, a far entry).
//
// The numbers fall into one block per layer, each named by its base and end
// (one past its last number) and owned by one folder:
//
//   0000h-00FFh  platform/   the virtual PC's ROM gates
//   0100h-01FFh  lib/        the system services library
//   0200h-05FFh  drivers/    display drivers and printer formatters
//   0600h-06FFh  launcher/   DRELM's resident part
//   0700h-07FFh  ui/         the user-interface toolkit
//   0800h-08FFh  shell/      HUBMAIN
//   0900h-09FFh  config/     the tool configurators
//   0A00h-0AFFh  editor/     TYPIST
//   0B00h-0FFFh  free
//
// The last 16 numbers of each block (its TestBase up to its End) belong to
// that layer's tests. They are no part of this table: each test names its
// numbers beside the fake or handler that uses them, as TestBase + n.
#pragma once
#include <cstdint>

namespace hub::pc {

enum GateNumber : uint16_t {
  // platform/: the ROM gates (F000h), one per default interrupt handler.
  kGatePlatformBase = 0x0000,
  kGateNone = 0,
  kGateInt00 = 0x0001,   // divide error (DOS's default)
  kGateInt05 = 0x0002,   // print screen (BIOS)
  kGateInt08 = 0x0003,   // timer tick (BIOS)
  kGateInt10 = 0x0004,   // BIOS video
  kGateInt16 = 0x0005,   // BIOS keyboard
  kGateInt1A = 0x0006,   // BIOS time of day
  kGateInt1B = 0x0007,   // Ctrl-Break (BIOS)
  kGateIret = 0x0008,    // a default handler that does nothing (1Ch and others)
  kGateInt20 = 0x0009,   // program terminate
  kGateInt21 = 0x000A,   // DOS services
  kGateInt22 = 0x000B,   // terminate address (only followed by DOS itself)
  kGateInt23 = 0x000C,   // Ctrl-C exit (DOS's default)
  kGateInt24 = 0x000D,   // critical error (DOS's default: fail)
  kGateInt33 = 0x000E,   // mouse driver
  kGateInt67 = 0x000F,   // EMS driver
  kGateInt11 = 0x0010,   // equipment list
  kGateInt12 = 0x0011,   // memory size
  kGateCommandCriticalError = 0x0012,  // the command interpreter's Abort, Retry, Fail prompt
  kGatePlatformTestBase = 0x00F0,
  kGatePlatformEnd = 0x0100,

  // lib/: the system services library.
  kGateLibBase = 0x0100,
  kGateLibCountdownTick = kGateLibBase + 0,  // INT 1Ch: the DOS services' tick countdown
  kGateLibDivideError = kGateLibBase + 1,    // INT 00h: "Divide by zero", exit code 255
  kGateLibBreakExit = kGateLibBase + 2,      // INT 23h of the start-up code: exit code 255
  kGateLibCriticalError = kGateLibBase + 32,  // INT 24h: the keyboard module's critical-error handler
  kGateLibDiskErrorTrap = kGateLibBase + 33,  // INT 24h around diskette work
  kGateLibDriverSlotNotSet = kGateLibBase + 64,     // unbound drawing jump slot: sequence error, exit 255
  kGateLibPrinterDeviceNotSet = kGateLibBase + 65,  // printer device entry before it is set
  kGateLibPlotterDeviceNotSet = kGateLibBase + 66,  // plotter device entry before it is set
  kGateLibTestBase = 0x01F0,
  kGateLibEnd = 0x0200,

  // drivers/: display drivers and printer formatters.
  kGateDriverBase = 0x0200,
  // Display drivers: the entry of every display driver image, then one gate
  // per slot 0-51 (kGateDriverSlot0 + slot), the same in every image.
  kGateDriverEntry = kGateDriverBase + 0x000,
  kGateDriverSlot0 = kGateDriverBase + 0x010,
  kGateDriverOpenGraphics = kGateDriverBase + 0x010,
  kGateDriverCloseGraphics = kGateDriverBase + 0x011,
  kGateDriverOpenDrawing = kGateDriverBase + 0x012,
  kGateDriverCloseDrawing = kGateDriverBase + 0x013,
  kGateDriverGetWorkBuffer = kGateDriverBase + 0x014,
  kGateDriverShowDriverBanner = kGateDriverBase + 0x015,
  kGateDriverGetScreenSize = kGateDriverBase + 0x016,
  kGateDriverGetColor = kGateDriverBase + 0x017,
  kGateDriverSetColor = kGateDriverBase + 0x018,
  kGateDriverGetScale = kGateDriverBase + 0x019,
  kGateDriverSetScale = kGateDriverBase + 0x01A,
  kGateDriverSetClipWindow = kGateDriverBase + 0x01B,
  kGateDriverSetOrigin = kGateDriverBase + 0x01C,
  kGateDriverSetPointer = kGateDriverBase + 0x01D,
  kGateDriverSetPointerShape = kGateDriverBase + 0x01E,
  kGateDriverSaveDrawingState = kGateDriverBase + 0x01F,
  kGateDriverRestoreDrawingState = kGateDriverBase + 0x020,
  kGateDriverDrawArc = kGateDriverBase + 0x021,
  kGateDriverReserved18 = kGateDriverBase + 0x022,
  kGateDriverDrawBusLine = kGateDriverBase + 0x023,
  kGateDriverDrawBusLineRel = kGateDriverBase + 0x024,
  kGateDriverDrawOval = kGateDriverBase + 0x025,
  kGateDriverDrawOvalRel = kGateDriverBase + 0x026,
  kGateDriverDrawDashedLine = kGateDriverBase + 0x027,
  kGateDriverDrawDashedLineRel = kGateDriverBase + 0x028,
  kGateDriverDrawDotGrid = kGateDriverBase + 0x029,
  kGateDriverDrawDotGridAt = kGateDriverBase + 0x02A,
  kGateDriverDrawPointList = kGateDriverBase + 0x02B,
  kGateDriverDrawLine = kGateDriverBase + 0x02C,
  kGateDriverDrawLineRel = kGateDriverBase + 0x02D,
  kGateDriverMoveTo = kGateDriverBase + 0x02E,
  kGateDriverMoveRel = kGateDriverBase + 0x02F,
  kGateDriverDrawBitmap = kGateDriverBase + 0x030,
  kGateDriverDrawText = kGateDriverBase + 0x031,
  kGateDriverDrawTextRel = kGateDriverBase + 0x032,
  kGateDriverDrawSizedText = kGateDriverBase + 0x033,
  kGateDriverDrawSizedTextRel = kGateDriverBase + 0x034,
  kGateDriverDrawCountedText = kGateDriverBase + 0x035,
  kGateDriverDrawCountedTextRel = kGateDriverBase + 0x036,
  kGateDriverDrawSizedCountedText = kGateDriverBase + 0x037,
  kGateDriverDrawSizedCountedTextRel = kGateDriverBase + 0x038,
  kGateDriverDrawWideLine = kGateDriverBase + 0x039,
  kGateDriverDrawWideLineRel = kGateDriverBase + 0x03A,
  kGateDriverClearRectangle = kGateDriverBase + 0x03B,
  kGateDriverFillRectangle = kGateDriverBase + 0x03C,
  kGateDriverInvertRectangle = kGateDriverBase + 0x03D,
  kGateDriverSetHighlightMode = kGateDriverBase + 0x03E,
  kGateDriverSetNormalMode = kGateDriverBase + 0x03F,
  kGateDriverSetXorMode = kGateDriverBase + 0x040,
  kGateDriverSaveScreenArea = kGateDriverBase + 0x041,
  kGateDriverRestoreScreenArea = kGateDriverBase + 0x042,
  kGateDriverReadScreenRows = kGateDriverBase + 0x043,
  // The printer formatters: one entry gate for both images, then one gate
  // per slot 0-56 of each (kGate...Slot0 + slot).
  kGateFormatterEntry = kGateDriverBase + 0x100,
  kGateGeneralSlot0 = kGateDriverBase + 0x110,
  kGatePlottingSlot0 = kGateDriverBase + 0x150,
  kGateFormatterLast = kGatePlottingSlot0 + 56,
  kGateDriverTestBase = 0x05F0,
  kGateDriverEnd = 0x0600,

  // launcher/: DRELM's resident part.
  kGateLauncherBase = 0x0600,
  kGateLauncherChain = kGateLauncherBase + 0,          // far entry Chain, in DRELM's resident block
  kGateLauncherBuildFileName = kGateLauncherBase + 1,  // far entry BuildFileName
  kGateLauncherCaptureHook = kGateLauncherBase + 2,    // INT 21h while a captured chain runs
  kGateLauncherIgnoreBreak = kGateLauncherBase + 3,    // INT 23h: DRELM ignores Ctrl-Break
  kGateLauncherTestBase = 0x06F0,
  kGateLauncherEnd = 0x0700,

  // ui/: the user-interface toolkit.
  kGateUiBase = 0x0700,
  kGateUiBreakHandler = kGateUiBase + 0,        // INT 23h: the keyboard module's Ctrl-Break flag
  kGateUiPrintScreenHandler = kGateUiBase + 1,  // INT 05h: the keyboard module's Print Screen flag
  kGateUiTestBase = 0x07F0,
  kGateUiEnd = 0x0800,

  // shell/: HUBMAIN.
  kGateShellBase = 0x0800,
  kGateShellTestBase = 0x08F0,
  kGateShellEnd = 0x0900,

  // config/: the tool configurators.
  kGateConfigBase = 0x0900,
  kGateConfigTestBase = 0x09F0,
  kGateConfigEnd = 0x0A00,

  // editor/: TYPIST.
  kGateEditorBase = 0x0A00,
  kGateEditorTestBase = 0x0AF0,
  kGateEditorEnd = 0x0B00,

  kGateCount = 0x1000,
};

// Each layer's gates lie below its test range.
static_assert(kGateCommandCriticalError < kGatePlatformTestBase);
static_assert(kGateLibPlotterDeviceNotSet < kGateLibTestBase);
static_assert(kGateDriverReadScreenRows < kGateFormatterEntry);
static_assert(kGateGeneralSlot0 + 56 < kGatePlottingSlot0);
static_assert(kGateFormatterLast < kGateDriverTestBase);
static_assert(kGateLauncherIgnoreBreak < kGateLauncherTestBase);

}  // namespace hub::pc
