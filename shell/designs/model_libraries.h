// The built-in commands that reset a simulation model library to its
// pristine copy: EMU_Clear (MODEL.DAT and MODEL.NDX from PRIMITIV.DAT and
// PRIMITIV.NDX) and GAT_Clear (GATSIM.LIB and GATSIM.NDX from DEGATSIM.LIB
// and DEGATSIM.NDX), in the directory that the design's EMU.BCF names.
#pragma once
#include <cstdint>
#include <string>

namespace hub::shell {

// EMU.BCF's model library directory: the 68-byte field at offset 72 up to its
// first NUL, at most 64 characters; empty (the current directory) when the
// file is missing or shorter than 140 bytes.
void ModelLibraryDir(std::string& directory);
// The same from the bytes of an EMU.BCF.
std::string ModelLibraryDirOf(std::string_view emuBcf);

// 2 after both copies succeeded, else 0 (Cancel included).
uint16_t ClearSimModels();
uint16_t ClearLogicSimModels();

}  // namespace hub::shell
