#include "launcher/startup.h"

#include <cstring>
#include <string>

#include "launcher/build_file_name.h"
#include "launcher/chain.h"
#include "launcher/dos_calls.h"
#include "launcher/ems_map.h"
#include "launcher/ems_setup.h"
#include "launcher/hub_cfg_reader.h"
#include "launcher/messages.h"
#include "launcher/resident_data.h"
#include "launcher/shared_area.h"
#include "launcher/shell_environment.h"
#include "launcher/vectors.h"
#include "lib/driver_loader.h"
#include "lib/hub_interface.h"
#include "platform/dos/dos_kernel.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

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
  pc::Regs r;
  r.ax = 0x2523;
  r.ds = rs;
  r.dx = kIgnoreBreakGateOffset;
  pc::dos::Dos(r);
}

void FindVars(HubSharedArea& a, const std::vector<std::string>& env) {
  a.hubDir[0] = a.exeDir[0] = a.projDir[0] = 0;
  const std::pair<const char*, char*> vars[] = {
      {"DRELMHUB", a.hubDir}, {"DRELMEXE", a.exeDir}, {"DRELMPROJ", a.projDir}};
  for (auto [name, field] : vars) {
    std::string prefix;
    if (FindDirectoryVariable(env, name, &prefix) != VarStatus::Found) FailEnvironment();
    SetField(field, kDirFieldSize, prefix);
  }
}

void LoadDisplayDriver(uint16_t rs, HubSharedArea& a, const StartupData& st, const HubCfgValues& v) {
  ResidentData& d = ResidentAt(rs);
  if (!v.dd || !v.pdrv) FailWith("ERROR: <DrelmPROJ>TEMPLATE\\HUB.CFG Must contain both DD= and PDRV=.", 255);
  const std::string dd = st.cfgText + *v.dd;
  if (dd.empty()) FailWith("ERROR: <DrelmPROJ>TEMPLATE\\HUB.CFG contains DD=''.", 255);
  const std::string path = BuildFileName(rs, dd, std::string(st.cfgText + *v.pdrv));
  const FarPtr name = HUB_RESIDENT_FIELD(rs, pathBuffer);
  uint16_t handle = 0;
  if (DosOpen(name, 0, &handle) || DosClose(handle)) FailWith(kDriverOpenError, 255);
  SetField(a.configuredDriverPath, kDirFieldSize, path);
  a.driverLoadSegment = uint16_t(d.areaSegment + kDriverSegmentDelta);
  d.driverRecord = DriverEntryRecord{};
  d.driverRecord.magic = kDriverMagicQuiet;
  // The library's loader refuses an image, or the paragraphs its entry asks
  // for, larger than the area's room behind the header fields.
  uint8_t error = 0;
  lib::LoadDriverImage(name, a.driverLoadSegment, a.driverLoadSegment, lib::kSharedAreaDriverParagraphs, true,
                       HUB_RESIDENT_FIELD(rs, driverRecord), true, error);
  if (error) FailWith(kDriverLoadError, 255);
  a.driverLoaded = kDriverLoadedByLauncher;
  SetField(a.loadedDriverPath, kDirFieldSize, path);
  a.driverSlotTable = FarPtr(d.driverRecord.tableSegment, d.driverRecord.tableOffset);
  a.driverColourCount = d.driverRecord.colourCount;
}

