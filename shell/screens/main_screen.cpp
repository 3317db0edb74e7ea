/*
 * Lays out, enables and draws the screens of a loaded data-file image and moves the pointer
 * between their buttons by key. LayOutScreens must run after a load: it writes rectangles and
 * enabled flags into the image's own records, and the drawing and pointer code reads them back
 * from there. The current screen, the highlighted button and the keyboard button are shared
 * through gState. DrawMainScreen rebuilds the hot-key table as it draws each button through
 * DrawMainButton, which can also redraw a single button on its own.
 */
#include "shell/screens/main_screen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "shell/screens/hot_keys.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/startup_logo.h"
#include "ui/driver_slots.h"
#include "ui/key_names.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

using lib::ButtonRecord;
using lib::CategoryRecord;
using lib::IsNil;
using lib::kNilPtr;
using lib::ScreenRecord;
namespace slots = ui::slots;

constexpr int16_t kLineSpacing = 10;
constexpr int16_t kHalfLine = 5;
constexpr int16_t kCellWidth = 8;
constexpr int16_t kPromptRows = 10;
constexpr char kVersionText[] = "Drelm HUB V4.20";
constexpr unsigned kScreenNameMax = 31;

// A difference between current and drawnLast tells DrawMainScreen that the screen has changed.
// keyCategory and keyButton form a pair: the button belongs to that category, and both are NIL
// when the screen has no buttons.
struct State {
  HubDataImage image;
  FarPtr current = kNilPtr;
  FarPtr drawnLast = kNilPtr;
  FarPtr highlighted = kNilPtr;
  FarPtr keyCategory = kNilPtr;
  FarPtr keyButton = kNilPtr;
  bool redrawing = false;
};
State gState;

// Sums of int16_t values are computed as int; S marks where a result is narrowed to the 16 bits a
// record field holds.
int16_t S(int v) { return int16_t(v); }

