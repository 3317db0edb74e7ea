#include "platform/dos/program_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace hub::pc::dos {
namespace {

bool ReadAt(int fd, off_t off, void* buf, size_t len) { return pread(fd, buf, len, off) == ssize_t(len); }

// Looks for the registration note in the section headers of a 64-bit ELF file.
bool FindNote(int fd, ProgramFileInfo* info) {
  Elf64_Ehdr eh;
  if (!ReadAt(fd, 0, &eh, sizeof eh) || eh.e_ident[EI_CLASS] != ELFCLASS64) return false;
  if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shnum > 4096 || eh.e_shstrndx >= eh.e_shnum)
    return false;
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  if (!ReadAt(fd, off_t(eh.e_shoff), sh.data(), sh.size() * sizeof(Elf64_Shdr))) return false;
  const Elf64_Shdr& strs = sh[eh.e_shstrndx];
  if (strs.sh_size > (1u << 20)) return false;
  std::vector<char> names(strs.sh_size + 1, 0);
  if (!ReadAt(fd, off_t(strs.sh_offset), names.data(), strs.sh_size)) return false;
  for (const Elf64_Shdr& s : sh) {
    if (s.sh_name >= strs.sh_size || std::strcmp(&names[s.sh_name], ".note.hubpc") != 0) continue;
    struct {
      Elf64_Nhdr h;
      char owner[8];
      ProgramNoteDesc desc;
    } note{};
    if (s.sh_size < sizeof note || !ReadAt(fd, off_t(s.sh_offset), &note, sizeof note)) return false;
    if (note.h.n_type != kProgramNoteType || std::strncmp(note.owner, "HUBPC", 6) != 0) return false;
    note.desc.dosName[15] = 0;
    info->dosName = note.desc.dosName;
    info->dataSize = note.desc.dataSize;
    return true;
  }
  return false;
}

}  // namespace

ProgramFileInfo InspectProgramFile(const std::string& hostPath) {
  ProgramFileInfo info;
  struct stat st{};
  if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return info;
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return info;
  unsigned char magic[4] = {};
  bool head = ReadAt(fd, 0, magic, 4);
  bool executable = (st.st_mode & 0111) != 0;
  if (head && std::memcmp(magic, ELFMAG, SELFMAG) == 0) {
    if (FindNote(fd, &info)) info.kind = ProgramKind::Ours;
    else if (executable) info.kind = ProgramKind::Outside;
  } else if (head && magic[0] == '#' && magic[1] == '!' && executable) {
    info.kind = ProgramKind::Outside;
  }
  close(fd);
  return info;
}

}  // namespace hub::pc::dos
