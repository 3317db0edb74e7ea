#include "launcher/hub_cfg_reader.h"

#include <cstring>
#include <string>

#include "launcher/build_file_name.h"
#include "launcher/messages.h"
#include "launcher/resident_data.h"
#include "platform/runtime/dos_calls.h"

namespace hub::launcher {

namespace {

size_t SkipBlanks(const char* text, size_t size, size_t pos) {
  while (pos < size && text[pos] == ' ') ++pos;
  return pos;
}

}  // namespace

std::optional<size_t> FindCfgKey(char* text, size_t size, const char* key) {
  const size_t keyLen = std::strlen(key);
  size_t pos = 0;
  while (true) {
    pos = SkipBlanks(text, size, pos);
    if (pos >= size) return std::nullopt;
    if (size - pos >= keyLen && std::memcmp(text + pos, key, keyLen) == 0) {
      size_t p = pos + keyLen;
      bool matched = false;
      if (p < size && text[p] == ' ') {
        p = SkipBlanks(text, size, p);
        if (p >= size || text[p] != '=') return std::nullopt;
        ++p;
        matched = true;
      } else if (p < size && text[p] == '=') {
        ++p;
        matched = true;
      }
      if (matched) {
        p = SkipBlanks(text, size, p);
        if (p >= size || text[p] != '\'') return std::nullopt;
        const size_t start = ++p;
        const void* quote = std::memchr(text + start, '\'', size - start);
        if (!quote) return std::nullopt;
        *static_cast<char*>(const_cast<void*>(quote)) = 0;
        return start;
      }
    }
    const void* lf = std::memchr(text + pos, '\n', size - pos);
    if (!lf) return std::nullopt;
    pos = size_t(static_cast<const char*>(lf) - text) + 1;
  }
}

HubCfgValues ReadHubCfg(uint16_t rs, const char* projDir) {
  ResidentData& d = ResidentAt(rs);
  StartupData& st = StartupAt(rs);
  const std::string path = BuildFileName(rs, d.textHubCfg, projDir);
  const pc::FarPtr name = HUB_RESIDENT_FIELD(rs, pathBuffer);
  uint16_t handle = 0;
  if (pc::DosOpen(name, 0, &handle)) FailWith("ERROR: Trying to open file: " + path + " for reading.", 255);
  d.cfgHandle = handle;
  const pc::FarPtr buffer(uint16_t(rs + kResidentSize / 16), 0);
  uint16_t count = 0;
  if (pc::DosRead(handle, buffer, kCfgBufferSize, &count)) FailWith("ERROR: Trying to Read file: " + path + ".", 255);
  if (count >= kCfgBufferSize) FailWith("ERROR: File: " + path + " is too large(Max is 2048 bytes).", 255);
  st.cfgText[count] = 0;
  if (pc::DosClose(handle)) FailWith("ERROR: Trying to Close file: " + path + ".", 255);
  HubCfgValues v;
  v.dd = FindCfgKey(st.cfgText, count, "DD");
  v.pdrv = FindCfgKey(st.cfgText, count, "PDRV");
  v.pimg = FindCfgKey(st.cfgText, count, "PIMG");
  return v;
}

}  // namespace hub::launcher
