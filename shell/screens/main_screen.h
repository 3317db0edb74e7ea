// The main screen: the layout that writes every category and button
// rectangle into the data file's records (signed 16-bit arithmetic, as the
// records hold), the tool probe that enables the buttons whose tool set is
// installed, the drawing of the title bar, categories and buttons by colour
// count, and the keyboard moves between buttons.
#pragma once
#include <cstdint>
#include <string>

#include "platform/machine/farptr.h"
#include "shell/screens/hub_data_file.h"

namespace hub::shell {

using hub::pc::FarPtr;

// The work area of a screen of maxX x maxY.
struct WorkArea {
  int16_t maxX, maxY;
  int16_t w, h;  // maxX - 10 and maxY - 20, at least 629 and 329
};
WorkArea WorkAreaFor(int16_t maxX, int16_t maxY);
// The work area of the bound driver's screen.
WorkArea CurrentWorkArea();

void InitMainScreen();

// Writes the rectangles of every screen's categories and buttons for a work
// area (no probe, no screen change).
void ComputeLayout(FarPtr image, const WorkArea& area);
// The programs the probe looks for in DRELMEXE, and the enabling of every
// button from what it found.
constexpr unsigned kProbedTools = 5;
extern const char* const kProbedToolNames[kProbedTools];
void ApplyToolProbe(FarPtr image, const bool present[kProbedTools]);
void ProbeTools(FarPtr image);
// The whole layout after a load: rectangles for the bound screen, the probe,
// and the start-up screen current with its first button the keyboard button.
void LayOutScreens(const HubDataImage& image);

// The image the screen shows and its state.
const HubDataImage& MainImage();
FarPtr CurrentScreen();
void SetCurrentScreen(FarPtr screen);
FarPtr HighlightedButton();
void SetHighlightedButton(FarPtr button);
FarPtr KeyboardCategory();
FarPtr KeyboardButton();
// The keyboard button: the first button of the first category of the
// current screen that has buttons (NIL when none has).
void ResetKeyboardButton();

// Pointer window, clip window, scale 1 and origin (0, 10) for the screen.
void PrepareMainScreen();
// The whole screen, erasing first when erase; also the toolkit's redraw hook.
void DrawMainScreen(bool erase);
// One button, normal or highlighted (pressed); its rectangle is erased first
// unless the whole screen is being drawn.
void DrawMainButton(FarPtr category, FarPtr button, bool highlighted);
// The category of the current screen holding button; NIL when none does.
FarPtr CategoryOfButton(FarPtr button);

// HOME, END, Tab, BACKTAB and space: the pointer to the centre of the chosen
// button. FALSE for any other key.
bool MovePointerBetweenButtons(uint16_t key);

// The label split at "/" and the size it takes in button columns and rows.
struct LabelSize {
  int columns, rows;
};
LabelSize LabelSizeOf(const std::string& label);

// NUL-terminated text at p inside machine memory (at most max characters).
std::string MachineText(FarPtr p, unsigned max = 255);

}  // namespace hub::shell
