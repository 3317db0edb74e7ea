// The main screen: the layout's rectangles on five screen sizes, label sizes,
// the tool probe, the drawing by colour count and the keyboard moves.
#include "shell/screens/main_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/hub_data_layout.h"
#include "platform/machine/memory.h"
#include "shell/screens/hot_keys.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/key_names.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

using lib::ButtonRecordAt;
using lib::CategoryRecordAt;
using testing::ImageFixture;
using testing::ShellRig;
// The nil far pointer that ends the lists built here; an offset of 0xFFFF marks it, so a segment
// of 0 alone does not.
constexpr FarPtr kNil{0, 0xFFFF};

// Corners as the records hold them, right and bottom included: the drawing tests find the bevel's
// colour at (right, bottom) itself.
struct Rect {
  int left, top, right, bottom;
  // EXPECT_EQ on rectangles needs this comparison, and the operator below makes a failure print
  // the corners instead of raw bytes.
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
Rect CategoryRect(FarPtr c) {
  const auto& r = CategoryRecordAt(c);
  return {r.left, r.top, r.right, r.bottom};
}
Rect ButtonRect(FarPtr b) {
  const auto& r = ButtonRecordAt(b);
  return {r.left, r.top, r.right, r.bottom};
}

// One button as a test writes it down. The tests fill it by position, so the order of the members
// matters; a tool set left out is ANY and a hot key left out is 0.
struct ButtonSpec {
  std::string label;
  uint8_t row, column;
  uint8_t toolSet = lib::kTokAny;
  uint16_t hotKey = 0;
};

// Buttons of one category, linked in order.
FarPtr Buttons(ImageFixture& image, const std::vector<ButtonSpec>& specs) {
  FarPtr next = kNil;
  // Runs from the last entry to the first because each record takes the pointer to its successor
  // when it is made. The test i-- > 0 keeps the unsigned index from wrapping, and an empty list
  // returns nil.
  for (size_t i = specs.size(); i-- > 0;) {
    ImageFixture::ButtonSpec fields;
    fields.next = next;
    fields.toolSet = specs[i].toolSet;
    const FarPtr b = image.Button(fields);
    ButtonRecordAt(b).label = image.Text(specs[i].label);
    ButtonRecordAt(b).row = specs[i].row;
    ButtonRecordAt(b).column = specs[i].column;
    ButtonRecordAt(b).hotKey = specs[i].hotKey;
    next = b;
  }
  return next;
}

// One category as a test writes it down, its size counted in button columns and rows.
struct CategorySpec {
  std::string name;
  uint8_t width, height;
  std::vector<ButtonSpec> buttons;
};

// One screen of the categories, linked in order; the start-up screen.
FarPtr OneScreen(ImageFixture& image, const std::vector<CategorySpec>& specs, std::vector<FarPtr>* categories) {
  // Built backwards like the buttons, but made[i] keeps the order of the specs, so categories[0]
  // is the first category on the screen.
  FarPtr next = kNil;
  std::vector<FarPtr> made(specs.size());
  for (size_t i = specs.size(); i-- > 0;) {
    const FarPtr c = image.Category(specs[i].name, specs[i].buttons.empty() ? kNil : Buttons(image, specs[i].buttons),
                                    next);
    CategoryRecordAt(c).width = specs[i].width;
    CategoryRecordAt(c).height = specs[i].height;
    made[i] = next = c;
  }
  if (categories) *categories = made;
  const FarPtr screen = image.Screen("Main", kNil, kNil, next, kNil);
  image.Header(screen, screen);
  return screen;
}

// Two categories fill the upper band's five columns, the third moves down,
// the fourth ends within a column of the edge and is stretched, the fifth
// finds the lower band full and goes over it again from the left.
const std::vector<CategorySpec> kLayoutScreen = {
    {"Tool Sets", 2, 2, {{"Edit", 1, 1}, {"Schematic/Editor", 1, 2}}},
    {"Editors", 3, 4, {{"Simulation1", 2, 1}, {"A/B/C", 1, 3}}},
    {"Processors", 2, 1, {{"Net", 1, 1}}},
    {"Reporters", 4, 1, {{"Plot", 1, 3}}},
    {"Empty", 1, 2, {}},
};

// WorkAreaFor takes the largest coordinates as arguments, so one rig serves all five sizes without
// changing the driver.
TEST(MainScreenLayout, RectanglesOnEveryScreenSize) {
  ShellRig rig;
  struct Case {
    int16_t maxX, maxY;
    std::vector<Rect> categories;
    std::vector<std::vector<Rect>> buttons;
  };
  // The lower band starts at h / 2 + 1, h being the work area's height: 329 / 2 + 1 = 165 for 350
  // rows and 747 / 2 + 1 = 374 for 768. Labels set the button sizes: on 640 x 350 the 11
  // characters of "Simulation1" take two columns, 221 to 412, and the three parts of "A/B/C" take
  // two rows, 36 to 93. The stretched fourth category ends at w - 5, which is 629 - 5 = 624 there.
  const Case cases[] = {
      {639, 349,
       {{5, 16, 210, 102}, {211, 16, 519, 160}, {5, 165, 210, 225}, {211, 165, 624, 225}, {5, 165, 107, 257}},
       {{{15, 36, 107, 64}, {108, 36, 200, 64}}, {{221, 65, 412, 93}, {413, 36, 508, 93}}, {{15, 185, 107, 216}},
        {{417, 185, 514, 216}}, {}}},
      {639, 479,
       {{5, 16, 210, 136}, {211, 16, 519, 228}, {5, 230, 210, 306}, {211, 230, 624, 306}, {5, 230, 107, 354}},
       {{{15, 36, 107, 81}, {108, 36, 200, 81}}, {{221, 82, 412, 127}, {413, 36, 508, 127}}, {{15, 250, 107, 297}},
        {{417, 250, 514, 297}}, {}}},
      {719, 347,
       {{5, 16, 236, 102}, {237, 16, 584, 160}, {5, 165, 236, 225}, {237, 165, 704, 225}, {5, 165, 120, 257}},
       {{{15, 36, 120, 64}, {121, 36, 226, 64}}, {{247, 65, 464, 93}, {465, 36, 573, 93}}, {{15, 185, 120, 216}},
        {{471, 185, 582, 216}}, {}}},
      {799, 599,
       {{5, 16, 262, 166}, {263, 16, 649, 288}, {5, 290, 262, 381}, {263, 290, 784, 381}, {5, 290, 133, 444}},
       {{{15, 36, 133, 96}, {134, 36, 252, 96}}, {{273, 97, 516, 157}, {517, 36, 638, 157}}, {{15, 310, 133, 372}},
        {{523, 310, 647, 372}}, {}}},
      {1023, 767,
       {{5, 16, 338, 208}, {339, 16, 839, 372}, {5, 374, 338, 486}, {339, 374, 1008, 486}, {5, 374, 171, 570}},
       {{{15, 36, 171, 117}, {172, 36, 328, 117}}, {{349, 118, 668, 199}, {669, 36, 828, 199}}, {{15, 394, 171, 477}},
        {{673, 394, 834, 477}}, {}}},
  };
  // The layout is written into the records, so each size gets a new image and no rectangle of the
  // size before can satisfy a check.
  for (const Case& c : cases) {
    ImageFixture image;
    std::vector<FarPtr> categories;
    OneScreen(image, kLayoutScreen, &categories);
    ComputeLayout(image.base(), WorkAreaFor(c.maxX, c.maxY));
    for (size_t i = 0; i < categories.size(); ++i) {
      EXPECT_EQ(CategoryRect(categories[i]), c.categories[i]) << c.maxX << " x " << c.maxY << " category " << i;
      size_t k = 0;
      for (FarPtr b = CategoryRecordAt(categories[i]).firstButton; !lib::IsNil(b); b = ButtonRecordAt(b).next, ++k) {
        // Ends the test before a surplus button would index past the expected list; category
        // "Empty" expects none.
        ASSERT_LT(k, c.buttons[i].size());
        EXPECT_EQ(ButtonRect(b), c.buttons[i][k]) << c.maxX << " x " << c.maxY << " category " << i << " button " << k;
      }
    }
  }
}

// The work area is maxX - 10 by maxY - 20, but at least 629 by 329. So 639 x 479 gives 629 x 459,
// while 638 x 348 would give 628 x 328 and is raised to the minimum.
TEST(MainScreenLayout, WorkAreaAndLabelSizes) {
  struct Area {
    int16_t maxX, maxY, w, h;
  };
  for (const Area& a : {Area{639, 479, 629, 459}, Area{600, 300, 629, 329}, Area{638, 348, 629, 329},
                        Area{719, 347, 709, 329}, Area{1023, 767, 1013, 747}}) {
    const WorkArea got = WorkAreaFor(a.maxX, a.maxY);
    EXPECT_EQ(got.w, a.w) << a.maxX;
    EXPECT_EQ(got.h, a.h) << a.maxY;
  }
  struct Label {
    const char* text;
    int columns, rows;
  };
  // A slash splits a label into parts. The longest part sets the columns, one for every ten
  // characters begun, so 11 characters need two and 25 need three. Two parts share a row, so three
  // parts need two rows and five need three. An empty label still takes one of each.
  const Label labels[] = {
      {"", 1, 1},           {"Edit", 1, 1},        {"0123456789", 1, 1}, {"0123456789A", 2, 1},
      {"a/b", 1, 1},        {"a/b/c", 1, 2},       {"a/b/c/d/e", 1, 3},  {"short/0123456789AB", 2, 1},
      {"0123456789012345678901234", 3, 1},
  };
  for (const Label& l : labels) {
    const LabelSize s = LabelSizeOf(l.text);
    EXPECT_EQ(s.columns, l.columns) << l.text;
    EXPECT_EQ(s.rows, l.rows) << l.text;
  }
}

// A button's tool set picks the one program whose absence disables it. The exemptions go before
// that: a category named "User" or a label "To Main" or "Edit File" keeps even a NOT button or one
// with a missing program enabled.
TEST(MainScreenProbe, MissingProgramsByToolSetCategoryAndLabel) {
  ShellRig rig;
  struct Case {
    const char* what;
    int missing;  // index into the probed programs, -1 none
    const char* category;
    const char* label;
    uint8_t toolSet;
    uint8_t enabled;
  };
  // The index of the missing program follows the order of the present array: QUILL, EVALWAVE,
  // HOLETAP, GAT, SOCKETIN.
  const Case cases[] = {
      {"every program there", -1, "Editors", "Quill", lib::kTokCap, 1},
      {"QUILL.EXE missing: CAP", 0, "Editors", "Quill", lib::kTokCap, 0},
      {"EVALWAVE.EXE missing: EMU", 1, "Editors", "Wave", lib::kTokEmu, 0},
      {"HOLETAP.EXE missing: LAY", 2, "Editors", "Board", lib::kTokLay, 0},
      {"GAT.EXE missing: GAT", 3, "Editors", "Logic", lib::kTokGat, 0},
      {"SOCKETIN.EXE missing: WIZ", 4, "Editors", "Wiz", lib::kTokWiz, 0},
      {"another program missing leaves CAP", 3, "Editors", "Quill", lib::kTokCap, 1},
      {"ANY is never disabled", 0, "Editors", "Any", lib::kTokAny, 1},
      {"NOT is always disabled", -1, "Editors", "Not", lib::kTokNot, 0},
      {"QRX is not probed", 0, "Editors", "Qrx", lib::kTokQrx, 1},
      {"the User category is exempt", 3, "User", "Logic", lib::kTokGat, 1},
      {"so is NOT there", -1, "User", "Not", lib::kTokNot, 1},
      {"the category name is compared exactly", 3, "USER", "Logic", lib::kTokGat, 0},
      {"To Main is exempt", 0, "Editors", "To Main", lib::kTokNot, 1},
      {"Edit File is exempt", 0, "Editors", "Edit File", lib::kTokCap, 1},
      {"labels are compared exactly", 0, "Editors", "to main", lib::kTokCap, 0},
  };
  for (const Case& c : cases) {
    ImageFixture image;
    std::vector<FarPtr> categories;
    OneScreen(image, {{c.category, 1, 1, {{c.label, 1, 1, c.toolSet}}}}, &categories);
    const FarPtr button = CategoryRecordAt(categories[0]).firstButton;
    // Starts from the opposite of the expected value, so a probe that leaves the button untouched
    // fails the case.
    ButtonRecordAt(button).enabled = c.enabled ? 0 : 1;  // the probe sets every button
    bool present[kProbedTools] = {true, true, true, true, true};
    if (c.missing >= 0) present[c.missing] = false;
    ApplyToolProbe(image.base(), present);
    EXPECT_EQ(ButtonRecordAt(button).enabled, c.enabled) << c.what;
  }
}

TEST(MainScreenProbe, LooksInTheProgramDirectory) {
  ShellRig rig;
  // Four of the five programs go where the probe looks. The fifth is put in the root below, so it
  // exists but must still count as missing.
  for (const char* name : {"QUILL.EXE", "EVALWAVE.EXE", "HOLETAP.EXE", "SOCKETIN.EXE"}) {
    rig.WriteFile(std::string("HUB/EXE/") + name, "MZ");
  }
  rig.WriteFile("GAT.EXE", "MZ");  // not in DRELMEXE
  ImageFixture image;
  std::vector<FarPtr> categories;
  OneScreen(image, {{"Editors", 3, 1, {{"Quill", 1, 1, lib::kTokCap}, {"Logic", 1, 2, lib::kTokGat}}}}, &categories);
  // Laying out also runs the probe, makes the start-up screen current and puts the keyboard button
  // on its first button; the checks below cover all three.
  LayOutScreens(image.image());
  const FarPtr quill = CategoryRecordAt(categories[0]).firstButton;
  EXPECT_EQ(ButtonRecordAt(quill).enabled, 1);
  EXPECT_EQ(ButtonRecordAt(ButtonRecordAt(quill).next).enabled, 0);
  EXPECT_EQ(CurrentScreen(), lib::HubDataHeaderAt(image.base()).startScreen);
  EXPECT_EQ(KeyboardButton(), quill);
}

// Device pixels of the main screen (the driver shows colours 7 and 8
// exchanged, so the fixture uses neither) are 10 rows below its drawing origin.
uint8_t At(int x, int y) { return ui::testing::UiRig::Pixel(x, y + 10); }

// An image with one enabled and one disabled button. The far pointers lead to records of this
// image, so they are used only while it lives.
struct DrawnScreen {
  ImageFixture image;
  std::vector<FarPtr> categories;
  FarPtr enabled, disabled;
};

// Set ui::ColourCount before drawing; this function only prepares the records and the screen.
void MakeDrawnScreen(DrawnScreen& s) {
  OneScreen(s.image, {{"Editors", 2, 1, {{"On", 1, 1, lib::kTokAny, 'a'}, {"Off", 1, 2, lib::kTokNot, 289}}}},
            &s.categories);
  lib::CategoryRecord& c = CategoryRecordAt(s.categories[0]);
  // Every part gets a colour of its own, none of them 0, so one pixel tells which part was drawn
  // there and 0 means nothing was.
  c.borderColour = 4;
  c.normalColour = 2;
  c.highlightColour = 12;
  c.upperLeftColour = 15;
  c.lowerRightColour = 5;
  lib::HubDataHeaderAt(s.image.base()).headerColour = 1;
  // The layout's probe is what disables the NOT button. PrepareMainScreen comes after it, as in
  // the other users of the screen.
  LayOutScreens(s.image.image());
  s.enabled = c.firstButton;
  s.disabled = ButtonRecordAt(s.enabled).next;
  PrepareMainScreen();
}

TEST(MainScreenDrawing, SixteenColours) {
  ShellRig rig;
  ui::ColourCount = 16;
  SetDesignName("AMP");
  DrawnScreen s;
  MakeDrawnScreen(s);
  DrawMainScreen(true);
  const Rect on = ButtonRect(s.enabled), off = ButtonRect(s.disabled);
  EXPECT_EQ(At(300, 2), 1) << "the title bar is filled";
  // The frame lies on the work area's far edges: 639 x 479 gives w = 629 and h = 459, the two
  // coordinates tested here.
  EXPECT_EQ(At(629, 200), 1) << "the frame's right side";
  EXPECT_EQ(At(200, 459), 1) << "the frame's bottom";
  EXPECT_EQ(At(on.left, on.top), 15);
  EXPECT_EQ(At(on.left + 2, on.top + 2), 15) << "a bevel of three pixels";
  EXPECT_EQ(At(on.right, on.bottom), 5);
  EXPECT_EQ(At(on.right - 2, on.bottom - 2), 5);
  EXPECT_EQ(At(on.left + 3, on.top + 3), 2) << "the face";
  // The disabled button's outline takes the lower-right colour even at its upper left corner,
  // where an enabled one has 15.
  EXPECT_EQ(At(off.left, off.top), 5);
  EXPECT_EQ(At(off.left + 1, off.top + 5), 5) << "inset 1 with 16 colours";
  EXPECT_EQ(At(off.left + 3, off.top + 5), 0) << "a disabled button has no face";
  const Rect cat = CategoryRect(s.categories[0]);
  EXPECT_EQ(At(cat.left + 2, cat.top + 20), 4) << "the category frame in its border colour";
  // A disabled button's hot key is listed as well, so the lookup finds it; whether it may run is
  // decided later, when its action is run.
  ASSERT_EQ(HotKeyCount(), 2u) << "the draw lists both hot keys";
  EXPECT_EQ(FindHotKey(289), s.disabled);

  // The highlighted button is named before the pressed drawing, the same order the selection code
  // uses.
  SetHighlightedButton(s.enabled);
  DrawMainButton(s.categories[0], s.enabled, true);
  EXPECT_EQ(At(on.left, on.top), 5) << "pressed: the bevel colours exchanged";
  EXPECT_EQ(At(on.right, on.bottom), 15);
  EXPECT_EQ(At(on.left + 3, on.top + 3), 12) << "the highlighted face";
  // No call here has cleared the highlighted button, so the last argument alone is enough to bring
  // back the normal face.
  DrawMainButton(s.categories[0], s.enabled, false);
  EXPECT_EQ(At(on.left + 3, on.top + 3), 2) << "drawn normal again";
}

TEST(MainScreenDrawing, TwoColours) {
  ShellRig rig;
  // Only the toolkit's colour count changes, not the driver, so the records' colours 15, 2 and 5
  // can still be read back from the screen.
  ui::ColourCount = 2;
  SetDesignName("AMP");
  DrawnScreen s;
  MakeDrawnScreen(s);
  DrawMainScreen(true);
  const Rect on = ButtonRect(s.enabled), off = ButtonRect(s.disabled);
  EXPECT_EQ(At(0, 0), 1) << "the bar's outline";
  EXPECT_EQ(At(300, 5), 0) << "an outlined bar, not a filled one";
  EXPECT_EQ(At(on.left, on.top), 15);
  // The face still covers the pixel 3 in from the corner, as with 16 colours, so the thinner bevel
  // leaves a black gap between the two.
  EXPECT_EQ(At(on.left + 1, on.top + 1), 0) << "a bevel of one pixel";
  EXPECT_EQ(At(on.left + 3, on.top + 3), 2);
  EXPECT_EQ(At(off.left + 1, off.top + 5), 0) << "no inset 1 with fewer colours";
  EXPECT_EQ(At(off.left + 4, off.top + 5), 5) << "inset 4 instead";
}

TEST(MainScreenDrawing, TheLogoOnlyOnTheStartScreenWithoutADialog) {
  ShellRig rig;
  ui::ColourCount = 16;
  DrawnScreen s;
  MakeDrawnScreen(s);
  // The built-in main picture's corner on 640 x 480.
  DrawMainScreen(true);
  EXPECT_EQ(At(152, 334), 4) << "the start-up screen";
  ui::OpenDialogScope(nullptr);
  DrawMainScreen(true);
  // The first drawing left 4 at this pixel, so 0 also shows that a full redraw removes the old
  // logo.
  EXPECT_EQ(At(152, 334), 0) << "a dialog is open";
  // The dialog is closed first, so that only the change of screen can keep the logo away in the
  // next check.
  ui::CloseDialogScope();
  // The second screen shares the first one's category, which already has its rectangles, so it can
  // be drawn without another layout.
  const FarPtr other = s.image.Screen("Other", kNil, kNil, s.categories[0], kNil);
  SetCurrentScreen(other);
  DrawMainScreen(true);
  EXPECT_EQ(At(152, 334), 0) << "another screen";
  EXPECT_EQ(KeyboardButton(), s.enabled) << "a screen drawn first resets the keyboard button";
}

// Empty categories stand at the start, in the middle and at the end, so each move and each wrap
// has to step over one.
TEST(MainScreenKeys, MovesBetweenButtonsPastEmptyCategories) {
  ShellRig rig;
  ImageFixture image;
  std::vector<FarPtr> c;
  OneScreen(image,
            {{"Empty", 1, 1, {}},
             {"A", 2, 1, {{"a1", 1, 1}, {"a2", 1, 2}}},
             {"Empty", 1, 1, {}},
             {"B", 1, 1, {{"b1", 1, 1}}},
             {"C", 1, 1, {{"c1", 1, 1}}},
             {"Empty", 1, 1, {}}},
            &c);
  LayOutScreens(image.image());
  const FarPtr a1 = CategoryRecordAt(c[1]).firstButton, a2 = ButtonRecordAt(a1).next;
  const FarPtr b1 = CategoryRecordAt(c[3]).firstButton, c1 = CategoryRecordAt(c[4]).firstButton;
  EXPECT_EQ(KeyboardButton(), a1) << "the first category with buttons";
  struct Step {
    uint16_t key;
    FarPtr pointedAt;    // the button under the pointer after the key
    FarPtr keyButton;    // the keyboard button after it
  };
  // The steps build on each other. Tab, Backtab, Home and End put the pointer and the keyboard
  // button on the same button. Space points at the keyboard button and then advances it within its
  // category: from a1 the pointer goes to a1 and the keyboard button to a2, and the next Space
  // points at a2 and wraps to a1, not on to b1.
  const Step steps[] = {
      {ui::kKeyTab, b1, b1},     {ui::kKeyTab, c1, c1},      {ui::kKeyTab, a1, a1} /* after the last, the first */,
      {ui::kKeyBacktab, c1, c1} /* before the first, the last */, {ui::kKeyBacktab, b1, b1},
      {ui::kKeyHome, a1, a1},    {ui::kKeySpace, a1, a2},    {ui::kKeySpace, a2, a1} /* after the last, the first */,
      {ui::kKeyEnd, c1, c1},     {ui::kKeySpace, c1, c1},
  };
  int n = 0;
  for (const Step& s : steps) {
    EXPECT_TRUE(MovePointerBetweenButtons(s.key));
    const auto& b = ButtonRecordAt(s.pointedAt);
    // The pointer lands on the button's centre, with halves dropped: edges 15 and 107 give 61.
    EXPECT_EQ(ui::PointerState.pointerX, (b.left + b.right) / 2) << "step " << n;
    EXPECT_EQ(ui::PointerState.pointerY, (b.top + b.bottom) / 2) << "step " << n;
    EXPECT_EQ(KeyboardButton(), s.keyButton) << "step " << n;
    ++n;
  }
  // FALSE means the key is not one of these moves, so the caller can still use it for something
  // else.
  EXPECT_FALSE(MovePointerBetweenButtons(ui::kKeyUp));
}

TEST(MainScreenKeys, AScreenWithoutButtonsLeavesNoKeyboardButton) {
  ShellRig rig;
  ImageFixture image;
  OneScreen(image, {{"Empty", 1, 1, {}}}, nullptr);
  LayOutScreens(image.image());
  EXPECT_TRUE(lib::IsNil(KeyboardButton()));
  const int16_t x = ui::PointerState.pointerX;
  for (uint16_t key : {ui::kKeyHome, ui::kKeyEnd, ui::kKeyTab, ui::kKeyBacktab, ui::kKeySpace}) {
    // The keys still count as handled when there is nowhere to go; only the pointer stays where it
    // was.
    EXPECT_TRUE(MovePointerBetweenButtons(key));
  }
  EXPECT_EQ(ui::PointerState.pointerX, x);
}

}  // namespace
}  // namespace hub::shell
