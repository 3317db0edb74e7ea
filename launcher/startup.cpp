#include "launcher/startup.h"

#include <cstring>
#include <string>

#include "launcher/build_file_name.h"
#include "launcher/chain.h"
#include "launcher/ems_map.h"
#include "launcher/ems_setup.h"
#include "launcher/hub_cfg_reader.h"
#include "launcher/messages.h"
#include "launcher/resident_data.h"
#include "launcher/shell_environment.h"
#include "launcher/vectors.h"
#include "lib/driver_loader.h"
#include "lib/hub_interface.h"
#include "lib/shared_area.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::launcher {

using pc::FarPtr;

namespace {

constexpr uint16_t kPspParagraphs = 0x10;
constexpr const char* kDriverOpenError =
    "ERROR: Opening Display Driver file specified in <DrelmPROJ>TEMPLATE\\HUB.CFG.";
constexpr const char* kDriverLoadError =
    "ERROR: Loading Display Driver file specified in <DrelmPROJ>TEMPLATE\\HUB.CFG.";

[[noreturn]] void FailMemory(uint16_t err) { FailWith("Error attempting to adjust memory used by HUB.", uint8_t(err)); }

void IgnoreCtrlBreak(uint16_t rs) {
  pc::DosSetVector(0x23, FarPtr(rs, kIgnoreBreakGateOffset));
}

void FindVars(lib::HubSharedArea& a, const std::vector<std::string>& env) {
  a.hubDir[0] = a.exeDir[0] = a.projDir[0] = 0;
  const std::pair<const char*, char (*)[lib::kAreaPathSize]> vars[] = {
      {"DRELMHUB", &a.hubDir}, {"DRELMEXE", &a.exeDir}, {"DRELMPROJ", &a.projDir}};
  for (auto [name, field] : vars) {
    std::string prefix;
    if (FindDirectoryVariable(env, name, &prefix) != VarStatus::Found) FailEnvironment();
    lib::SetFieldText(*field, prefix);
  }
}

void LoadDisplayDriver(uint16_t rs, lib::HubSharedArea& a, const StartupData& st, const HubCfgValues& v) {
  ResidentData& d = ResidentAt(rs);
  if (!v.dd || !v.pdrv) FailWith("ERROR: <DrelmPROJ>TEMPLATE\\HUB.CFG Must contain both DD= and PDRV=.", 255);
  const std::string dd = st.cfgText + *v.dd;
  if (dd.empty()) FailWith("ERROR: <DrelmPROJ>TEMPLATE\\HUB.CFG contains DD=''.", 255);
  const std::string path = BuildFileName(rs, dd, std::string(st.cfgText + *v.pdrv));
  const FarPtr name = HUB_RESIDENT_FIELD(rs, pathBuffer);
  uint16_t handle = 0;
  if (pc::DosOpen(name, 0, &handle) || pc::DosClose(handle)) FailWith(kDriverOpenError, 255);
  lib::SetFieldText(a.configuredDriverPath, path);
  a.driverLoadSegment = uint16_t(d.areaSegment + lib::kDriverSegmentDelta);
  d.driverRecord = lib::DriverEntryRecord{};
  d.driverRecord.magic = lib::kDriverMagicQuiet;
  // The library's loader refuses an image, or the paragraphs its entry asks
  // for, larger than the area's room behind the header fields.
  uint8_t error = 0;
  lib::LoadDriverImage(name, a.driverLoadSegment, a.driverLoadSegment, lib::kSharedAreaDriverParagraphs, true,
                       HUB_RESIDENT_FIELD(rs, driverRecord), true, error);
  if (error) FailWith(kDriverLoadError, 255);
  a.driverLoaded = lib::kDriverLoadedByLauncher;
  lib::SetFieldText(a.loadedDriverPath, path);
  a.driverSlotTable = d.driverRecord.slotTable;
  a.driverColourCount = d.driverRecord.colourCount;
}

void SetImageName(uint16_t rs, lib::HubSharedArea& a, const StartupData& st, const HubCfgValues& v) {
  std::memset(a.imageFilePath, 0, sizeof a.imageFilePath);
  if (!v.pimg || st.cfgText[*v.pimg] == 0) return;
  lib::SetFieldText(a.imageFilePath, BuildFileName(rs, "HUBMain.IMG", std::string(st.cfgText + *v.pimg)));
}

// The environment copy goes to the start of the start-up region, which it
// overwrites; it must fit there.
void CopyEnv(uint16_t rs, const std::vector<std::string>& env) {
  ResidentData& d = ResidentAt(rs);
  const std::vector<uint8_t> block = BuildShellEnvironment(env, d.areaSegment);
  if (block.size() > kStartupRegionSize) FailEnvironment();
  pc::CopyToReal(FarPtr(uint16_t(rs + kResidentSize / 16), 0), block.data(), block.size());
  d.environmentParagraphs = uint16_t((block.size() + 15) / 16);
}

void HubMainInitialize(uint16_t rs, lib::HubSharedArea& a) {
  ResidentData& d = ResidentAt(rs);
  a.layoutVersion = lib::kSharedAreaVersion;
  a.emsAvailable = uint8_t(d.emsPresent);
  a.shellImageInEms = 0;
  a.shellPsp = a.shellParagraphs = a.shellEmsHandle = 0;
  a.buildFileNameEntry = FarPtr(rs, kBuildFileNameGateOffset);
  a.buildFileNameResult = HUB_RESIDENT_FIELD(rs, pathBuffer);
  a.chainEntry = FarPtr(rs, kChainGateOffset);
  a.chainCallerId[0] = 0;
  a.captureFileName[0] = 0;
  a.captureNameEnd = 0;
  a.chainListStart = a.chainListEnd = a.chainCurrent = lib::kChainListStart;
  a.chainStepsDone = a.chainResult = 0;
  a.reserved186 = lib::kChainListLimit;
  a.reserved188 = lib::kChainListLimit;
  a.reserved18A = 0;
}

[[noreturn]] void ExitLauncher(uint16_t rs, uint16_t psp, uint8_t code) {
  ResidentData& d = ResidentAt(rs);
  d.exitCode = code;
  RecoverAbandonedChain(rs);
  lib::HubSharedArea& a = lib::SharedAreaAt(d.areaSegment);
  RestoreIVecs(d.areaSegment);
  if (d.emsPresent) {
    if (a.shellImageInEms) {
      const uint16_t ax = pc::EmsFree(a.shellEmsHandle);
      if (pc::EmsStatus(ax)) ReportLauncherError(ax, "free HUBMain's EMS Handle.");
    }
    if (const uint16_t ax = pc::EmsFree(d.ownEmsHandle); pc::EmsStatus(ax)) {
      ReportLauncherError(ax, "free HUB's EMS Handle.");
    }
    if (uint16_t err = pc::DosResize(psp, uint16_t(kPspParagraphs + kDrelmDataSize / 16))) {
      ReportLauncherError(err,
                          "Restore Size of a DOS Allocated Data Structure.\r\n"
                          "You may have invoked a DOS Terminate and Stay Resident Program.\r\n"
                          "These must be invoked before invoking DRELM.EXE.");
    }
    EmsFlush(rs);
    RestoreEmsMap(rs, 1);
  } else {
    pc::DosFree(d.areaSegment);
  }
  pc::DosExit(d.exitCode);
}

}  // namespace

