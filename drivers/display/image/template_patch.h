// The patch that makes a driver for another adapter mode from the generic
// template: its parameter block, name field and row table. The driver set-up
// program and the image tool (for VESA800) both patch through this module.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hub::display {

struct TemplatePatch {
  uint16_t columns = 640;
  uint16_t rows = 480;
  uint16_t modeAX = 0x0012;
  uint16_t modeBX = 0;
  std::string name;        // at most 60 characters
  bool remap = false;      // write the palette with flag FFh
  uint8_t palette[17] = {};
};

constexpr size_t kTemplateNameChars = 60;
constexpr uint16_t kTemplateMaxRows = 600;

// Patches a template file (the whole file, its MZ header included) in place.
// False with a message, and the file unchanged, when it is no template or the
// values do not fit it.
bool PatchTemplate(std::span<uint8_t> file, const TemplatePatch& patch, std::string* error);

// The patch that gives VESA800: mode 6Ah, 800 x 600, 100 bytes per row.
TemplatePatch Vesa800Patch();

struct ByteRange {
  size_t begin, end;  // file offsets, end exclusive
};
// The file ranges a patch may change: parameter block, name field, row table.
bool TemplateFields(std::span<const uint8_t> file, std::vector<ByteRange>* fields, std::string* error);

// True when two templates agree byte for byte outside the fields of the
// first; otherwise false with the first difference described.
bool SameOutsideTemplateFields(std::span<const uint8_t> a, std::span<const uint8_t> b, std::string* difference);

}  // namespace hub::display