// The list starts with one empty line, so an empty label still counts as one line and "A/B" gives
// two.
std::vector<std::string> LabelLines(const std::string& label) {
  std::vector<std::string> lines(1);
  for (char c : label) {
    if (c == '/') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

void DrawText(const std::string& text, int x, int y) {
  pc::Scratch t(text.size() + 1);
  // The length goes into a single byte ahead of the characters, so text must not exceed 255
  // characters; there is no closing NUL.
  t.host()[0] = uint8_t(text.size());
  std::memcpy(t.host() + 1, text.data(), text.size());
  slots::DrawCountedText(t.ptr(), x, y);
}

// Drawn once in XOR mode and once in normal mode, in TextColour.
void DrawBarText(const std::string& text, int x, int y) {
  slots::SetColor(ui::TextColour);
  slots::SetXorMode();
  DrawText(text, x, y);
  slots::SetNormalMode();
  DrawText(text, x, y);
}

void Outline(int x1, int y1, int x2, int y2) {
  slots::DrawLine(x1, y1, x2, y1);
  slots::DrawLine(x2, y1, x2, y2);
  slots::DrawLine(x2, y2, x1, y2);
  slots::DrawLine(x1, y2, x1, y1);
}

bool HasButtons(FarPtr category) { return !IsNil(lib::CategoryRecordAt(category).firstButton); }

// Categories without buttons are left out because the keyboard moves need a first button to point
// at.
std::vector<FarPtr> CategoriesWithButtons(FarPtr screen) {
  std::vector<FarPtr> found;
  if (IsNil(screen)) return found;
  for (FarPtr c = lib::ScreenRecordAt(screen).firstCategory; !IsNil(c); c = lib::CategoryRecordAt(c).next) {
    if (HasButtons(c)) found.push_back(c);
  }
  return found;
}

// Also makes this button the keyboard button, so a caller that wants to advance past it must do so
// afterwards.
void PointAtButton(FarPtr category, FarPtr button) {
  gState.keyCategory = category;
  gState.keyButton = button;
  const ButtonRecord& b = lib::ButtonRecordAt(button);
  ui::PointerOff();
  ui::PointerState.pointerX = S((b.left + b.right) / 2);
  ui::PointerState.pointerY = S((b.top + b.bottom) / 2);
  ui::PointerOn();
}

void DrawCategory(FarPtr category) {
  const CategoryRecord& c = lib::CategoryRecordAt(category);
  const std::string name = MachineText(c.name);
  const int16_t textWidth = S(kCellWidth * int(name.size()));
  const int16_t titleX = S((c.left + c.right) / 2 - textWidth / 2);
  const int16_t x1 = S(c.left + 2), y1 = S(c.top + 8), x2 = S(c.right - 2), y2 = S(c.bottom - 2);
  slots::SetColor(c.borderColour);
  // The top line broken around the title.
  slots::DrawLine(x1, y1, std::max<int>(x1, titleX - 4), y1);
  slots::DrawLine(std::min<int>(x2, titleX + textWidth + 3), y1, x2, y1);
  slots::DrawLine(x2, y1, x2, y2);
  slots::DrawLine(x2, y2, x1, y2);
  slots::DrawLine(x1, y2, x1, y1);
  slots::SetColor(ui::TextColour);
  DrawText(name, titleX, c.top + 12);
}

void DrawLabel(const std::string& label, const ButtonRecord& b, bool enabled) {
  const std::vector<std::string> lines = LabelLines(label);
  const int cx = (b.left + b.right) / 2;
  // Each extra line moves the first one up by half the line spacing, which keeps the block
  // centred. For a button from 36 to 100, one line is drawn at 72 and two at 67 and 77.
  const int first = (b.top + b.bottom) / 2 - (int(lines.size()) - 1) * kHalfLine + 4;
  if (enabled) {
    slots::SetColor(ui::TextColour);
    slots::SetXorMode();
  } else {
    slots::SetColor(ui::DisabledTextColour);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    DrawText(lines[i], cx - kCellWidth * int(lines[i].size()) / 2, first + kLineSpacing * int(i));
  }
  slots::SetNormalMode();
}

}  // namespace

std::string MachineText(FarPtr p, unsigned max) {
  std::string text;
  if (IsNil(p)) return text;
  for (unsigned i = 0; i < max; ++i) {
    const uint8_t c = pc::Peek8(p + uint16_t(i));
    if (!c) break;
    text += char(c);
  }
  return text;
}

// A 639 x 349 screen gives exactly 629 x 329. Smaller screens get the same minimum, so their
// layout is larger than what they can show.
WorkArea WorkAreaFor(int16_t maxX, int16_t maxY) {
  WorkArea a{maxX, maxY, S(maxX - 10), S(maxY - 20)};
  if (maxX < 639) a.w = 629;
  if (maxY < 349) a.h = 329;
  return a;
}

WorkArea CurrentWorkArea() {
  int16_t maxX = 0, maxY = 0;
  slots::GetScreenSize(maxX, maxY);
  return WorkAreaFor(maxX, maxY);
}

// Leaves no current screen, so DrawMainScreen returns at once until LayOutScreens has run.
void InitMainScreen() { gState = State{}; }

LabelSize LabelSizeOf(const std::string& label) {
  const std::vector<std::string> lines = LabelLines(label);
  int longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, int(l.size()));
  const int slashes = int(lines.size()) - 1;
  // Columns are (longest + 3) / 13 rounded up: 10 characters take one column, 11 take two. Two
  // text lines share a button row, so one or two lines take one row and three take two.
  return {std::max(1, (longest + 3 + 12) / 13), std::max(1, (slashes + 1 + 1) / 2)};
}

void ComputeLayout(FarPtr image, const WorkArea& area) {
  const int16_t w = area.w, h = area.h;
  const int16_t column = S((w - 10) / 6);
  struct Band {
    int16_t top, bottom, buttonTop, rowHeight;
  };
  // A band keeps 20 pixels above its buttons and 9 below, and divides the rest into four rows.
  // With h = 329 the upper band runs from 16 to 164 and its rows are (155 - 36) / 4 = 29 high.
  auto band = [](int16_t top, int16_t bottom) {
    const int16_t buttonTop = S(top + 20), buttonBottom = S(bottom - 9);
    return Band{top, bottom, buttonTop, S((buttonBottom - buttonTop) / 4)};
  };
  const Band upper = band(16, S(h / 2));
  const Band lower = band(S(h / 2 + 1), S(h - 5));
  for (FarPtr screen = lib::HubDataHeaderAt(image).firstScreen; !IsNil(screen);
       screen = lib::ScreenRecordAt(screen).next) {
    const Band* b = &upper;
    int16_t x = 5;
    for (FarPtr cp = lib::ScreenRecordAt(screen).firstCategory; !IsNil(cp); cp = lib::CategoryRecordAt(cp).next) {
      CategoryRecord& c = lib::CategoryRecordAt(cp);
      int16_t right = S(c.width * column + x - 1);
      if (right > w - 5) {
        // Past the right edge: the start of the lower band (again over it
        // from the left when the lower band is full too).
        b = &lower;
        x = 5;
        right = S(c.width * column + x - 1);
      }
      // A category ending less than one column short of the edge is stretched to it. With w = 629
      // a column is 103, so three categories of width 2 end at 210, 416 and 622, and the last is
      // widened to 624. This also cuts back a category too wide for a whole band.
      if (right > w - 5 - column) right = S(w - 5);
      c.left = x;
      c.top = b->top;
      c.right = right;
      c.bottom = S(c.height * b->rowHeight + b->top + 28);
      const int16_t areaLeft = S(x + 10), areaRight = S(right - 9);
      // Button columns divide the category's inner width, after any stretching. For a category
      // from 5 to 210 of width 2, the step is (201 - 15) / 2 = 93, so column 1 starts at 15 and
      // column 2 at 108. A width of 0 gives step 0 instead of a division by zero.
      const int16_t step = c.width ? S((areaRight - areaLeft) / c.width) : int16_t(0);
      for (FarPtr bp = c.firstButton; !IsNil(bp); bp = lib::ButtonRecordAt(bp).next) {
        ButtonRecord& button = lib::ButtonRecordAt(bp);
        const LabelSize size = LabelSizeOf(MachineText(button.label));
        button.left = S((button.column - 1) * step + areaLeft);
        button.top = S((button.row - 1) * b->rowHeight + b->buttonTop);
        button.right = S(size.columns * step + button.left - 1);
        button.bottom = S(size.rows * b->rowHeight + button.top - 1);
      }
      x = S(right + 1);
    }
  }
}

