#include "platform/dos/dos_kernel.h"

#include <sys/stat.h>

#include <array>
#include <cstring>

#include "platform/dos/dos_memory.h"
#include "platform/dos/dos_process.h"
#include "platform/ems/ems.h"
#include "platform/input/safe_point.h"
#include "platform/machine/fault.h"
#include "platform/machine/memory.h"
#include "platform/video/machine_video.h"

namespace hub::pc::dos {
namespace {

constexpr uint32_t kDosMagic = 0x35534F44;  // "DOS5"

}  // namespace

// INT 21h functions, called through the dispatch table (int21_table.cpp):
// get and set vector, version, PSP, DTA, extended error and other small services.
void Fn25SetVector(Regs& r) { SetVector(r.al(), FarPtr(r.ds, r.dx)); }
void Fn35GetVector(Regs& r) {
  FarPtr v = GetVector(r.al());
  r.es = v.seg;
  r.bx = v.off;
}
void Fn30Version(Regs& r) {
  r.ax = 0x0005;  // 5.00
  r.bx = 0xFF00;  // OEM: MS-DOS
  r.cx = 0;
}
void Fn1ASetDta(Regs& r) { State().dta = FarPtr(r.ds, r.dx); }
void Fn2FGetDta(Regs& r) {
  r.es = State().dta.seg;
  r.bx = State().dta.off;
}
void Fn50SetPsp(Regs& r) { State().currentPsp = r.bx; }
void Fn51GetPsp(Regs& r) { r.bx = State().currentPsp; }
void Fn33Break(Regs& r) {
  DosState& s = State();
  switch (r.al()) {
    case 0x00: r.set_dl(s.breakCheck); break;
    case 0x01: s.breakCheck = r.dl() ? 1 : 0; break;
    case 0x05: r.set_dl(3); break;  // boot drive C:
    case 0x06: r.bx = 0x0005; r.dx = 0; break;
    default: r.set_al(0xFF); break;
  }
}
void Fn59ExtError(Regs& r) {
  const ExtendedError& e = State().ext;
  r.ax = e.code;
  r.set_bh(e.errorClass);
  r.set_bl(e.action);
  r.set_ch(e.locus);
}
void Fn19GetDrive(Regs& r) { r.set_al(State().currentDrive); }
void Fn0ESelectDrive(Regs& r) {
  DosState& s = State();
  if (r.dl() < 26 && s.drives[r.dl()].present) s.currentDrive = r.dl();
  r.set_al(26);  // LASTDRIVE=Z
}
void Fn54GetVerify(Regs& r) { r.set_al(State().verify); }
void Fn2ESetVerify(Regs& r) { State().verify = r.al() ? 1 : 0; }

namespace {

struct ErrorClassRow {
  uint16_t code;
  uint8_t cls, action, locus;
};
// Class, suggested action and locus as DOS reports them through 59h.
constexpr ErrorClassRow kErrorClasses[] = {
    {0x01, 0x07, 0x04, 0x01}, {0x02, 0x08, 0x03, 0x02}, {0x03, 0x08, 0x03, 0x02}, {0x04, 0x01, 0x04, 0x01},
    {0x05, 0x03, 0x03, 0x02}, {0x06, 0x07, 0x04, 0x01}, {0x07, 0x07, 0x05, 0x05}, {0x08, 0x01, 0x04, 0x05},
    {0x09, 0x07, 0x04, 0x05}, {0x0A, 0x07, 0x04, 0x05}, {0x0B, 0x09, 0x03, 0x01}, {0x0C, 0x07, 0x04, 0x01},
    {0x0D, 0x09, 0x04, 0x01}, {0x0F, 0x08, 0x03, 0x02}, {0x10, 0x03, 0x03, 0x02}, {0x11, 0x0D, 0x03, 0x02},
    {0x12, 0x08, 0x03, 0x02}, {0x13, 0x0B, 0x07, 0x02}, {0x14, 0x0B, 0x04, 0x02}, {0x15, 0x02, 0x07, 0x02},
    {0x16, 0x0B, 0x04, 0x02}, {0x17, 0x0B, 0x04, 0x02}, {0x18, 0x0B, 0x04, 0x02}, {0x19, 0x0B, 0x04, 0x02},
    {0x1A, 0x0B, 0x04, 0x02}, {0x1B, 0x0B, 0x04, 0x02}, {0x1C, 0x02, 0x07, 0x04}, {0x1D, 0x0B, 0x04, 0x02},
    {0x1E, 0x0B, 0x04, 0x02}, {0x1F, 0x0D, 0x04, 0x01}, {0x50, 0x0C, 0x03, 0x02},
};

}  // namespace

void SetExtendedError(uint16_t code, uint8_t errorClass, uint8_t action, uint8_t locus) {
  State().ext = ExtendedError{code, errorClass, action, locus};
}

void SetExtendedErrorFor(uint16_t code) {
  for (const ErrorClassRow& row : kErrorClasses) {
    if (row.code == code) {
      SetExtendedError(code, row.cls, row.action, row.locus);
      return;
    }
  }
  SetExtendedError(code, 0x0D, 0x04, 0x01);
}

void Fail(Regs& r, uint16_t code) {
  SetExtendedErrorFor(code);
  r.ax = code;
  r.set_carry(true);
}

void Succeed(Regs& r) { r.set_carry(false); }

void Boot() {
  // The machine was just created, so its memory is zero: clearing the real
  // space would only make the host allocate every page of it at once.
  std::memset(static_cast<void*>(&State()), 0, sizeof(DosState));
  DosState& s = State();
  s.magic = kDosMagic;
  s.currentDrive = 2;
  s.breakCheck = 0;
  const MachineConfig& cfg = Machine::Header().config;

  InstallRomGates();
  for (int n = 0; n < 256; ++n) SetVector(uint8_t(n), RomGate(kGateIret));
  const std::pair<uint8_t, uint16_t> vectors[] = {
      {0x00, kGateInt00}, {0x05, kGateInt05}, {0x08, kGateInt08}, {0x10, kGateInt10}, {0x11, kGateInt11},
      {0x12, kGateInt12}, {0x16, kGateInt16}, {0x1A, kGateInt1A}, {0x1B, kGateInt1B}, {0x20, kGateInt20},
      {0x21, kGateInt21}, {0x22, kGateInt22}, {0x23, kGateInt23}, {0x24, kGateInt24}, {0x33, kGateInt33},
      {0x67, kGateInt67},
  };
  for (auto [n, gate] : vectors) SetVector(n, RomGate(gate));
  if (!cfg.mouse) SetVector(0x33, FarPtr());
  if (cfg.emsKB == 0) SetVector(0x67, FarPtr());

  // BIOS data area: equipment (two diskette drives, 80x25 colour or mono), 640 KB.
  const bool mono = cfg.adapter == Adapter::Hercules;
  Poke16(FarPtr(0x40, 0x10), uint16_t(0x0041 | (mono ? 0x30 : 0x20)));
  Poke16(FarPtr(0x40, 0x13), 640);
  video::PowerOnMachineAdapter();
  input::InitClockAndInput();

  for (SftEntry& e : s.sft) e.hostFd = -1;
  ems::InitEms();
  InitMemory();
  CreateRootProgram();
}

bool MountDrive(char letter, const std::string& hostDir, bool readOnly, std::string* error) {
  int d = (letter | 0x20) - 'a';
  if (d < 0 || d >= 26) {
    *error = std::string("bad drive letter ") + letter;
    return false;
  }
  struct stat st{};
  if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "no such folder: " + hostDir;
    return false;
  }
  std::string host = hostDir;
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  if (host.size() >= size_t(kMaxHostPath)) {
    *error = "folder path too long: " + hostDir;
    return false;
  }
  DriveEntry& e = State().drives[d];
  std::memset(&e, 0, sizeof e);
  e.present = 1;
  e.readOnly = readOnly ? 1 : 0;
  e.mediaDescriptor = 0xF8;
  e.diskIn = 1;
  std::strcpy(e.host, host.c_str());
  std::strcpy(e.cwd, "\\");
  return true;
}

}  // namespace hub::pc::dos
