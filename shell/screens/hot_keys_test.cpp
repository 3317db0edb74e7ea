// Hot keys: the table's order and its 50 entries, the assignment with its
// ignored keys, ESC and DEL, the listed key texts, and the list box.
#include "shell/screens/hot_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/hub_data_layout.h"
#include "shell/screens/local_configuration.h"
#include "shell/screens/main_screen.h"
#include "shell/screens/shell_boxes.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/key_names.h"

namespace hub::shell {
namespace {

using testing::ImageFixture;
using testing::ShellRig;
using ui::testing::UiRig;
constexpr FarPtr kNil{0, 0xFFFF};

TEST(HotKeyTable, FirstEntryWinsAndTheFiftyFirstIsDropped) {
  ClearHotKeyTable();
  EXPECT_TRUE(lib::IsNil(FindHotKey('a')));
  AddHotKey('a', FarPtr(0x1000, 1));
  AddHotKey('a', FarPtr(0x1000, 2));
  EXPECT_EQ(FindHotKey('a'), FarPtr(0x1000, 1)) << "a key used twice: the one drawn first";
  for (uint16_t k = 2; k < 50; ++k) AddHotKey(uint16_t(300 + k), FarPtr(0x1000, k + 1));
  AddHotKey(999, FarPtr(0x2000, 0));
  EXPECT_EQ(HotKeyCount(), 50u);
  EXPECT_TRUE(lib::IsNil(FindHotKey(999))) << "a 51st entry does not fit";
  EXPECT_EQ(FindHotKey(349), FarPtr(0x1000, 50));
  ClearHotKeyTable();
  EXPECT_EQ(HotKeyCount(), 0u);
}

TEST(HotKeyTable, KeyTexts) {
  struct Case {
    uint16_t key;
    const char* text;
  };
  const Case cases[] = {
      {13, "ENTER"}, {1, "^A"},      {27, "ESC"}, {31, "^_"},    {32, " "},  {'a', "a"},
      {255, "\xFF"}, {256, "\x00"},  {288, "F1"}, {292, "F5"},   {430, "U"}, {1000, ""},
  };
  for (const Case& c : cases) {
    char text[24];
    HotKeyText(c.key, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(c.text)) << c.key;
  }
}

TEST(HotKeyAssign, IgnoredKeysEscDelAndAKey) {
  ShellRig rig;
  struct Case {
    const char* what;
    std::vector<const char*> keys;
    uint16_t before, after;
    bool listed;
  };
  const Case cases[] = {
      {"the ignored keys, then F5", {"Home", "End", "Down", "Left", "Right", "Up", "Enter", "Space", "F5"}, 0, 292,
       true},
      {"ESC keeps the key", {"Esc"}, 292, 292, false},
      {"DEL clears it", {"Del"}, 292, 0, false},
      {"a letter", {"x"}, 0, 'x', true},
      {"a key over another", {"Ctrl-F1"}, 'x', 300, true},
  };
  for (const Case& c : cases) {
    ImageFixture image;
    const FarPtr button = image.Button({});
    lib::ButtonRecordAt(button).hotKey = c.before;
    ClearHotKeyTable();
    SetLocalConfigurationsChanged(false);
    for (const char* k : c.keys) UiRig::Keys({k});
    EXPECT_EQ(AssignHotKey(button), 0) << c.what;
    EXPECT_EQ(lib::ButtonRecordAt(button).hotKey, c.after) << c.what;
    EXPECT_EQ(FindHotKey(c.after) == button, c.listed) << c.what;
    EXPECT_TRUE(LocalConfigurationsChanged()) << c.what;
  }
}

// The list box: drawn only with what it holds, closed by OK.
TEST(HotKeyList, ShowsTheScreensKeysUntilOk) {
  ShellRig rig;
  ImageFixture image;
  std::vector<ImageFixture::ButtonSpec> specs(40);
  FarPtr next = kNil;
  for (size_t i = specs.size(); i-- > 0;) {
    specs[i].next = next;
    next = image.Button(specs[i]);
    lib::ButtonRecordAt(next).hotKey = uint16_t(288 + i % 12);
    lib::ButtonRecordAt(next).label = image.Text("A label of thirty characters..");
  }
  const FarPtr category = image.Category("Editors", next, kNil);
  const FarPtr screen = image.Screen("Main", kNil, kNil, category, kNil);
  image.Header(screen, screen);
  LayOutScreens(image.image());
  ComputeShellAreas(639, 479);
  const ShellArea box = DialogArea();
  UiRig::Keys({"Enter"});  // the pointer starts on OK
  EXPECT_EQ(ShowHotKeys(), 0);
  // 40 entries in two columns: 16 lines fit above OK, the rest is left out.
  const int lastLine = box.y1 + 54 + 10 * 15 + 10, afterLast = lastLine + 10;
  bool drawn = false, past = false;
  // Device rows are 10 below the drawing's; the labels' cells right of the OK button.
  for (int x = box.x1 + 150; x < box.x1 + 250; ++x) {
    for (int y = lastLine - 8; y <= lastLine; ++y) drawn = drawn || UiRig::Pixel(x, y) != 0;
    for (int y = afterLast - 7; y <= afterLast; ++y) past = past || UiRig::Pixel(x, y) != 0;
  }
  EXPECT_TRUE(drawn) << "the sixteenth line";
  EXPECT_FALSE(past) << "no seventeenth line";
  // The label is cut at 20 characters: nothing beyond its 20th cell.
  bool beyond = false;
  for (int x = box.x1 + 88 + 8 * 20 + 1; x < box.x1 + 271; ++x) {
    for (int y = box.y1 + 54 + 10 - 8; y <= box.y1 + 54 + 10; ++y) beyond = beyond || UiRig::Pixel(x, y) != 0;
  }
  EXPECT_FALSE(beyond);
}

}  // namespace
}  // namespace hub::shell