// The order matters: entry i answers for tool set kTokCap + i in ApplyToolProbe.
const char* const kProbedToolNames[kProbedTools] = {"QUILL.EXE", "EVALWAVE.EXE", "HOLETAP.EXE", "GAT.EXE",
                                                      "SOCKETIN.EXE"};

void ApplyToolProbe(FarPtr image, const bool present[kProbedTools]) {
  for (FarPtr screen = lib::HubDataHeaderAt(image).firstScreen; !IsNil(screen);
       screen = lib::ScreenRecordAt(screen).next) {
    for (FarPtr cp = lib::ScreenRecordAt(screen).firstCategory; !IsNil(cp); cp = lib::CategoryRecordAt(cp).next) {
      const bool userCategory = MachineText(lib::CategoryRecordAt(cp).name) == "User";
      for (FarPtr bp = lib::CategoryRecordAt(cp).firstButton; !IsNil(bp); bp = lib::ButtonRecordAt(bp).next) {
        ButtonRecord& b = lib::ButtonRecordAt(bp);
        // Every button starts enabled, so a repeated probe brings back buttons whose tool has
        // since been found.
        b.enabled = 1;
        const std::string label = MachineText(b.label);
        if (userCategory || label == "To Main" || label == "Edit File") continue;
        // The range test comes first because it keeps the index inside present. Tool sets outside
        // the range stay enabled, except kTokNot, which is disabled whatever was found.
        const bool missing = b.toolSet >= lib::kTokCap && b.toolSet <= lib::kTokWiz && !present[b.toolSet - lib::kTokCap];
        if (missing || b.toolSet == lib::kTokNot) b.enabled = 0;
      }
    }
  }
}

void ProbeTools(FarPtr image) {
  bool present[kProbedTools] = {};
  for (unsigned i = 0; i < kProbedTools; ++i) {
    // The name is appended with no separator, so the directory has to end with one. A tool counts
    // as present when its file can be opened, and only an opened file is closed.
    std::string path = lib::ProgramDirectory();
    path += kProbedToolNames[i];
    lib::FileRecord f;
    lib::OpenFile(f, path, 0);
    present[i] = f.result == 0;
    if (present[i]) lib::CloseFile(f);
  }
  ApplyToolProbe(image, present);
}

void LayOutScreens(const HubDataImage& image) {
  gState.image = image;
  ComputeLayout(image.base, CurrentWorkArea());
  ProbeTools(image.base);
  // The current screen must be set before ResetKeyboardButton, which searches it. The highlighted
  // button is cleared because it may point into the previous image, and a NIL drawnLast makes the
  // next draw reset the view.
  gState.current = lib::HubDataHeaderAt(image.base).startScreen;
  gState.highlighted = kNilPtr;
  gState.drawnLast = kNilPtr;
  ResetKeyboardButton();
}

const HubDataImage& MainImage() { return gState.image; }
FarPtr CurrentScreen() { return gState.current; }
// Only records the choice; the view and the keyboard button are reset by the next DrawMainScreen,
// which sees that the screen differs from drawnLast.
void SetCurrentScreen(FarPtr screen) { gState.current = screen; }
FarPtr HighlightedButton() { return gState.highlighted; }
void SetHighlightedButton(FarPtr button) { gState.highlighted = button; }
FarPtr KeyboardCategory() { return gState.keyCategory; }
FarPtr KeyboardButton() { return gState.keyButton; }