void SetImageName(uint16_t rs, HubSharedArea& a, const StartupData& st, const HubCfgValues& v) {
  std::memset(a.imageFilePath, 0, sizeof a.imageFilePath);
  if (!v.pimg || st.cfgText[*v.pimg] == 0) return;
  SetField(a.imageFilePath, sizeof a.imageFilePath,
           BuildFileName(rs, "HUBMain.IMG", std::string(st.cfgText + *v.pimg)));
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

void HubMainInitialize(uint16_t rs, HubSharedArea& a) {
  ResidentData& d = ResidentAt(rs);
  a.layoutVersion = kLayoutVersion;
  a.emsAvailable = uint8_t(d.emsPresent);
  a.shellImageInEms = 0;
  a.shellPsp = a.shellParagraphs = a.shellEmsHandle = 0;
  a.buildFileNameEntry = FarPtr(rs, kBuildFileNameGateOffset);
  a.buildFileNameResult = HUB_RESIDENT_FIELD(rs, pathBuffer);
  a.chainEntry = FarPtr(rs, kChainGateOffset);
  a.chainCallerId[0] = 0;
  a.captureFileName[0] = 0;
  a.captureNameEnd = 0;
  a.chainListStart = a.chainListEnd = a.chainCurrent = kChainListStart;
  a.chainStepsDone = a.chainResult = 0;
  a.reserved186 = kChainListLimit;
  a.reserved188 = kChainListLimit;
  a.reserved18A = 0;
}

[[noreturn]] void ExitLauncher(uint16_t rs, uint16_t psp, uint8_t code) {
  ResidentData& d = ResidentAt(rs);
  d.exitCode = code;
  RecoverAbandonedChain(rs);
  HubSharedArea& a = AreaAt(d.areaSegment);
  RestoreIVecs(d.areaSegment);
  if (d.emsPresent) {
    if (a.shellImageInEms) {
      EmsRegs free;
      free.ax = 0x4500;
      free.dx = a.shellEmsHandle;
      if (uint16_t ax = Ems(free); ax >> 8) ReportLauncherError(ax, "free HUBMain's EMS Handle.");
    }
    EmsRegs free;
    free.ax = 0x4500;
    free.dx = d.ownEmsHandle;
    if (uint16_t ax = Ems(free); ax >> 8) ReportLauncherError(ax, "free HUB's EMS Handle.");
    if (uint16_t err = DosResize(psp, uint16_t(kPspParagraphs + kDrelmDataSize / 16))) {
      ReportLauncherError(err,
                          "Restore Size of a DOS Allocated Data Structure.\r\n"
                          "You may have invoked a DOS Terminate and Stay Resident Program.\r\n"
                          "These must be invoked before invoking DRELM.EXE.");
    }
    EmsFlush(rs);
    RestoreEmsMap(rs, 1);
  } else {
    DosFree(d.areaSegment);
  }
  DosExit(d.exitCode);
}

}  // namespace

static_assert(kDrelmDataSize % 16 == 0);
static_assert(kDriverImageRoom == lib::kSharedAreaDriverParagraphs * 16u, "the library's room is the area's");

void RunLauncher(uint16_t psp, uint16_t rs) {
  InitResidentData(rs, psp, 0);
  ResidentData& d = ResidentAt(rs);

  // 1-3: Ctrl-Break ignored; not from a suspended shell; the block sized.
  IgnoreCtrlBreak(rs);
  const std::vector<std::string> env = pc::dos::EnvironmentOf(psp);
  if (HasHubseg(env)) FailWith(kHubsegMessage, 10);
  if (uint16_t err = DosResize(psp, uint16_t(kPspParagraphs + kDrelmDataSize / 16))) FailMemory(err);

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
  HubSharedArea& a = AreaAt(d.areaSegment);

  // 7-11: directories, HUB.CFG, the display driver, the image file name.
  FindVars(a, env);
  const HubCfgValues values = ReadHubCfg(rs, FieldText(a.projDir, sizeof a.projDir).c_str());
  const StartupData& st = StartupAt(rs);
  LoadDisplayDriver(rs, a, st, values);
  SetImageName(rs, a, st, values);

  // 12-15: the shell's environment, the area's header, the vector table, the
  // start-up part given back.
  CopyEnv(rs, env);
  HubMainInitialize(rs, a);
  SaveIVecs(d.areaSegment);
  if (uint16_t err = DosResize(psp, uint16_t(kPspParagraphs + kResidentSize / 16 + d.environmentParagraphs))) {
    FailMemory(err);
  }

  // 16: the shell.
  BuildFileName(rs, std::string(d.textHubMainExe), FieldText(a.exeDir, sizeof a.exeDir));
  d.shellExec.environment = uint16_t(rs + kResidentSize / 16);
  d.shellExec.tail = FarPtr(psp, 0x80);
  const uint16_t err = DosExec(HUB_RESIDENT_FIELD(rs, pathBuffer), HUB_RESIDENT_FIELD(rs, shellExec));
  uint8_t code;
  if (err) {
    PrintMessage("ERROR: HUBMain Returned to HUB with Non-Zero Return Code.");
    code = uint8_t(err);
  } else {
    code = uint8_t(DosReturnWord());
  }
  ExitLauncher(rs, psp, code);
}

}  // namespace hub::launcher
