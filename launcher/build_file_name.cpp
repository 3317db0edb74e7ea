#include "launcher/build_file_name.h"

#include <cstring>

#include "launcher/messages.h"
#include "launcher/resident_data.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"

namespace hub::launcher {

JoinStatus JoinFileName(const std::string& name, const std::string& directory, std::string* path) {
  if (name.empty()) return JoinStatus::EmptyName;
  const bool asGiven = name[0] == '\\' || name[0] == '.' || (name.size() > 1 && name[1] == ':');
  std::string joined = asGiven ? name : directory + name;
  if (joined.size() > kPathBufferSize - 1u) return JoinStatus::TooLong;
  *path = joined;
  return JoinStatus::Ok;
}

std::string BuildFileName(uint16_t residentSegment, const std::string& name, const std::string& directory) {
  std::string path;
  switch (JoinFileName(name, directory, &path)) {
    case JoinStatus::EmptyName:
      FailWith("FileName specified was null. Please Correct.", 255);
    case JoinStatus::TooLong:
      FailEnvironment();
    case JoinStatus::Ok:
      break;
  }
  ResidentData& d = ResidentAt(residentSegment);
  lib::SetFieldText(d.pathBuffer, path);
  return path;
}

void BuildFileName(uint16_t residentSegment, pc::FarPtr name, pc::FarPtr directory) {
  // Either text longer than the buffer cannot give a result that fits; reading
  // one byte more than the buffer is enough to tell.
  BuildFileName(residentSegment, pc::PeekString(name, kPathBufferSize), pc::PeekString(directory, kPathBufferSize));
}

namespace {

// Far entry: DS:SI the name, ES:DI the directory prefix; every register is kept.
void BuildFileNameGate(pc::GateCall& c) {
  BuildFileName(c.cs, pc::FarPtr(c.regs.ds, c.regs.si), pc::FarPtr(c.regs.es, c.regs.di));
}

}  // namespace

HUB_GATE(pc::kGateLauncherBuildFileName, BuildFileNameGate)

}  // namespace hub::launcher
