// The prompt line's text input and the pick menu.
#include "ui/prompt_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "ui/driver_slots.h"
#include "ui/keyboard.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;

class PromptLine : public ::testing::Test {
 protected:
  void SetUp() override { rig_ = std::make_unique<UiRig>(); }

  // Reads as many characters as the length byte says, so a marker left behind an empty text does
  // not show here and has to be checked separately.
  std::string Text(FarPtr buffer) const {
    std::string s(pc::Peek8(buffer), '\0');
    pc::CopyFromReal(s.data(), buffer + 1, s.size());
    return s;
  }
  // A pick list of the entries, each a length byte and its characters.
  FarPtr PickList(const std::vector<std::string>& entries) {
    std::string bytes;
    for (const std::string& e : entries) bytes += char(e.size()) + e;
    // A zero length ends the list; with no entries this byte is the whole list.
    bytes += '\0';
    const FarPtr at = rig_->Data(uint16_t(bytes.size()));
    pc::CopyToReal(at, bytes.data(), bytes.size());
    return at;
  }

  std::unique_ptr<UiRig> rig_;
};

// Each case queues its keys first and then calls InputLine, which takes them up to Enter or Esc,
// so each ends with one of these. The cursor starts behind the preset text: with "abc", two Lefts
// put it on b, and X typed there gives "aXbc".
TEST_F(PromptLine, KeySequencesEditTheLine) {
  struct Case {
    const char* what;
    std::string preset;
    std::vector<const char*> keys;  // names, or "=text" to type text
    std::string want;
    uint8_t firstByte;  // the first character position afterwards
    uint32_t beeps;
  } cases[] = {
      {"a preset text kept on Enter", "abc", {"Enter"}, "abc", 'a', 0},
      {"insert at the cursor", "abc", {"Left", "Left", "=X", "Enter"}, "aXbc", 'a', 0},
      {"Home, Del and End, Backspace", "abcd", {"Home", "Del", "End", "Backspace", "Enter"}, "bc", 'b', 0},
      {"Del on the end marker and Backspace at 0 do nothing", "ab", {"Del", "Home", "Backspace", "Enter"}, "ab",
       'a', 0},
      {"cursor keys stop at both ends", "ab", {"Right", "Home", "Left", "=x", "Enter"}, "xab", 'x', 0},
      {"braces are characters here", "", {"={a}", "Enter"}, "{a}", '{', 0},
      {"ESC empties the text and marks it", "abc", {"Esc"}, "", 0x1B, 0},
      {"an emptied line on Enter is marked CR", "a", {"Backspace", "Enter"}, "", 0x0D, 0},
      {"keys without a use beep", "", {"Tab", "F1", "Up", "=q", "Enter"}, "q", 'q', 2},
  };
  for (const Case& c : cases) {
    const FarPtr buffer = rig_->PutCounted(c.preset, kLineBufferBytes);
    for (const char* k : c.keys) {
      if (k[0] == '=') {
        UiRig::Type(k + 1);
      } else {
        UiRig::Keys({k});
      }
    }
    const uint32_t beeps = UiRig::Beeps();
    InputLine(rig_->PutCounted("Name:"), buffer);
    EXPECT_EQ(Text(buffer), c.want) << c.what;
    // Checked even for an empty result, where the length byte is 0 and this position holds 1Bh
    // after Esc or 0Dh after Enter.
    EXPECT_EQ(pc::Peek8(buffer + 1), c.firstByte) << c.what;
    EXPECT_EQ(UiRig::Beeps() - beeps, c.beeps) << c.what;
  }
}

TEST_F(PromptLine, TheLineHoldsAtMost125Characters) {
  // One short of the limit: b fills position 125, and c is refused with a beep while the text
  // stays as it is.
  const FarPtr buffer = rig_->PutCounted(std::string(124, 'a'), kLineBufferBytes);
  UiRig::Type("bc");
  UiRig::Keys({"Enter"});
  const uint32_t beeps = UiRig::Beeps();
  InputLine(rig_->PutCounted(""), buffer);
  EXPECT_EQ(Text(buffer), std::string(124, 'a') + "b");
  EXPECT_EQ(UiRig::Beeps(), beeps + 1);  // the 126th character
}

