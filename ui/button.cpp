/*
 * Draws and sizes push buttons, which are records in UI storage reached through far pointers.
 * InitButtonClass enters the procedures in KindProcs and has to run before the object manager can
 * dispatch to a button. CreateButton fixes the rectangle from the label, while the caption is
 * split and centred anew at each draw. Both looks store themselves in the highlighted byte, which
 * DrawButton reads to repeat the last one; ActivateButton passes through both and ends in the
 * normal one.
 */
#include "ui/button.h"

#include <string>
#include <vector>

#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "ui/driver_slots.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/ui_colours.h"

namespace hub::ui {
namespace {

using pc::Peek8;
using pc::PeekFar;
using pc::Poke16;
using pc::Poke8;
using B = ButtonObject;

constexpr uint16_t kFlashTicks = 2;

struct ModuleState {
  int initCount = 0;
};
ModuleState gState;

// Splits a counted text at each "/". The result has at least one line, even for an empty label,
// and a trailing "/" adds an empty last line.
std::vector<std::string> Lines(FarPtr label) {
  std::vector<std::string> lines(1);
  const uint8_t n = Peek8(label);
  for (uint8_t i = 1; i <= n; ++i) {
    const char c = char(Peek8(label + i));
    if (c == '/') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

void Draw(FarPtr o, bool erase, bool) { DrawButton(o, erase); }
void Activate(FarPtr o, uint16_t&) { ActivateButton(o); }

void Erase(FarPtr o) { slots::ClearRectangle(ObjectX1(o), ObjectY1(o), ObjectX2(o), ObjectY2(o)); }

// The rectangle's bevel k pixels inside.
void BevelInside(FarPtr o, int k, uint8_t topLeft, uint8_t bottomRight) {
  DrawBevel(int16_t(ObjectX1(o) + k), int16_t(ObjectY1(o) + k), int16_t(ObjectX2(o) - k), int16_t(ObjectY2(o) - k),
            topLeft, bottomRight);
}

// Starts three pixels inside the rectangle, so bevels 0 to 2 stay visible around it.
void Face(FarPtr o, uint8_t colour) {
  slots::SetColor(colour);
  slots::FillRectangle(ObjectX1(o) + 3, ObjectY1(o) + 3, ObjectX2(o) - 3, ObjectY2(o) - 3);
}

}  // namespace

void InitButtonClass() {
  if (gState.initCount++ > 0) return;
  InitUIObjects();
  InitUIColours();
  InitKeyboard();
  InitEntryFieldClass();
  KindProcs[kButtonKind] =
      UIKindProcs{Draw, PointerInObject, PlacePointerOnButton, nullptr, Activate, SetButtonEnabled, nullptr};
}

FarPtr CreateButton(int16_t x, int16_t y, FarPtr label) {
  uint8_t status = 0;
  const FarPtr o = UIStorage.Allocate(B::kSize, status);
  size_t longest = 0;
  const std::vector<std::string> lines = Lines(label);
  for (const std::string& l : lines) longest = std::max(longest, l.size());
  SetObjectHeader(o, kButtonKind, x, y, x + (longest <= 10 ? 97 : 195), y + (lines.size() <= 2 ? 28 : 56));
  // The object keeps the pointer and each draw reads the text through it, so the label must
  // outlive the button.
  pc::PokeFar(o + B::label, label);
  Poke8(o + B::highlighted, 0);
  RegisterUIObject(o);
  return o;
}

void DrawButton(FarPtr o, bool erase) {
  if (!ObjectVisible(o) || !InsideView(o)) return;
  if (Peek8(o + B::highlighted)) {
    DrawButtonHighlighted(o, erase);
  } else {
    DrawButtonNormal(o, erase);
  }
}

void DrawButtonNormal(FarPtr o, bool erase) {
  if (erase) Erase(o);
  if (ObjectEnabled(o)) {
    BevelInside(o, 0, DialogLightColour, DialogFaceColour);
    if (ColourCount >= 16) {
      BevelInside(o, 1, DialogLightColour, DialogFaceColour);
      BevelInside(o, 2, DialogLightColour, DialogFaceColour);
    }
    Face(o, DialogDarkColour);
  } else {
    BevelInside(o, 0, DisabledTextColour, DisabledTextColour);
    // The disabled look has two rings in one colour and no face.
    BevelInside(o, ColourCount >= 16 ? 1 : 4, DisabledTextColour, DisabledTextColour);
  }
  DrawButtonCaption(PeekFar(o + B::label), ObjectEnabled(o), false, ObjectX1(o), ObjectY1(o), ObjectX2(o),
                    ObjectY2(o));
  Poke8(o + B::highlighted, 0);
}

void DrawButtonHighlighted(FarPtr o, bool erase) {
  if (erase) Erase(o);
  BevelInside(o, 0, DialogFaceColour, DialogLightColour);
  BevelInside(o, 1, DialogFaceColour, DialogLightColour);
  if (ColourCount >= 16) {
    BevelInside(o, 2, DialogFaceColour, DialogLightColour);
    Face(o, BoxFrameColour);
  }
  DrawButtonCaption(PeekFar(o + B::label), ObjectEnabled(o), true, ObjectX1(o), ObjectY1(o), ObjectX2(o),
                    ObjectY2(o));
  Poke8(o + B::highlighted, 1);
}

void DrawButtonCaption(FarPtr label, bool enabled, bool highlighted, int16_t x1, int16_t y1, int16_t x2,
                       int16_t y2) {
  const std::vector<std::string> lines = Lines(label);
  const int n = int(lines.size());
  // For two lines in a 28-pixel button at y1 = 100, top is (28 - 16) / 2 + 100 - 2 = 104, so the
  // lines are drawn at 114 and 124.
  const int top = ((y2 - y1) - 8 * n) / 2 + y1 - 2;
  for (int i = 1; i <= n; ++i) {
    const std::string& line = lines[size_t(i - 1)];
    pc::Scratch text(line.size() + 1);
    text.host()[0] = uint8_t(line.size());
    std::copy(line.begin(), line.end(), text.host() + 1);
    const int16_t x = int16_t(x1 + 1 + ((x2 - x1) - 8 * int(line.size())) / 2);
    const int16_t y = int16_t(top + 10 * i);
    if (!enabled) {
      DrawDisabledText(text.ptr(), x, y);
    } else {
      slots::SetColor(highlighted ? BoxFrameColour : DialogDarkColour);
      // The text colour equals the face's, so XOR over the face leaves 0 under the glyphs. The
      // highlighted look with fewer than 16 colours fills no face, so its text is drawn directly.
      if (!highlighted || ColourCount >= 16) slots::SetXorMode();
      slots::DrawCountedText(text.ptr(), x, y);
    }
    slots::SetNormalMode();
  }
}

bool SetButtonEnabled(FarPtr o, bool enable) {
  // Compared before the byte is written, so the result tells whether the state changed; nothing is
  // redrawn here.
  const bool changed = enable != ObjectEnabled(o);
  Poke8(o + UIObjectHeader::enabled, enable ? 1 : 0);
  return changed;
}

void PlacePointerOnButton(FarPtr o) {
  PointerState.pointerX = int16_t(ObjectX1(o) + (ObjectX2(o) - ObjectX1(o)) / 2);
  PointerState.pointerY = int16_t(ObjectY1(o) + 14);
}

void ActivateButton(FarPtr o) {
  PointerOff();
  DrawButtonHighlighted(o, true);
  // The flash: two ticks of the countdown.
  WaitTicks(kFlashTicks, false);
  DrawButtonNormal(o, true);
  PointerOn();
}

}  // namespace hub::ui
