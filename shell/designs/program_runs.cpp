/*
 * Runs one outside program as a chain of a single command and restores the screen afterwards, or
 * shows the alert for a failed run. RunOneProgram hands the shared area to ChainRunner, rebinds
 * the display, and returns the chain's own result, or kProgramRefused when nothing was run.
 */
#include "shell/designs/program_runs.h"

#include <string>

#include "lib/dos_services.h"
#include "lib/driver_interface.h"
#include "lib/hub_interface.h"
#include "lib/shared_area.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "shell/designs/design_boxes.h"
#include "shell/screens/run_executor.h"
#include "ui/alert_boxes.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"

namespace hub::shell {

namespace {
constexpr int16_t kMessageWidth = 529, kMessageHeight = 76;

}  // namespace

int RunOneProgram(std::string_view callerId, std::string_view captureName, uint16_t captureMode,
                  std::string_view command, ProgramScreen screen, std::string_view consoleLine) {
  // The chain list would cut a longer command: it is refused, never run cut.
  if (command.size() > lib::kChainCommandMax) return kProgramRefused;
  // Both refusals come before the pointer is hidden or graphics closed, so they have nothing to
  // restore.
  lib::BeginChain(callerId, captureName, captureMode);
  if (!lib::AddChainCommand(command)) return kProgramRefused;
  const pc::FarPtr area = lib::HubArea();
  lib::HubSharedArea& shared = lib::SharedAreaAt(area.seg);
  ui::PointerOff();
  if (screen == ProgramScreen::kReopen) ui::slots::Call(lib::DriverSlot::CloseGraphics);
  if (!consoleLine.empty()) {
    lib::WriteConsoleString(consoleLine);
    lib::WriteConsoleString("\r\n");
  }
  ChainRunner(area);
  RebindDisplayAfterChain(shared);
  if (screen == ProgramScreen::kReopen) {
    ui::slots::OpenGraphics();
  } else {
    int16_t maxX = 0, maxY = 0;
    ui::slots::GetScreenSize(maxX, maxY);
    // Graphics stayed open here, so only the bottom strip is wiped: rows 407 to 479 when maxY is
    // 479.
    ui::slots::ClearRectangle(0, maxY - 72, maxX, maxY);
  }
  ui::PointerOn();
  return shared.chainResult;
}

void ShowProgramFailure(std::string_view secondLine) {
  // The hook comes first, so a test can queue the keys that answer the alert.
  if (DesignBoxHook) DesignBoxHook("The program did not complete sucessfully", secondLine);
  pc::Scratch text(64);
  const std::string_view first = "The program did not complete sucessfully";
  // Counted text: the length byte 40, then the characters, 41 of the 64 bytes.
  pc::Poke8(text.ptr(), uint8_t(first.size()));
  pc::CopyToReal(text.ptr() + 1, first.data(), first.size());
  ui::ShowMessageWithName(0, 0, kMessageWidth, kMessageHeight, text.ptr(), secondLine, ui::kAlertViewOutput);
}

}  // namespace hub::shell