void ResetKeyboardButton() {
  const std::vector<FarPtr> categories = CategoriesWithButtons(gState.current);
  gState.keyCategory = categories.empty() ? kNilPtr : categories.front();
  gState.keyButton = categories.empty() ? kNilPtr : lib::CategoryRecordAt(categories.front()).firstButton;
}

void PrepareMainScreen() {
  int16_t maxX = 0, maxY = 0;
  slots::GetScreenSize(maxX, maxY);
  const WorkArea a = WorkAreaFor(maxX, maxY);
  ui::PointerStateRecord& p = ui::PointerState;
  p.left = 0;
  p.top = 0;
  p.right = S(maxX - 10);
  p.bottom = S(maxY - 20);
  p.screenWidth = maxX;
  p.screenHeight = maxY;
  // A work area larger than the screen makes the toolkit scroll the view.
  p.worldWidth = a.w > maxX ? a.w : maxX;
  // With maxX 639 and maxY 349 the world is 639 x 339, no larger than the screen below the prompt
  // rows. With 319 and 199 it becomes the 629 x 329 work area, which needs scrolling.
  p.worldHeight = a.h > maxY - kPromptRows ? a.h : S(maxY - kPromptRows);
  slots::SetScale(1);
  slots::SetOrigin(0, kPromptRows);
  slots::SetClipWindow(0, 0, maxX - 10, maxY - 20);
}

FarPtr CategoryOfButton(FarPtr button) {
  if (IsNil(gState.current)) return kNilPtr;
  for (FarPtr c = lib::ScreenRecordAt(gState.current).firstCategory; !IsNil(c); c = lib::CategoryRecordAt(c).next) {
    for (FarPtr b = lib::CategoryRecordAt(c).firstButton; !IsNil(b); b = lib::ButtonRecordAt(b).next) {
      if (b == button) return c;
    }
  }
  return kNilPtr;
}

void DrawMainButton(FarPtr category, FarPtr button, bool highlighted) {
  const CategoryRecord& c = lib::CategoryRecordAt(category);
  const ButtonRecord& b = lib::ButtonRecordAt(button);
  // During a full redraw the caller has already decided whether to erase.
  if (!gState.redrawing) slots::ClearRectangle(b.left, b.top, b.right, b.bottom);
  const bool sixteen = ui::ColourCount >= 16;
  if (b.enabled) {
    // Swapping the two edge colours makes the highlighted button look pressed in.
    const uint8_t topLeft = highlighted ? c.lowerRightColour : c.upperLeftColour;
    const uint8_t bottomRight = highlighted ? c.upperLeftColour : c.lowerRightColour;
    // Sixteen colours get three nested bevels, one pixel apart, which fill the edge up to the face
    // that starts 3 pixels in. With fewer colours only the outermost is drawn.
    for (int i = 0; i < (sixteen ? 3 : 1); ++i) {
      ui::DrawBevel(S(b.left + i), S(b.top + i), S(b.right - i), S(b.bottom - i), topLeft, bottomRight);
    }
    slots::SetColor(highlighted ? c.highlightColour : c.normalColour);
    slots::FillRectangle(b.left + 3, b.top + 3, b.right - 3, b.bottom - 3);
  } else {
    slots::SetColor(c.lowerRightColour);
    Outline(b.left, b.top, b.right, b.bottom);
    Outline(b.left + 2, b.top + 2, b.right - 2, b.bottom - 2);
    // With sixteen colours the third outline fills the gap between the first two, making a solid
    // frame 3 pixels thick; otherwise it is a separate line further in.
    const int inset = sixteen ? 1 : 4;
    Outline(b.left + inset, b.top + inset, b.right - inset, b.bottom - inset);
  }
  DrawLabel(MachineText(b.label), b, b.enabled != 0);
}

