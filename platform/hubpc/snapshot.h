// Snapshots of the screen: PNG pictures and raw pixel values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hub::pc::runner {

// Writes an RGB picture (red, green, blue bytes per pixel, rows top to bottom) as PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string* error);

// Raw pixel values (one byte per pixel, 0-15: the adapter's colour index) as a
// binary PGM file with maximum value 15, so any image viewer shows it.
bool WriteRaw(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels, std::string* error);
bool ReadRaw(const std::string& path, int* width, int* height, std::vector<uint8_t>* pixels, std::string* error);

// The snapshot key numbers its pictures snapshot-0001.png, snapshot-0002.png
// and so on in its folder ("" is the current folder; a missing one is made).
// Reserves the next free name, one past the highest number in the folder, by
// creating the file empty, so that no file is ever overwritten; its path.
bool ReserveNumberedSnapshot(const std::string& dir, std::string* path, std::string* error);

}  // namespace hub::pc::runner
