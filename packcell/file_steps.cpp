#include "packcell/file_steps.h"

#include "lib/dos_services.h"

namespace hub::packcell {
namespace {

constexpr uint8_t kReadOnly = 0;
constexpr uint8_t kReadWrite = 2;
constexpr uint8_t kFileNotFound = 2;

// Reads `from` to its end and writes each piece to the open record `to`;
// the first failure of an allocation, read or write.
uint8_t CopyInto(lib::FileRecord& source, lib::FileRecord& target) {
  uint8_t status = 0;
  const lib::FarPtr block = lib::AllocateDOSMemory(kCopyBlockSize, status);
  if (status) return status;
  for (;;) {
    const uint16_t got = lib::ReadFile(source, block, uint16_t(kCopyBlockSize));
    if (source.result) {
      status = source.result;
      break;
    }
    if (got == 0) break;
    lib::WriteFile(target, block, got);
    if (target.result) {
      status = target.result;
      break;
    }
    if (got < kCopyBlockSize) break;
  }
  uint8_t freed = 0;
  lib::FreeDOSMemory(block, freed);
  return status ? status : freed;
}

// Copies and closes both records; the first failure, a failed close of the
// target included (it is what commits the written data).
uint8_t CopyAndClose(lib::FileRecord& source, lib::FileRecord& target) {
  uint8_t status = CopyInto(source, target);
  lib::CloseFile(target);
  if (!status) status = target.result;
  lib::CloseFile(source);
  return status;
}

}  // namespace

bool FileExists(std::string_view name) {
  lib::FileRecord f;
  lib::OpenFile(f, name, kReadOnly);
  if (f.result) return false;
  lib::CloseFile(f);
  return true;
}

uint8_t CopyFile(std::string_view from, std::string_view to) {
  lib::FileRecord source, target;
  lib::OpenFile(source, from, kReadOnly);
  if (source.result) return source.result;
  lib::CreateFile(target, to);
  if (target.result) {
    lib::CloseFile(source);
    return target.result;
  }
  const uint8_t status = CopyAndClose(source, target);
  // A part-written copy is of no use to anyone: it goes.
  if (status) {
    lib::FileRecord removed;
    lib::DeleteFile(to, removed);
  }
  return status;
}

uint8_t AppendFile(std::string_view from, std::string_view to) {
  lib::FileRecord source, target;
  lib::OpenFile(source, from, kReadOnly);
  if (source.result) return source.result;
  lib::OpenFile(target, to, kReadWrite);
  // Only a missing target is created: any other failure must not empty it.
  if (target.result == kFileNotFound) lib::CreateFile(target, to);
  if (target.result) {
    lib::CloseFile(source);
    return target.result;
  }
  uint32_t end = 0;
  lib::SeekFile(target, uint32_t(0), 2, end);
  if (target.result) {
    const uint8_t status = target.result;
    lib::CloseFile(target);
    lib::CloseFile(source);
    return status;
  }
  return CopyAndClose(source, target);
}

}  // namespace hub::packcell
