/*
 * Starts child programs through DOS EXEC from one block of machine memory that holds all the call
 * points at. InitChildPrograms must run first, because Area and RunChild take the block's address
 * from gState. RunChild builds path, tail, FCBs and exec block in place and hands DOS far pointers
 * into that same block, so each run overwrites the last.
 */
#include "packcell/child_programs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"

namespace hub::packcell {
namespace {

constexpr size_t kPathSize = 128;  // 127 characters and a NUL

// DOS reads this block at fixed offsets, so it is packed to keep the far pointers at 2, 6 and 10.
struct ExecParamBlock {
  uint16_t environment;  // 0: the child inherits PACKCELL's environment
  pc::FarPtr tail;
  pc::FarPtr fcb1;
  pc::FarPtr fcb2;
} __attribute__((packed));
static_assert(sizeof(ExecParamBlock) == 14);

struct ChildArea {
  char path[kPathSize];
  uint8_t tail[kTailSize];
  uint8_t fcb[2][16];  // drive 0, eleven blanks
  ExecParamBlock exec;
} __attribute__((packed));
// 128 bytes of path, 128 of tail, 32 of FCBs and 14 of exec block make 302 of the 304 reserved.
static_assert(sizeof(ChildArea) <= kChildAreaSize);

struct State {
  int initCount = 0;
  pc::FarPtr area;
};
State gState;

ChildArea& Area() { return *reinterpret_cast<ChildArea*>(pc::RealAt(gState.area, sizeof(ChildArea))); }

}  // namespace

void MakeCommandTail(std::string_view text, uint8_t (&tail)[kTailSize]) {
  const size_t n = std::min(text.size(), kMaxTailChars);
  tail[0] = uint8_t(n);
  std::memcpy(tail + 1, text.data(), n);
  tail[1 + n] = '\r';
}

void InitChildPrograms(pc::FarPtr area) {
  if (gState.initCount++ > 0) return;
  lib::InitDOSServices();
  gState.area = area;
  std::memset(pc::RealAt(gState.area, sizeof(ChildArea)), 0, sizeof(ChildArea));
}

std::string ProgramDirectory() {
  std::array<char, kPathSize - 1> value{};
  lib::ReadEnvironmentVariable("DRELMEXE", value);
  return std::string(value.data(), strnlen(value.data(), value.size()));
}

ChildRun RunChild(std::string_view name, std::string_view tail) {
  ChildArea& a = Area();
  const std::string path = (ProgramDirectory() + std::string(name)).substr(0, kPathSize - 1);
  // At most 127 characters go over 128 zeros, so a NUL always ends the path.
  std::memset(a.path, 0, sizeof a.path);
  std::memcpy(a.path, path.data(), path.size());

  MakeCommandTail(tail, a.tail);
  for (auto& fcb : a.fcb) {
    fcb[0] = 0;
    std::memset(fcb + 1, ' ', 11);
    std::memset(fcb + 12, 0, 4);
  }
  const uint16_t seg = gState.area.seg;
  const uint16_t off = gState.area.off;
  a.exec.environment = 0;
  a.exec.tail = pc::FarPtr(seg, uint16_t(off + offsetof(ChildArea, tail)));
  a.exec.fcb1 = pc::FarPtr(seg, uint16_t(off + offsetof(ChildArea, fcb)));
  a.exec.fcb2 = pc::FarPtr(seg, uint16_t(off + offsetof(ChildArea, fcb) + 16));

  ChildRun run;
  run.error = pc::DosExec(pc::FarPtr(seg, uint16_t(off + offsetof(ChildArea, path))),
                          pc::FarPtr(seg, uint16_t(off + offsetof(ChildArea, exec))));
  // After a failed EXEC exitWord stays 0, which looks like success: callers must test error first.
  if (run.error == 0) run.exitWord = pc::DosReturnWord();
  return run;
}

}  // namespace hub::packcell