static_assert(kDrelmDataSize % 16 == 0);

void RunLauncher(uint16_t psp, uint16_t rs) {
  InitResidentData(rs, psp, 0);
  ResidentData& d = ResidentAt(rs);

  // 1-3: Ctrl-Break ignored; not from a suspended shell; the block sized.
  IgnoreCtrlBreak(rs);
  const std::vector<std::string> env = pc::dos::EnvironmentOf(psp);
  if (HasHubseg(env)) FailWith(kHubsegMessage, 10);
  if (uint16_t err = pc::DosResize(psp, uint16_t(kPspParagraphs + kDrelmDataSize / 16))) FailMemory(err);

  // 4-6: the shared area in EMS, else at the top of DOS memory.
  uint16_t frame = 0;
  d.emsPresent = EmsInit(&frame) ? 1 : 0;
  if (d.emsPresent) {
    d.areaSegment = frame;
    EmsFlush(rs);
    SaveEmsMap(rs, 1);
    EmsAllocate(rs);
  } else {
    d.areaSegment = Allocate32K();
  }
  lib::HubSharedArea& a = lib::SharedAreaAt(d.areaSegment);

  // 7-11: directories, HUB.CFG, the display driver, the image file name.
  FindVars(a, env);
  const HubCfgValues values = ReadHubCfg(rs, lib::FieldText(a.projDir).c_str());
  const StartupData& st = StartupAt(rs);
  LoadDisplayDriver(rs, a, st, values);
  SetImageName(rs, a, st, values);

  // 12-15: the shell's environment, the area's header, the vector table, the
  // start-up part given back.
  CopyEnv(rs, env);
  HubMainInitialize(rs, a);
  SaveIVecs(d.areaSegment);
  if (uint16_t err = pc::DosResize(psp, uint16_t(kPspParagraphs + kResidentSize / 16 + d.environmentParagraphs))) {
    FailMemory(err);
  }

  // 16: the shell.
  BuildFileName(rs, std::string(d.textHubMainExe), lib::FieldText(a.exeDir));
  d.shellExec.environment = uint16_t(rs + kResidentSize / 16);
  d.shellExec.tail = FarPtr(psp, 0x80);
  const uint16_t err = pc::DosExec(HUB_RESIDENT_FIELD(rs, pathBuffer), HUB_RESIDENT_FIELD(rs, shellExec));
  uint8_t code;
  if (err) {
    PrintMessage("ERROR: HUBMain Returned to HUB with Non-Zero Return Code.");
    code = uint8_t(err);
  } else {
    code = uint8_t(pc::DosReturnWord());
  }
  ExitLauncher(rs, psp, code);
}

}  // namespace hub::launcher
