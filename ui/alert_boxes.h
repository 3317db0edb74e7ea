// Modal message boxes over whatever the screen shows: up to 16 lines, "OK",
// on request "View/Output" and "View/Source" (the text editor on the output
// or a source file) and the check box "Recover incomplete commands"; and the
// choice box of three lines and up to three buttons. Boxes nest in five
// levels, each with its own dialog scope; the help viewer shares them.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/machine/farptr.h"

namespace hub::ui {

using hub::pc::FarPtr;

// AlertFlags.
enum : uint16_t {
  kAlertViewOutput = 0x02,
  kAlertRecoverCheckBox = 0x04,
  kAlertViewSource = 0x10,
};

constexpr uint16_t kAlertLevels = 5;
constexpr uint16_t kAlertLines = 16;

// AlertLevel: one record per box level 1 to 5.
struct AlertLevel {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  FarPtr text{0, 0xFFFF};         // the help viewer's text buffer
  FarPtr lines[kAlertLines] = {};  // counted texts; the first NIL ends them
  uint16_t lineCount = 0;
  FarPtr name1{0, 0xFFFF}, name2{0, 0xFFFF};  // the help viewer's 65-byte counted names
  uint16_t scope = 0;             // the dialog scope the box holds open
};

// Module initialisation (once).
void InitAlerts();

// The box on top (0: none), after dropping the levels whose scopes were
// closed beneath them (by the resume point after Ctrl-Break, say).
uint16_t AlertLevelInUse();
AlertLevel& AlertLevelRecord(uint16_t level);  // 1-based

// x1 = y1 = 0 asks for a box centred in the world: x2 and y2 are its size.
bool AlertBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::span<const FarPtr> lines, FarPtr source,
              uint16_t flags);
bool ShowMessage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FarPtr text, uint16_t flags);
bool ShowMessageWithSource(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FarPtr text, FarPtr source,
                           uint16_t flags);
bool ShowMessageWithName(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FarPtr text, std::string_view name,
                         uint16_t flags);
bool ShowMessageWithTwoNames(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FarPtr text, std::string_view name1,
                             std::string_view name2, uint16_t flags);
// 0, 1 or 2: the button chosen; NIL buttons are left out, a NIL line ends the lines.
uint16_t AskChoice(int16_t x1, int16_t y1, int16_t x2, int16_t y2, FarPtr button1, FarPtr button2, FarPtr button3,
                   FarPtr line1, FarPtr line2, FarPtr line3);

// For the help viewer: takes the next level (centred when asked) with its
// scope open and the pointer off; LeaveAlertLevel closes the scope, lowers
// the level and repaints what lay beneath.
uint16_t EnterAlertLevel(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void LeaveAlertLevel();
// Only lowers the level counter (the help viewer closes and repaints itself).
void LowerAlertLevel();
// Draws a level's box: the double frame, its lines and the help viewer's
// not-found lines.
void DrawAlertLevel(uint16_t level, bool erase);

// The box rectangle centred on the world (PointerState's extents).
void CentreAlertBox(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);

}  // namespace hub::ui