void DrawMainScreen(bool erase) {
  if (!gState.image.Loaded() || IsNil(gState.current)) return;
  int16_t maxX = 0, maxY = 0;
  slots::GetScreenSize(maxX, maxY);
  const WorkArea a = WorkAreaFor(maxX, maxY);
  // Stays set until the last button is drawn. A return added between here and the end would have
  // to clear it, or later single-button draws would no longer erase.
  gState.redrawing = true;
  // The clip window is widened so the erase reaches the whole area below the prompt rows, then
  // narrowed again before anything is drawn.
  slots::SetClipWindow(0, 0, maxX, maxY - kPromptRows);
  if (erase) slots::ClearRectangle(0, 0, maxX, maxY);
  // A new screen starts scrolled to its top left with a fresh keyboard button; redrawing the same
  // screen keeps both.
  if (gState.current != gState.drawnLast) {
    ui::PointerState.left = 0;
    ui::PointerState.top = 0;
    ui::PointerState.right = S(maxX - 10);
    ui::PointerState.bottom = S(maxY - 20);
    ResetKeyboardButton();
    gState.drawnLast = gState.current;
  }
  slots::SetClipWindow(0, 0, maxX - 10, maxY - 20);
  // The logo goes first, so the frame, categories and buttons are drawn over it.
  if (gState.current == lib::HubDataHeaderAt(gState.image.base).startScreen && ui::ScopeLevel == 0) {
    DrawStartupLogo(gState.image.base, a.w, a.h);
  }
  // Title bar and frame.
  slots::SetColor(lib::HubDataHeaderAt(gState.image.base).headerColour);
  if (ui::ColourCount < 4) {
    Outline(0, 0, a.w, 16);
  } else {
    slots::FillRectangle(0, 0, a.w, 16);
  }
  slots::DrawLine(a.w, 0, a.w, a.h);
  slots::DrawLine(a.w, a.h, 0, a.h);
  slots::DrawLine(0, a.h, 0, 0);
  const ScreenRecord& screen = lib::ScreenRecordAt(gState.current);
  DrawBarText(MachineText(screen.name, kScreenNameMax), 8, 12);
  std::string project = "Project : ";
  project += DesignName();
  project += " Design";
  DrawBarText(project, (a.w - kCellWidth * int(project.size())) / 2, 12);
  // The 15 characters take 120 pixels, so starting 136 from the right leaves a margin of 16.
  DrawBarText(kVersionText, a.w - 136, 12);

  // Rebuilt on each draw, so the table holds keys of the current screen's buttons only.
  ClearHotKeyTable();
  for (FarPtr c = screen.firstCategory; !IsNil(c); c = lib::CategoryRecordAt(c).next) {
    if (!HasButtons(c)) continue;
    DrawCategory(c);
    for (FarPtr b = lib::CategoryRecordAt(c).firstButton; !IsNil(b); b = lib::ButtonRecordAt(b).next) {
      const uint16_t key = lib::ButtonRecordAt(b).hotKey;
      // A hotKey of 0 means the button has none. Disabled buttons are entered too.
      if (key) AddHotKey(key, b);
      DrawMainButton(c, b, b == gState.highlighted);
    }
  }
  gState.redrawing = false;
}

bool MovePointerBetweenButtons(uint16_t key) {
  const std::vector<FarPtr> categories = CategoriesWithButtons(gState.current);
  if (key != ui::kKeyHome && key != ui::kKeyEnd && key != ui::kKeyTab && key != ui::kKeyBacktab &&
      key != ui::kKeySpace) {
    return false;
  }
  // The key still counts as handled when there is no button to move to.
  if (categories.empty()) return true;
  // The keyboard category may not be in the list, for example when it is NIL. Tab then starts at
  // the first category and Backtab at the last.
  const auto at = std::find(categories.begin(), categories.end(), gState.keyCategory);
  const size_t n = categories.size();
  const size_t index = at == categories.end() ? 0 : size_t(at - categories.begin());
  FarPtr category = kNilPtr;
  switch (key) {
    case ui::kKeyHome:
      category = categories.front();
      break;
    case ui::kKeyEnd:
      category = categories.back();
      break;
    case ui::kKeyTab:
      category = at == categories.end() ? categories.front() : categories[(index + 1) % n];
      break;
    case ui::kKeyBacktab:
      // Adding n before subtracting keeps the unsigned index from going below zero: from index 0
      // of 3 it gives 2, the last category.
      category = at == categories.end() ? categories.back() : categories[(index + n - 1) % n];
      break;
    default: {
      // Space: the pointer to the keyboard button, the next one of its
      // category becomes the keyboard button.
      if (at == categories.end() || IsNil(gState.keyButton)) {
        category = categories.front();
        break;
      }
      const FarPtr button = gState.keyButton;
      PointAtButton(gState.keyCategory, button);
      const FarPtr next = lib::ButtonRecordAt(button).next;
      // Advancing comes after PointAtButton, which sets keyButton itself. With buttons A and B,
      // the first Space points at A and the second at B, and a third wraps round to A.
      gState.keyButton = IsNil(next) ? lib::CategoryRecordAt(gState.keyCategory).firstButton : next;
      return true;
    }
  }
  // The button pointed at stays the keyboard button, so a Space right after Tab points at it once
  // more before moving on.
  PointAtButton(category, lib::CategoryRecordAt(category).firstButton);
  return true;
}

}  // namespace hub::shell
