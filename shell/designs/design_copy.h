// What the design commands share for copying a design: the copy of every
// file of one design directory into another (a file named after the source
// design takes the destination's name), the rewrite of references to the old
// design name in a copied or restored design's configuration files, and the
// "Working" progress strip at the top of the screen.
#pragma once
#include <cstdint>
#include <string_view>

namespace hub::shell {

// Copy modes of CopyDesignFiles.
enum CopyMode : uint8_t { kCopyAllButConfiguration = 2, kCopyAll = 3 };

// ".CFG", ".BCF" or ".DAT" (the extension with its dot, any case).
bool IsConfigurationFile(std::string_view extension);

// Copies the ordinary files of DRELMPROJ + source into DRELMPROJ +
// destination (HUB.CFG never; in mode 2 no configuration file), then rewrites
// the copies' references to the source name. TRUE when every copy succeeded;
// after the first failure later files are skipped. The project directory is
// the current directory afterwards.
bool CopyDesignFiles(uint8_t mode, std::string_view source, std::string_view destination);

// In the current directory: every ".\" + oldName in the *.CFG files,
// FILES.LST and the *.INX files becomes ".\" + newName; each file's old
// contents stay in its .BAK. The names of each pattern are collected before
// any file is renamed or created.
void CheckRestoredDesign(std::string_view oldName, std::string_view newName);

// "Working" and its dots (one per file), and the strip cleared at the end.
void ShowWorking();
void ShowWorkingDot();
void ClearWorking();

}  // namespace hub::shell
