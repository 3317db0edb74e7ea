#include "drivers/display/image/image_builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drivers/display/image/mz_image.h"
#include "drivers/display/image/slot_table.h"
#include "drivers/display/image/template_patch.h"
#include "platform/machine/gate_numbers.h"

namespace hub::display {
namespace {

[[noreturn]] void Fail(const ImageRecipe& recipe, const char* what) {
  std::fprintf(stderr, "driver image %s: %s\n", recipe.fileName.c_str(), what);
  std::exit(1);
}

bool IsTemplate(const ImageRecipe& recipe) { return recipe.layer == Layer::Generic; }

void PutGate(std::span<uint8_t> b, size_t at, uint16_t number) {
  b[at] = 0xFE;
  b[at + 1] = 0x38;
  Put16(b, at + 2, number);
}

constexpr uint8_t kIdentityMap[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr uint8_t kMonoMap[16] = {0, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};

ImageRecipe Recipe(const char* file, Layer layer, const char* name, const char* banner, uint16_t maxX, uint16_t maxY,
               uint16_t colours, const uint8_t (&map)[16]) {
  ImageRecipe s{};
  s.fileName = file;
  s.layer = layer;
  s.name = name;
  s.banner = banner;
  s.maxX = maxX;
  s.maxY = maxY;
  s.colourCount = colours;
  std::memcpy(s.standardMap, map, 16);
  return s;
}

std::vector<uint16_t> LinearRows(unsigned count, unsigned bytesPerRow) {
  std::vector<uint16_t> rows(count);
  for (unsigned i = 0; i < count; ++i) rows[i] = uint16_t(i * bytesPerRow);
  return rows;
}

DriverState InitialState(const ImageRecipe& recipe) {
  DriverState s{};
  s.pointerSize = 10;
  s.layer = recipe.layer;
  std::memcpy(s.standardMap, recipe.standardMap, 16);
  std::memcpy(s.currentMap, recipe.standardMap, 16);
  std::memcpy(s.planeTable, kPlaneTable, 16);
  s.colour = 15;
  s.pattern = kPlaneTable[15];
  s.combine = kCombineOr;
  s.scale = 1;
  s.tableScale = kNoTableScale;
  s.saved.colour = 15;
  s.saved.scale = 1;
  s.maxX = recipe.maxX;
  s.maxY = recipe.maxY;
  s.deviceSize = uint16_t(std::max(recipe.maxX, recipe.maxY) + 1);
  s.colourCount = recipe.colourCount;
  s.bank = kNoBank;
  return s;
}

}  // namespace

std::vector<ImageRecipe> BuiltImageRecipes() {
  std::vector<ImageRecipe> recipes;

  ImageRecipe wd = Recipe("WDHIRES.DRV", Layer::Wd90c00, "Western Digital WD90C00 1024x768 16 color",
                      "HUB display driver WDHIRES   V4.02", 1023, 767, 16, kIdentityMap);
  wd.rowTable = LinearRows(768, 128);  // rows 512-767 restart at 0 in the second bank
  recipes.push_back(wd);

  ImageRecipe vga = Recipe("VIDSETUP.DRV", Layer::Generic, "IBM VGA or Compatible 640x480 16 color",
                       "HUB generic VGA display driver   V4.02", 639, 479, 16, kIdentityMap);
  vga.rowTable = LinearRows(kTemplateRowEntries, 80);
  GenericDriverParameters& p = vga.parameters;
  p.columns = 640;
  p.rows = 480;
  p.bytesPer = 80;
  p.saveCO = uint16_t(p.rows * p.bytesPer + 200);
  p.saveRO = uint16_t(p.rows * p.bytesPer + 232);
  p.modeAX = 0x0012;
  p.modeBX = 0;
  p.paletteFlag = 0xFF;
  for (uint8_t i = 0; i < 16; ++i) p.palette[i] = i;
  p.palette[16] = 0;
  recipes.push_back(vga);

  ImageRecipe ega = Recipe("EGAHIRES.DRV", Layer::Ega, "Enhanced Graphics Adapter 640x350 16 color",
                       "HUB display driver EGAHIRES   V4.02", 639, 349, 16, kIdentityMap);
  ega.rowTable = LinearRows(350, 80);
  recipes.push_back(ega);

  ImageRecipe herc = Recipe("HERCMONO.DRV", Layer::Hercules, "Hercules Graphics Card 720x348 monochrome",
                        "HUB display driver HERCMONO   V4.02", 719, 347, 2, kMonoMap);
  for (unsigned y = 0; y < 348; ++y) herc.rowTable.push_back(uint16_t(0x2000 * (y & 3) + 90 * (y / 4)));
  recipes.push_back(herc);
  return recipes;
}

ImageOffsets OffsetsOf(const ImageRecipe& recipe) {
  ImageOffsets o{};
  o.banner = IsTemplate(recipe) ? kTemplateBannerOffset : kDriverBannerOffset;
  o.stubs = uint16_t(o.banner + recipe.banner.size() + 3);
  o.slotTable = uint16_t(o.stubs + kStubBytes);
  o.entry = uint16_t(o.slotTable + 2 * kDisplaySlotCount);
  o.parameters = IsTemplate(recipe) ? uint16_t(o.entry + kEntryBlockBytes) : 0;
  o.firstGate = uint16_t(o.entry + kEntryBlockBytes + (IsTemplate(recipe) ? sizeof(GenericDriverParameters) : 0));
  return o;
}

std::vector<uint8_t> BuildImage(const ImageRecipe& recipe) {
  const bool generic = IsTemplate(recipe);
  if (generic ? recipe.rowTable.size() != kTemplateRowEntries : recipe.rowTable.size() != size_t(recipe.maxY) + 1)
    Fail(recipe, "the row table does not match the screen");
  if (recipe.name.size() + 1 > (generic ? kTemplateNameField : kEntrySegmentBytes - kNameTextOffset - sizeof kVersionText))
    Fail(recipe, "the name text is too long");

  const uint32_t rowBytes = uint32_t(2 * recipe.rowTable.size());
  std::vector<uint8_t> image(size_t(kDataSegmentParagraph) * 16 + kRowTableOffset + rowBytes, 0);
  std::span<uint8_t> img(image);
  std::vector<Relocation> relocations;
  const ImageOffsets o = OffsetsOf(recipe);

  // Header words.
  img[kHeaderJump] = 0xE9;
  Put16(img, kHeaderJump + 1, uint16_t(o.entry - 3));
  if (generic) {
    Put16(img, kHeaderIfOff, o.parameters);
    Put16(img, kHeaderMxSeg, kRowTableParagraph);
    Put16(img, kHeaderDnOff, kNameTextOffset);
    Put16(img, kHeaderDnSeg, kEntrySegmentParagraph);
    relocations.push_back({kHeaderMxSeg, 0});
    relocations.push_back({kHeaderDnSeg, 0});
  } else {
    Put16(img, kHeaderNameOffset, kNameTextOffset);
    Put16(img, kHeaderNameSegment, kEntrySegmentParagraph);
    relocations.push_back({kHeaderNameSegment, 0});
  }
  const std::string banner = recipe.banner + "\r\n$";
  std::memcpy(&img[o.banner], banner.data(), banner.size());

  // Stubs: RETF, then RETF n for n = 2, 4, ..., 18.
  img[o.stubs] = 0xCB;
  for (unsigned n = 2; n <= 18; n += 2) {
    const size_t at = o.stubs + StubOffset(n);
    img[at] = 0xCA;
    Put16(img, at + 1, uint16_t(n));
  }

  // Entry block, the template's parameters, then one gate per implemented slot.
  PutGate(img, o.entry, pc::kGateDriverEntry);
  Put16(img, o.entry + kEntryDataSegmentWord, kDataSegmentParagraph);
  Put16(img, o.entry + kEntryEntrySegmentWord, kEntrySegmentParagraph);
  relocations.push_back({uint16_t(o.entry + kEntryDataSegmentWord), 0});
  relocations.push_back({uint16_t(o.entry + kEntryEntrySegmentWord), 0});
  if (generic) std::memcpy(&img[o.parameters], &recipe.parameters, sizeof recipe.parameters);
  size_t code = o.firstGate;
  for (unsigned k = 0; k < kDisplaySlotCount; ++k) {
    const SlotInfo& slot = DisplaySlot(k);
    uint16_t target;
    if (slot.gate) {
      target = uint16_t(code);
      PutGate(img, code, slot.gate);
      code += 4;
    } else {
      target = uint16_t(o.stubs + StubOffset(slot.argBytes));
    }
    Put16(img, o.slotTable + 2 * k, target);
  }
  if (code > kCodeBytes) Fail(recipe, "the code segment overflows");

  // Entry segment: the entry's data, the name text, the version text.
  const size_t entrySeg = size_t(kEntrySegmentParagraph) * 16;
  EntryData entry{};
  entry.dataBytes = uint16_t(kCommonDataBytes + (generic ? 0 : rowBytes));
  std::memcpy(&img[entrySeg], &entry, sizeof entry);
  std::memcpy(&img[entrySeg + kNameTextOffset], recipe.name.data(), recipe.name.size());
  const size_t version = entrySeg + kNameTextOffset + (generic ? kTemplateNameField : recipe.name.size() + 1);
  std::memcpy(&img[version], kVersionText, sizeof kVersionText);

  // Data segment: the drawing state, the slot families' data, the row table.
  std::span<uint8_t> data = img.subspan(size_t(kDataSegmentParagraph) * 16, kCommonDataBytes);
  const DriverState state = InitialState(recipe);
  std::memcpy(&data[kStateOffset], &state, sizeof state);
  WriteSlotFamilyData(data, recipe.layer);
  for (size_t i = 0; i < recipe.rowTable.size(); ++i)
    Put16(img, size_t(kRowTableParagraph) * 16 + 2 * i, recipe.rowTable[i]);

  // Paragraphs beyond the load image that the entry reports (for the template
  // at its largest row count), so a loader can check the room beforehand.
  const uint32_t dataBytes = kCommonDataBytes + rowBytes;
  const uint32_t needed = kDataSegmentParagraph + dataBytes / 16 + 2;
  const uint32_t loaded = uint32_t((image.size() + 15) / 16);
  return WriteMzFile(image, relocations, uint16_t(needed > loaded ? needed - loaded : 0));
}

std::vector<NamedImage> BuildDisplayImages() {
  std::vector<NamedImage> images;
  for (const ImageRecipe& recipe : BuiltImageRecipes()) {
    images.push_back({recipe.fileName, BuildImage(recipe)});
    if (recipe.layer == Layer::Generic) {
      NamedImage vesa{"VESA800.DRV", images.back().bytes};
      std::string error;
      if (!PatchTemplate(vesa.bytes, Vesa800Patch(), &error)) {
        std::fprintf(stderr, "driver image VESA800.DRV: %s\n", error.c_str());
        std::exit(1);
      }
      images.push_back(std::move(vesa));
    }
  }
  return images;
}

}  // namespace hub::display
