#include "launcher/resident_data.h"

#include <cstring>

#include "platform/machine/gates.h"

namespace hub::launcher {

namespace {

// INT 23h for the launcher's life: Ctrl-Break is ignored.
void IgnoreBreakGate(pc::GateCall&) {}

}  // namespace

HUB_GATE(pc::kGateLauncherIgnoreBreak, IgnoreBreakGate)

void InitResidentData(uint16_t segment, uint16_t psp, uint16_t areaSegment) {
  ResidentData& d = ResidentAt(segment);
  std::memset(static_cast<void*>(&d), 0, sizeof d);
  pc::WriteGate(pc::FarPtr(segment, kChainGateOffset), pc::kGateLauncherChain);
  pc::WriteGate(pc::FarPtr(segment, kBuildFileNameGateOffset), pc::kGateLauncherBuildFileName);
  pc::WriteGate(pc::FarPtr(segment, kCaptureHookGateOffset), pc::kGateLauncherCaptureHook);
  pc::WriteGate(pc::FarPtr(segment, kIgnoreBreakGateOffset), pc::kGateLauncherIgnoreBreak);
  d.ownPsp = psp;
  d.areaSegment = areaSegment;
  std::memcpy(d.textHubDrelm, "HUBDRELM", 9);
  std::memcpy(d.textHubCfg, "TEMPLATE\\HUB.CFG", 17);
  std::memcpy(d.textHubMainExe, "HUBMain.EXE", 12);
  for (int i = 0; i < 2; ++i) {
    std::memset(d.startFcb[i] + 1, '?', 11);
    std::memset(d.chainFcb[i] + 1, ' ', 11);
  }
  d.shellExec.fcb1 = HUB_RESIDENT_FIELD(segment, startFcb[0]);
  d.shellExec.fcb2 = HUB_RESIDENT_FIELD(segment, startFcb[1]);
  d.chainExec.environment = 0;
  d.chainExec.tail = HUB_RESIDENT_FIELD(segment, commandTail);
  d.chainExec.fcb1 = HUB_RESIDENT_FIELD(segment, chainFcb[0]);
  d.chainExec.fcb2 = HUB_RESIDENT_FIELD(segment, chainFcb[1]);
  d.crlf[0] = '\r';
  d.crlf[1] = '\n';
}

}  // namespace hub::launcher
