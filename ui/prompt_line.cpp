/*
 * Handles short dialogs at the top of the screen: a message, a line of text edited in the caller's
 * buffer, and a pick from a list. InputLine serves both message and editing, and PickFromList
 * shows its prompt through it before opening a menu below. Both read keys in a loop until Enter or
 * Escape, though a matching character also ends the pick. While a macro plays with drawing
 * switched off, the loops still handle keys and give results but leave the screen alone.
 */
#include "ui/prompt_line.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/macros.h"
#include "ui/scratch_text.h"

namespace hub::ui {
namespace {

using pc::Peek8;
using pc::Poke8;

constexpr int kCaptureMarkWidth = 60;  // "<macro>" and its gap
constexpr int kPromptBaseline = 7;
constexpr int kPromptBottom = 9;
constexpr int16_t kPickMotionThreshold = 10;

struct ModuleState {
  int initCount = 0;
};
ModuleState gState;

bool Drawing() { return !(MacroPlaying() && !InputFlags.drawDuringPlayback); }


int ScreenRight() { return PointerState.screenWidth; }

// Saves the drawing state and leaves it saved, so each caller must end with RestoreDrawingState.
// The clip window is set before the clearing, which keeps the huge rectangle within the prompt
// strip.
void PreparePromptLine() {
  slots::SaveDrawingState();
  slots::SetScale(1);
  slots::SetOrigin(0, 0);
  int16_t maxX = 0, maxY = 0;
  slots::GetScreenSize(maxX, maxY);
  slots::SetClipWindow(0, 0, maxX, kPromptBottom);
  slots::ClearRectangle(0, 0, 0x3FFF, 0x3FFF);
}

// Here the length in the buffer still counts the end marker while editing goes on. Position i,
// from 0, is the byte at buffer + i + 1, after the length byte.
void DrawInputText(int inputX, FarPtr buffer, int16_t visible, uint16_t cursor, bool markerOn) {
  slots::ClearRectangle(inputX, 0, ScreenRight(), kPromptBaseline);
  const uint16_t n = Peek8(buffer);
  const uint16_t first = FirstShownPosition(n, cursor, visible);
  if (first == 0) {
    slots::DrawCountedText(buffer, inputX, kPromptBaseline);
  } else {
    // The first cell shown is the DEL glyph: text is hidden on the left.
    std::string shown(size_t(visible), static_cast<char>(kEndMarker));
    for (int i = 1; i < visible && first + i < n; ++i) shown[size_t(i)] = char(Peek8(buffer + (first + i + 1)));
    ScratchText text(shown);
    slots::DrawCountedText(text.ptr(), inputX, kPromptBaseline);
  }
  // On the end marker the cursor needs no inverted cell, since the marker's own glyph shows the
  // place.
  if (markerOn && cursor + 1 != n) {
    const int x = inputX + 8 * (cursor - first);
    slots::InvertRectangle(x, 0, x + 7, kPromptBaseline);
  }
}

void ErasePromptLine() {
  PreparePromptLine();
  slots::RestoreDrawingState();
  // Clearing the strip also wiped the macro mark, and showing an empty message puts it back.
  if (MacroCapturing()) {
    ScratchText empty("");
    ShowPromptMessage(empty.ptr());
  }
}

void Refuse() { BeepOrWait(!InputFlags.beep); }

// Moves the characters from `from` on one place left (the text's length byte
// stays for the caller).
void RemoveAt(FarPtr buffer, uint16_t from, uint16_t n) {
  // n counts the end marker, so the marker moves left with the text. Copying upwards reads each
  // byte before it is overwritten.
  for (uint16_t i = from; i + 1 < n; ++i) Poke8(buffer + (i + 1), Peek8(buffer + (i + 2)));
}

}  // namespace

uint8_t PromptColour = 15;

void InitPromptLine() {
  if (gState.initCount++ > 0) return;
  lib::InitDOSServices();
  InitKeyboard();
  PromptColour = 15;
}

void ClearPromptLine() {}

uint16_t UpperCaseKey(uint16_t key) { return key >= 'a' && key <= 'z' ? uint16_t(key - 32) : key; }

// Keeps the cursor near the middle of the visible cells and stops at both ends. With n = 30 and 10
// cells, cursor 5 gives 0, cursor 12 gives 7 and cursor 27 gives 20.
uint16_t FirstShownPosition(uint16_t n, uint16_t cursor, int16_t visible) {
  if (visible <= 0 || n <= uint16_t(visible)) return 0;
  const uint16_t half = uint16_t(visible / 2);
  if (cursor <= half) return 0;
  if (cursor + half >= n) return uint16_t(n - visible);
  return uint16_t(cursor - half);
}

void ShowPromptMessage(FarPtr text) { InputLine(text, lib::kNilPtr); }

// With a nil buffer it only draws the prompt. Otherwise the buffer holds the starting text, as a
// length byte and characters, and needs kLineBufferChars + 2 bytes to make room for the end
// marker. Enter leaves the edited text; an empty result has length 0 and 0Dh as its first
// character, and Escape gives length 0 and 1Bh, so the caller can tell them apart.
void InputLine(FarPtr prompt, FarPtr buffer) {
  const bool draw = Drawing();
  const bool capturing = MacroCapturing();
  const int shift = capturing ? kCaptureMarkWidth : 0;
  if (draw) {
    PreparePromptLine();
    slots::MoveTo(0, kPromptBaseline);
    slots::SetColor(PromptColour);
    if (capturing) {
      ScratchText mark("<macro>");
      slots::DrawCountedText(mark.ptr(), 0, kPromptBaseline);
    }
    slots::DrawCountedText(prompt, shift, kPromptBaseline);
  }
  if (lib::IsNil(buffer)) {
    if (draw) slots::RestoreDrawingState();
    return;
  }
  uint16_t n = Peek8(buffer);
  if (n > kLineBufferChars) n = kLineBufferChars;
  uint16_t cursor = n;
  // The marker becomes the last character and is counted in n during editing. The cursor therefore
  // runs from 0 to n - 1, and on the marker it stands behind the text.
  Poke8(buffer + (n + 1), kEndMarker);
  Poke8(buffer, uint8_t(++n));
  // A prompt of 5 characters puts the input at 44, or at 104 with the macro mark in front.
  const int inputX = 8 * Peek8(prompt) + 4 + shift;
  // At least one cell, also when the prompt reaches the right edge.
  const int16_t visible = int16_t(std::max(1, (ScreenRight() - inputX) / 8 - 2));
  if (draw) DrawInputText(inputX, buffer, visible, cursor, true);
  KeyCode key;
  for (;;) {
    // The flag is on just while GetKey runs, and it is left off afterwards whatever it was before.
    InputFlags.literalBraces = true;
    key = GetKey();
    InputFlags.literalBraces = false;
    if (key == kKeyEnter || key == kKeyEscape) break;
    switch (key) {
      case kKeyRight:
        if (cursor + 1 < n) ++cursor;
        break;
      case kKeyLeft:
        if (cursor > 0) --cursor;
        break;
      case kKeyDel:
        // On the marker there is nothing to delete, which keeps the marker in place.
        if (cursor + 1 < n) {
          RemoveAt(buffer, cursor, n);
          Poke8(buffer, uint8_t(--n));
        }
        break;
      case kKeyEnd:
        cursor = uint16_t(n - 1);
        break;
      case kKeyHome:
        cursor = 0;
        break;
      case kKeyDown:
      case kKeyUp:
        break;
      case kKeyRubout:
        if (cursor > 0) {
          RemoveAt(buffer, uint16_t(cursor - 1), n);
          Poke8(buffer, uint8_t(--n));
          --cursor;
        }
        break;
      default:
        if (key >= 32 && key <= 126) {
          if (n < kLineBufferChars + 1) {
            // Runs from the end down so that no byte is overwritten before it has moved. Inserting
            // b into ac at cursor 1 moves the marker, then c, and then stores b.
            for (uint16_t i = n; i > cursor; --i) Poke8(buffer + (i + 1), Peek8(buffer + i));
            Poke8(buffer + (cursor + 1), uint8_t(key));
            Poke8(buffer, uint8_t(++n));
            ++cursor;
          } else {
            Refuse();
          }
        } else {
          Refuse();
        }
        break;
    }
    if (draw) DrawInputText(inputX, buffer, visible, cursor, true);
  }
  if (key == kKeyEnter) {
    // Drops the marker from the length; the redraw below then removes it from the screen.
    Poke8(buffer, uint8_t(--n));
    if (n == 0) Poke8(buffer + 1, 0x0D);
    if (draw) DrawInputText(inputX, buffer, visible, n > 0 ? uint16_t(n - 1) : 0, false);
  } else {
    Poke8(buffer, 0);
    Poke8(buffer + 1, 0x1B);
    if (draw) slots::ClearRectangle(inputX, 0, ScreenRight(), kPromptBaseline);
  }
  if (draw) slots::RestoreDrawingState();
}

// The list is a run of counted strings ended by a zero length byte, so an empty entry would end it
// early. Returns the entry's number from 1, or 0 for Escape or an empty list.
uint16_t PickFromList(FarPtr list, FarPtr prompt) {
  uint16_t count = 0, longest = 0;
  std::vector<FarPtr> entries;
  for (FarPtr p = list; Peek8(p) != 0; p = p + (Peek8(p) + 1)) {
    entries.push_back(p);
    longest = std::max<uint16_t>(longest, Peek8(p));
    ++count;
  }
  if (count == 0) return 0;
  const bool draw = Drawing();
  const bool withPrompt = !lib::IsNil(prompt);
  // Saved here because drawing replaces the threshold for the length of the menu.
  const int16_t savedThreshold = PointerState.motionThreshold;
  int top = 0;
  uint16_t shown = count;
  if (draw) {
    PointerState.motionThreshold = kPickMotionThreshold;
    if (withPrompt) {
      ShowPromptMessage(prompt);
      top = 9;
    }
    // The menu area, kept within the screen.
    ResetMouseMotion();
    slots::SaveDrawingState();
    slots::SetScale(1);
    slots::SetOrigin(0, 0);
    int16_t maxX = 0, maxY = 0;
    slots::GetScreenSize(maxX, maxY);
    slots::SetClipWindow(0, 0, maxX, maxY);
    const int width = std::min<int>(8 * longest + 14, maxX);
    const int height = std::min<int>(10 * count + 10, maxY - top);
    // Rows that fit, at least one: 60 entries below a prompt with maxY 479 give height 470 and 46
    // rows. The Down key stops at the last row shown.
    shown = uint16_t(std::clamp((height - 10) / 10, 1, int(count)));
    slots::SaveScreenArea(0, top, width, top + height);
    slots::ClearRectangle(0, top, width, top + height);
    slots::SetColor(4);
    slots::DrawBusLine(4, top + 1, width - 4, top + 1);
    slots::DrawBusLine(width - 4, top + 1, width - 4, top + height - 5);
    slots::DrawBusLine(width - 4, top + height - 5, 4, top + height - 5);
    slots::DrawBusLine(4, top + height - 5, 4, top + 1);
    slots::SetColor(PromptColour);
    for (uint16_t k = 1; k <= shown; ++k) slots::DrawCountedText(entries[k - 1], 8, top + 2 + 10 * k);
    slots::InvertRectangle(7, top + 4, 8 * longest + 7, top + 12);
  }
  uint16_t selected = 1, result = 0;
  // Inverting the old row a second time gives it back its plain look, so the text need not be
  // redrawn.
  auto moveHighlight = [&](uint16_t to) {
    if (draw) {
      slots::InvertRectangle(7, top + 4 + 10 * (selected - 1), 8 * longest + 7, top + 12 + 10 * (selected - 1));
      slots::InvertRectangle(7, top + 4 + 10 * (to - 1), 8 * longest + 7, top + 12 + 10 * (to - 1));
    }
    selected = to;
  };
  for (;;) {
    const KeyCode key = GetKey();
    if (key == kKeyUp) {
      if (selected > 1) moveHighlight(uint16_t(selected - 1));
    } else if (key == kKeyDown) {
      if (selected < shown) moveHighlight(uint16_t(selected + 1));
    } else if (key == kKeyLeft || key == kKeyRight) {
    } else if (key == kKeyEnter) {
      result = selected;
      break;
    } else if (key == kKeyEscape) {
      result = 0;
      break;
    } else if (key >= 33 && key <= 126) {
      // A character picks at once, without Enter: the first entry that begins with it, in either
      // case. The search covers the entries that did not fit on the screen too.
      const uint16_t wanted = UpperCaseKey(key);
      uint16_t match = 0;
      for (uint16_t k = 0; k < count && !match; ++k)
        if (Peek8(entries[k]) > 0 && UpperCaseKey(Peek8(entries[k] + 1)) == wanted) match = uint16_t(k + 1);
      if (match) {
        result = match;
        break;
      }
      Refuse();
    } else {
      Refuse();
    }
  }
  if (draw) {
    PointerState.motionThreshold = savedThreshold;
    // The area goes back while the scale and origin it was saved under still apply. The prompt is
    // erased last because ErasePromptLine saves and restores a drawing state of its own.
    slots::RestoreScreenArea();
    slots::RestoreDrawingState();
    if (withPrompt) ErasePromptLine();
  }
  return result;
}

}  // namespace hub::ui
