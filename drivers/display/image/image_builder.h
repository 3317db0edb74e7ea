// Builds the display driver images: the MZ files the image tool writes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "drivers/display/image/image_layout.h"

namespace hub::display {

struct ImageRecipe {
  std::string fileName;   // e.g. WDHIRES.DRV
  Layer layer;
  std::string name;       // the driver's name text
  std::string banner;     // printed at a stand-alone load (CR, LF and "$" are added)
  uint16_t maxX, maxY;
  uint16_t colourCount;
  uint8_t standardMap[16];
  std::vector<uint16_t> rowTable;
  GenericDriverParameters parameters;  // the generic template only
};

// The images built from a description of their own: WDHIRES, VIDSETUP.DRV (the
// generic template), EGAHIRES and HERCMONO.
std::vector<ImageRecipe> BuiltImageRecipes();

// The MZ file of one image.
std::vector<uint8_t> BuildImage(const ImageRecipe& recipe);

struct NamedImage {
  std::string fileName;
  std::vector<uint8_t> bytes;
};
// All five display driver files; VESA800 is the template patched for VESA
// mode 6Ah as the driver set-up program patches it.
std::vector<NamedImage> BuildDisplayImages();

// Where the parts of a built image lie (offsets in the load image).
struct ImageOffsets {
  uint16_t banner;
  uint16_t stubs;
  uint16_t slotTable;
  uint16_t entry;
  uint16_t parameters;  // the generic template's GenericDriverParameters, else 0
  uint16_t firstGate;
};
ImageOffsets OffsetsOf(const ImageRecipe& recipe);

// The stub that removes argBytes (0, 2, ..., 18), as an offset from the first stub.
constexpr uint16_t StubOffset(unsigned argBytes) { return argBytes == 0 ? 0 : uint16_t(1 + 3 * (argBytes / 2 - 1)); }

}  // namespace hub::display
