/*
 * Turns a generic template image into a driver for one graphics mode by overwriting its parameter
 * block, name field and row table in place. The places are found through the template's own header
 * words, so no file offset is fixed here. The same places serve the comparison that tells whether
 * two files differ only in patched fields.
 */
#include "drivers/display/image/template_patch.h"

#include <cstdio>

#include "drivers/display/image/image_layout.h"
#include "drivers/display/image/mz_image.h"

namespace hub::display {
namespace {

// Where the patched parts of a template lie, as file offsets.
struct TemplatePlaces {
  size_t loadStart;
  size_t parameters;
  size_t name;
  size_t rowTable;
};

// Adds the load image's start to each place, since the header words count from there. False means
// that one of the three fields would reach beyond the file.
bool Locate(std::span<const uint8_t> file, TemplatePlaces* p, std::string* error) {
  if (file.size() < 0x1C || file[0] != 'M' || file[1] != 'Z') {
    *error = "the template is no MZ file";
    return false;
  }
  p->loadStart = size_t(Get16(file, 8)) * 16;
  if (p->loadStart + kTemplateBannerOffset > file.size()) {
    *error = "the template file ends inside its header";
    return false;
  }
  std::span<const uint8_t> load = file.subspan(p->loadStart);
  p->parameters = p->loadStart + Get16(load, kHeaderIfOff);
  p->name = p->loadStart + size_t(Get16(load, kHeaderDnSeg)) * 16 + Get16(load, kHeaderDnOff);
  p->rowTable = p->loadStart + size_t(Get16(load, kHeaderMxSeg)) * 16;
  if (p->parameters + sizeof(GenericDriverParameters) > file.size() || p->name + kTemplateNameField > file.size() ||
      p->rowTable + 2 * kTemplateRowEntries > file.size()) {
    *error = "the template's parameter block, name field or row table lies outside the file";
    return false;
  }
  return true;
}

}  // namespace

// All checks come before the first write, so a refused patch leaves the file as it was.
bool PatchTemplate(std::span<uint8_t> file, const TemplatePatch& patch, std::string* error) {
  TemplatePlaces at;
  if (!Locate(file, &at, error)) return false;
  if (patch.rows > kTemplateMaxRows) {
    *error = "a template driver serves at most 600 rows";
    return false;
  }
  // The pointer's sprite and saved-area stores follow the screen in the same
  // 64 KB segment: 200 bytes, then 32.
  if (uint32_t(patch.rows) * (patch.columns / 8) + 232 > 65536) {
    *error = "the screen and the pointer's stores of a template driver fit one 64 KB segment";
    return false;
  }
  if (patch.name.size() > kTemplateNameChars) {
    *error = "a driver name has at most 60 characters";
    return false;
  }
  const uint16_t bytesPer = uint16_t(patch.columns / 8);
  // For 800 x 600 the sprite store starts at 60200 and the saved-area store at 60232.
  const uint16_t saveCO = uint16_t(patch.rows * bytesPer + 200);
  const uint16_t saveRO = uint16_t(saveCO + 32);
  const uint16_t words[] = {saveCO, saveRO, patch.columns, patch.rows, bytesPer, patch.modeAX, patch.modeBX};
  for (size_t i = 0; i < std::size(words); ++i) Put16(file, at.parameters + 2 * i, words[i]);
  // Without a remap the template's own palette flag and values stay in force.
  if (patch.remap) {
    file[at.parameters + offsetof(GenericDriverParameters, paletteFlag)] = 0xFF;
    for (size_t i = 0; i < 17; ++i) file[at.parameters + offsetof(GenericDriverParameters, palette) + i] = patch.palette[i];
  }
  for (size_t i = 0; i < patch.name.size(); ++i) file[at.name + i] = uint8_t(patch.name[i]);
  // A name of 60 characters puts the NUL in the last of the field's 61 bytes.
  file[at.name + patch.name.size()] = 0;
  // Entry i is the row's byte offset in a plane, 59900 for row 599 at 100 bytes per row. Entries
  // past the last row keep their old values.
  for (uint16_t i = 0; i < patch.rows; ++i) Put16(file, at.rowTable + 2 * i, uint16_t(i * bytesPer));
  return true;
}

TemplatePatch Vesa800Patch() {
  TemplatePatch p;
  p.columns = 800;
  p.rows = 600;
  p.modeAX = 0x006A;
  p.modeBX = 0;
  p.name = "VESA      Super VGA 800x600 16 color";
  return p;
}

bool TemplateFields(std::span<const uint8_t> file, std::vector<ByteRange>* fields, std::string* error) {
  TemplatePlaces at;
  if (!Locate(file, &at, error)) return false;
  *fields = {{at.parameters, at.parameters + sizeof(GenericDriverParameters)},
             {at.name, at.name + kTemplateNameField},
             {at.rowTable, at.rowTable + 2 * kTemplateRowEntries}};
  return true;
}

// The fields are located in the first file only, and the scan stops at the first difference
// outside them.
bool SameOutsideTemplateFields(std::span<const uint8_t> a, std::span<const uint8_t> b, std::string* difference) {
  std::vector<ByteRange> fields;
  if (!TemplateFields(a, &fields, difference)) return false;
  if (a.size() != b.size()) {
    *difference = "the files differ in size (" + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes)";
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    bool inField = false;
    for (const ByteRange& f : fields) inField = inField || (i >= f.begin && i < f.end);
    if (!inField && a[i] != b[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "byte %zu (%02Xh and %02Xh) lies outside the patched fields", i, a[i], b[i]);
      *difference = text;
      return false;
    }
  }
  return true;
}

}  // namespace hub::display
