#include "launcher/chain.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "launcher/build_file_name.h"
#include "launcher/capture_hook.h"
#include "launcher/ems_map.h"
#include "launcher/messages.h"
#include "launcher/resident_data.h"
#include "launcher/vectors.h"
#include "lib/shared_area.h"
#include "platform/dos/dos_state.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::launcher {

using pc::FarPtr;

const char* const kNestedImageName = "HUBNEST.IMG";

namespace {

constexpr uint16_t kPieceParagraphs = 0x400;  // 16 KB
constexpr uint8_t kImageWindowPage = 2;       // the physical page at kImageWindowOffset
constexpr uint16_t kPspParagraphs = 0x10;
constexpr uint16_t kMaxNameChars = 63;

[[noreturn]] void FailShrink(uint16_t err) {
  ReportLauncherError(err, "shrink HUBMain memory allocation.",
                      "Probable Problem: a program has written on DOS control blocks.");
}
[[noreturn]] void FailExpand(uint16_t err) {
  ReportLauncherError(err, "expand HUBMain memory allocation.", "Probable Problem: You invoked a TSR while suspended.");
}
[[noreturn]] void FailMap(uint16_t err) {
  ReportLauncherError(err, "use EMS to \"map\" in page of HUBMain.",
                      "Probable Problem: You reset EMS somehow while suspended.");
}
[[noreturn]] void FailOpenImage(uint16_t err) {
  ReportLauncherError(err, "open HUBMain.IMG file for reading.", "Probable Problem: You erased file while suspended.");
}
[[noreturn]] void FailReadImage(uint16_t err) { ReportLauncherError(err, "read from HUBMain.IMG file."); }

// The running chain's copy of the header, the list and the image bookkeeping.
void TakeChain(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  lib::HubSharedArea& a = lib::SharedAreaAt(d.areaSegment);
  ChainState& s = d.chain;
  s.listEnd = std::clamp<uint16_t>(a.chainListEnd, lib::kChainListStart, lib::kChainListLimit);
  std::memcpy(s.list, a.chainCommandList, sizeof s.list);
  std::memset(s.captureName, 0, sizeof s.captureName);
  std::memcpy(s.captureName, a.captureFileName, sizeof a.captureFileName);
  s.captureMode = a.captureMode;
  s.shellPsp = a.shellPsp;
  s.shellParagraphs = a.shellParagraphs;
  s.imageInEms = a.shellImageInEms;
  s.emsHandle = a.shellEmsHandle;
  std::memcpy(s.imagePath, a.imageFilePath, sizeof s.imagePath);
  s.imagePath[sizeof s.imagePath - 1] = 0;
  s.current = lib::kChainListStart;
  s.stepsDone = 0;
  s.result = a.chainResult;
}

// The nested image file: in DRELMHUB, or in the current directory when that
// path would not fit.
std::string NestedImagePath(const lib::HubSharedArea& a) {
  std::string path;
  if (JoinFileName(kNestedImageName, lib::FieldText(a.hubDir), &path) != JoinStatus::Ok) {
    path = kNestedImageName;
  }
  return path;
}

// A shell started from inside the chain saves its own image before it calls
// Chain (and is refused); the area's image fields send that image to a file
// of its own instead of this chain's EMS pages or image file.
void SteerNestedImage(uint16_t rs) {
  lib::HubSharedArea& a = lib::SharedAreaAt(ResidentAt(rs).areaSegment);
  a.shellImageInEms = 0;
  lib::SetFieldText(a.imageFilePath, NestedImagePath(a));
}

void RestoreImageFields(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  lib::HubSharedArea& a = lib::SharedAreaAt(d.areaSegment);
  const ChainState& s = d.chain;
  a.shellPsp = s.shellPsp;
  a.shellParagraphs = s.shellParagraphs;
  a.shellImageInEms = s.imageInEms;
  a.shellEmsHandle = s.emsHandle;
  std::memcpy(a.imageFilePath, s.imagePath, sizeof a.imageFilePath);
}

void PublishProgress(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  lib::HubSharedArea& a = lib::SharedAreaAt(d.areaSegment);
  a.chainCurrent = d.chain.current;
  a.chainStepsDone = d.chain.stepsDone;
  a.chainResult = d.chain.result;
}

// Builds the command tail and the program path of the next command; false
// (with the result set) when its name is too long to run.
bool PrepareCommand(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  ChainState& s = d.chain;
  const lib::HubSharedArea& a = lib::SharedAreaAt(d.areaSegment);
  const char* text = s.list + (s.current - lib::kChainListStart);
  const size_t room = s.listEnd - s.current;
  const size_t textLen = strnlen(text, room);
  size_t nameLen = 0;
  while (nameLen < textLen && text[nameLen] != ' ') ++nameLen;
  if (nameLen > kMaxNameChars) {
    s.result = kChainNameTooLong;
    return false;
  }
  MakeCommandTail(text + nameLen, textLen - nameLen, d.commandTail);
  s.current = uint16_t(s.current + std::min(textLen + 1, room));

  // The name itself when it opens in the current directory, else from DRELMEXE.
  const std::string name(text, nameLen);
  lib::SetFieldText(d.pathBuffer, name);
  uint16_t handle = 0;
  if (!name.empty() && pc::DosOpen(HUB_RESIDENT_FIELD(rs, pathBuffer), 0, &handle) == 0) {
    pc::DosClose(handle);
    return true;
  }
  std::string path;
  switch (JoinFileName(name, lib::FieldText(a.exeDir), &path)) {
    case JoinStatus::EmptyName:
      RestoreIVecs(d.areaSegment);
      FailWith("FileName specified was null. Please Correct.", 255);
    case JoinStatus::TooLong:
      RestoreIVecs(d.areaSegment);
      FailEnvironment();
    case JoinStatus::Ok:
      break;
  }
  lib::SetFieldText(d.pathBuffer, path);
  return true;
}

void RunCommands(uint16_t rs, bool capturing) {
  ResidentData& d = ResidentAt(rs);
  ChainState& s = d.chain;
  while (s.current < s.listEnd) {
    if (capturing) InstallCaptureHook(rs);
    if (!PrepareCommand(rs)) break;
    SaveEmsMap(rs, 2);
    if (capturing) BoxMessage(rs);
    const uint16_t err = pc::DosExec(HUB_RESIDENT_FIELD(rs, pathBuffer), HUB_RESIDENT_FIELD(rs, chainExec));
    RestoreEmsMap(rs, 2);
    RestoreIVecs(d.areaSegment);
    if (err) {
      s.result = uint16_t(kChainExecFailed + err);
      break;
    }
    s.result = pc::DosReturnWord();
    if (capturing) {
      // Closing a copy of standard output commits the file it refers to.
      uint16_t copy = 0;
      if (pc::DosDuplicate(1, &copy) == 0) pc::DosClose(copy);
    }
    PublishProgress(rs);
    if (s.result != 0) break;
    ++s.stepsDone;
    PublishProgress(rs);
  }
  // Whatever the loop left installed is gone with the saved table.
  RestoreIVecs(d.areaSegment);
  PublishProgress(rs);
}

void RestoreImageFromEms(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  const ChainState& s = d.chain;
  const FarPtr window(uint16_t(d.areaSegment + lib::kImageWindowOffset / 16), 0);
  uint16_t left = s.shellParagraphs;
  for (uint16_t page = 0; left > 0; ++page) {
    const uint16_t piece = std::min(left, kPieceParagraphs);
    if (uint16_t ax = pc::EmsMapPage(s.emsHandle, page, kImageWindowPage); pc::EmsStatus(ax)) FailMap(ax);
    const FarPtr to(uint16_t(s.shellPsp + page * kPieceParagraphs), 0);
    std::memmove(pc::RealAt(to, piece * 16u), pc::RealAt(window, piece * 16u), piece * 16u);
    left = uint16_t(left - piece);
  }
}

void RestoreImageFromFile(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  const ChainState& s = d.chain;
  const FarPtr path = HUB_RESIDENT_FIELD(rs, chain.imagePath);
  uint16_t handle = 0;
  if (uint16_t err = pc::DosOpen(path, 0, &handle)) FailOpenImage(err);
  // The file must hold exactly the block: nothing is copied from a file of
  // another size, and every piece must arrive whole.
  uint32_t size = 0;
  if (uint16_t err = pc::DosFileSize(handle, &size)) FailReadImage(err);
  if (size != uint32_t(s.shellParagraphs) * 16) FailReadImage(pc::dos::kErrInvalidData);
  if (uint16_t err = pc::DosSeekStart(handle)) FailReadImage(err);
  uint16_t left = s.shellParagraphs;
  for (uint16_t piece = 0; left > 0; ++piece) {
    const uint16_t paragraphs = std::min(left, kPieceParagraphs);
    const uint16_t bytes = uint16_t(paragraphs * 16u);
    uint16_t done = 0;
    if (uint16_t err = pc::DosRead(handle, FarPtr(uint16_t(s.shellPsp + piece * kPieceParagraphs), 0), bytes, &done)) {
      FailReadImage(err);
    }
    if (done != bytes) FailReadImage(pc::dos::kErrInvalidData);
    left = uint16_t(left - paragraphs);
  }
  if (uint16_t err = pc::DosClose(handle)) ReportLauncherError(err, "close HUBMain.IMG file.");
  if (uint16_t err = pc::DosDelete(path)) ReportLauncherError(err, "delete HUBMain.IMG file.");
}

void ChainGate(pc::GateCall& c) {
  const uint16_t rs = c.cs;
  ResidentData& d = ResidentAt(rs);
  lib::HubSharedArea& a = lib::SharedAreaAt(d.areaSegment);
  if (d.chainBusy) {
    // The image that the refused caller saved went to the nested image file
    // and is of no use: its memory was never given away.
    if (lib::FieldText(a.imageFilePath) == NestedImagePath(a)) {
      pc::DosDelete(FarPtr(d.areaSegment, offsetof(lib::HubSharedArea, imageFilePath)));
    }
    a.chainResult = kChainRefused;
    return;
  }
  d.chainBusy = 1;
  d.chainReturnAddress = c.returnAddress;
  RunChain(rs);
  d.chainBusy = 0;
}

}  // namespace