TEST_F(PromptLine, TheTextScrollsToKeepTheCursorInView) {
  struct Case {
    uint16_t n, cursor;
    int16_t visible;
    uint16_t first;
  } cases[] = {
      {40, 30, 20, 20}, {40, 10, 20, 0}, {40, 15, 20, 5}, {40, 39, 20, 20}, {20, 19, 20, 0},
      {4, 3, 1, 3},     {4, 0, 1, 0},    {5, 2, 0, 0},
  };
  // The expected values fit cursor - visible / 2, held between 0 and n - visible. With 40
  // characters and 20 cells, cursor 15 gives 5, while cursor 39 gives 29, cut to 20; zero cells
  // give 0.
  for (const Case& c : cases) {
    EXPECT_EQ(FirstShownPosition(c.n, c.cursor, c.visible), c.first) << c.n << " " << c.cursor << " " << c.visible;
  }
}

TEST_F(PromptLine, APromptReachingTheRightEdgeStillTakesText) {
  const FarPtr buffer = rig_->PutCounted("", kLineBufferBytes);
  UiRig::Type("xyz");
  UiRig::Keys({"Enter"});
  // Ninety characters at 8 pixels each would take 720 pixels, more than the 640 of the screen; the
  // typed keys must still arrive in the buffer.
  InputLine(rig_->PutCounted(std::string(90, 'P')), buffer);
  EXPECT_EQ(Text(buffer), "xyz");
}

TEST_F(PromptLine, PickFromListByLettersArrowsAndEscape) {
  // Edit and exit share a first letter to show that a letter takes the first match, whatever its
  // case. A matching letter ends the menu without Enter, and x beeps because letters inside an
  // entry do not count.
  const FarPtr list = PickList({"Edit", "exit", "Run"});
  struct Case {
    std::vector<const char*> keys;
    uint16_t want;
    uint32_t beeps;
  } cases[] = {
      {{"e"}, 1, 0},
      {{"R"}, 3, 0},
      {{"x", "Space", "F1", "Esc"}, 0, 3},
      {{"Down", "Down", "Down", "Enter"}, 3, 0},
      {{"Up", "Left", "Enter"}, 1, 0},
      {{"Down", "Up", "Down", "Enter"}, 2, 0},
  };
  for (const Case& c : cases) {
    for (const char* k : c.keys) UiRig::Keys({k});
    const uint32_t beeps = UiRig::Beeps();
    EXPECT_EQ(PickFromList(list, lib::kNilPtr), c.want) << c.keys.front();
    EXPECT_EQ(UiRig::Beeps() - beeps, c.beeps) << c.keys.front();
  }
  // An empty list returns 0 with no key queued.
  EXPECT_EQ(PickFromList(PickList({}), lib::kNilPtr), 0);
}

TEST_F(PromptLine, ThePickMenuPutsBackWhatItCoveredAndStaysOnTheScreen) {
  // Something to cover: a filled area in the dialog's drawing state.
  slots::SetColor(3);
  slots::FillRectangle(0, 0, 300, 460);
  slots::SetClipWindow(20, 30, 500, 400);
  slots::SetOrigin(5, 10);
  const std::vector<uint8_t> before = UiRig::Area(0, 0, 639, 479);
  std::vector<std::string> entries;
  for (int i = 1; i <= 60; ++i) entries.push_back("Entry " + std::to_string(i));
  // Seventy steps are more than the 60 entries and the 46 that fit, so the bar has to stop on the
  // last entry shown and not move on to hidden ones.
  for (int i = 0; i < 70; ++i) UiRig::Keys({"Down"});
  UiRig::Keys({"Enter"});
  EXPECT_EQ(PickFromList(PickList(entries), rig_->PutCounted("Choose:")), 46);  // the last entry shown
  EXPECT_EQ(UiRig::Area(0, 0, 639, 479), before);
  // The dialog's clip window and origin are as they were: a fill lands where it did.
  slots::SetColor(5);
  // The window's corner (20, 30) maps to the origin (5, 10), so the fill covers x 5 to 7 and y 10
  // to 12. The pixels read are one inside and two just outside.
  slots::FillRectangle(20, 30, 22, 32);  // the window's corner, at the origin
  EXPECT_EQ(UiRig::Pixel(5, 10), 3 | 5);  // normal mode ORs
  EXPECT_EQ(UiRig::Pixel(4, 10), 3);
  EXPECT_EQ(UiRig::Pixel(8, 13), 3);
}

}  // namespace
}  // namespace hub::ui