HUB_GATE(pc::kGateLauncherChain, ChainGate)

void MakeCommandTail(const char* params, size_t length, uint8_t (&tail)[kTailBufferSize]) {
  const size_t n = std::min<size_t>(length, kMaxTailChars);
  tail[0] = uint8_t(n);
  std::memcpy(tail + 1, params, n);
  tail[1 + n] = '\r';
}

void RunChain(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  const uint16_t area = d.areaSegment;
  TakeChain(rs);
  SteerNestedImage(rs);
  ChainState& s = d.chain;

  SaveShellVectors(area);
  RestoreIVecs(area);
  if (uint16_t err = pc::DosResize(s.shellPsp, kPspParagraphs)) FailShrink(err);

  if (s.listEnd != lib::kChainListStart) {
    s.current = lib::kChainListStart;
    s.stepsDone = 0;
    s.result = 0;
    PublishProgress(rs);
    const bool capturing = s.captureName[0] != 0;
    if (capturing) {
      if (uint16_t err = RedirectIO(rs)) FailRedirection(err);
    }
    RunCommands(rs, capturing);
    if (capturing) {
      const uint16_t err = UnRedirectIO(rs);
      if (err && err != pc::dos::kErrInvalidHandle) FailRedirection(err);
    }
  }

  if (uint16_t err = pc::DosResize(s.shellPsp, s.shellParagraphs)) FailExpand(err);
  if (s.imageInEms) {
    RestoreImageFromEms(rs);
  } else {
    RestoreImageFromFile(rs);
  }
  RestoreImageFields(rs);
  RestoreShellVectors(area);
}

void RecoverAbandonedChain(uint16_t rs) {
  ResidentData& d = ResidentAt(rs);
  if (!d.chainBusy) return;
  RestoreImageFields(rs);
  d.chainBusy = 0;
}

}  // namespace hub::launcher
