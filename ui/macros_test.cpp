// The macro engine with a test-only buffer: definitions from a file, playback
// and its escapes, the stack limit, capture and the reader's messages.
#include "ui/macros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/exits.h"
#include "platform/machine/memory.h"
#include "ui/keyboard.h"
#include "ui/prompt_line.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;

// MacroBufferSize is a global that outlives the rig, so TearDown puts it back to 0 and a size
// chosen by one test cannot reach the next.
class Macros : public ::testing::Test {
 protected:
  void SetUp() override { rig_ = std::make_unique<UiRig>(); }
  void TearDown() override { MacroBufferSize = 0; }

  // A buffer of `size` bytes and the definitions of `file`; ReadMacroFile's result.
  bool Load(const std::string& file, uint16_t size = 600) {
    rig_->WriteFile("MACROS.TXT", file);
    // The size has to be set before SetMacroBuffer, which reads it. That call also clears the old
    // definitions, so a test can load several files in turn.
    MacroBufferSize = size;
    SetMacroBuffer(rig_->Data(size));
    return ReadMacroFile("C:\\MACROS.TXT");
  }
  // The prompt line's pixels.
  static std::vector<uint8_t> PromptLine() { return UiRig::Area(0, 0, 639, 9); }
  std::vector<uint8_t> PromptLineShowing(const std::string& text) {
    // The expected text is drawn by the real prompt routine, so tests compare pixels and need no
    // knowledge of the font. The count check keeps an all-zero picture from matching another one.
    ShowPromptMessage(rig_->PutCounted(text));
    std::vector<uint8_t> shown = PromptLine();
    EXPECT_NE(std::count(shown.begin(), shown.end(), 0), long(shown.size())) << text << " drew nothing";
    ShowPromptMessage(rig_->PutCounted(""));
    return shown;
  }
  std::vector<KeyCode> Keys(size_t n) {
    std::vector<KeyCode> keys;
    for (size_t i = 0; i < n; ++i) keys.push_back(GetKey());
    return keys;
  }

  std::unique_ptr<UiRig> rig_;
};

TEST_F(Macros, PlaybackGivesTheTextWithItsEscapes) {
  // The ten keys are a, four arrows and Enter from F1, x and y from the nested F2, b after the
  // return to F1, and the typed z. Names match in either case, as {u} and {D} show.
  ASSERT_TRUE(Load("{F1}=a{u}{D}{L}{r}{enter}{F2}b{}\r\n{F2}=\x01xy{}\r\n{\\A}={}"));
  UiRig::Keys({"F1", "Alt-a", "z"});
  // F2 inside F1 plays F2's text; the control character is left out; \A's
  // empty text ends at once.
  EXPECT_EQ(Keys(10), (std::vector<KeyCode>{'a', kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyEnter, 'x', 'y', 'b',
                                            'z'}));
  EXPECT_FALSE(MacroPlaying());
}

TEST_F(Macros, AStartMacroPlaysAtSetUp) {
  rig_->WriteFile("MACROS.TXT", "{F5}=go{}");
  MacroBufferSize = 100;
  // No key is queued here, so g and o can only come from the start macro. Its name is given
  // without braces and in lower case, yet finds {F5}.
  SetupKeyboard(rig_->Data(100), "C:\\MACROS.TXT", "f5");
  EXPECT_EQ(Keys(2), (std::vector<KeyCode>{'g', 'o'}));
}

TEST_F(Macros, RedefinitionsMoveTheLaterDefinitionsDown) {
  ASSERT_TRUE(Load("{F1}=aaaa{}{F2}=b{}{F1}=c{}"));
  // The first {F1}=aaaa{} takes 11 bytes, so F2 began at offset 11. Redefining F1 removes those
  // bytes, F2 moves to 0 and the new F1 follows it; 8 + 8 = 16 bytes are in use.
  EXPECT_EQ(MacroDefinitionOffset(kKeyF1 + 1), 0);
  EXPECT_EQ(MacroBufferUsed(), std::string("{F2}=b{}{F1}=c{}").size());
  UiRig::Keys({"F1", "F2"});
  EXPECT_EQ(Keys(2), (std::vector<KeyCode>{'c', 'b'}));
}

int gRuns = 0;
std::vector<KeyCode> gKeys;
void ReadUntilEscape() {
  // The resume point runs this function again after an abandoned command. A third run returns at
  // once, so a failure that repeats cannot keep the test going for ever.
  if (++gRuns > 2) return;
  for (KeyCode k = GetKey(); k != kKeyEscape; k = GetKey()) gKeys.push_back(k);
}

TEST_F(Macros, ErrorsWhilePlayingShowTheirMessageAndAbandonTheCommand) {
  struct Case {
    const char* file;
    std::string message;
  } cases[] = {
      {"{F1}=a{NOSUCHKEY}b{}", "ERROR: Macro not found.NOSUCHKEY"},
      {"{F1}=a{F1}b{}", "ERROR: Macro Stack Overflow"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file));
    const std::vector<uint8_t> want = PromptLineShowing(c.message);
    gRuns = 0;
    gKeys.clear();
    // The first run reads from the macro until the error abandons it; x and Esc stay queued for
    // the second run. In the overflow case F1 calls itself and yields an a per level, so the
    // checks below look at just the first and last key.
    UiRig::Keys({"F1", "x", "Esc"});
    lib::RunAtResumePoint(ReadUntilEscape);
    EXPECT_EQ(gRuns, 2) << c.file;
    EXPECT_EQ(PromptLine(), want) << c.file;
    EXPECT_FALSE(MacroPlaying());
    ASSERT_FALSE(gKeys.empty());
    EXPECT_EQ(gKeys.front(), 'a') << c.file;
    EXPECT_EQ(gKeys.back(), 'x') << c.file;
  }
}

TEST_F(Macros, CaptureRecordsKeysUntilMacroEnd) {
  ASSERT_TRUE(Load(""));
  const std::vector<uint8_t> ended = PromptLineShowing("<<<MACRO END>>>");
  StartMacroCapture(kKeyF1 + 2);  // F3
  gRuns = 0;
  gKeys.clear();
  UiRig::Type("a ");
  UiRig::Keys({"F4", "Enter", "Ctrl-End", "Esc"});
  lib::RunAtResumePoint(ReadUntilEscape);
  // Captured keys still reach the program while they are recorded. Ctrl-End completes the capture
  // and is not delivered, and Esc ends the loop without being stored.
  EXPECT_EQ(gKeys, (std::vector<KeyCode>{'a', ' ', kKeyF1 + 3, kKeyEnter}));
  EXPECT_EQ(PromptLine(), ended);
  const uint16_t at = MacroDefinitionOffset(kKeyF1 + 2);
  ASSERT_NE(at, kNoDefinition);
  EXPECT_FALSE(MacroCapturing());
  // The definition plays back what was typed.
  UiRig::Keys({"F3"});
  EXPECT_EQ(Keys(4), (std::vector<KeyCode>{'a', ' ', kKeyF1 + 3, kKeyEnter}));
}

TEST_F(Macros, ACaptureIntoAFullBufferIsDropped) {
  // The capture would need 5 bytes for {F1}=, 8 for the letters and 2 for the closing braces, 15
  // in a buffer of 12. The unfinished text must leave no bytes in use.
  ASSERT_TRUE(Load("", 12));
  StartMacroCapture(kKeyF1);
  gRuns = 0;
  gKeys.clear();
  UiRig::Type("abcdefgh");
  UiRig::Keys({"Ctrl-End", "Esc"});
  lib::RunAtResumePoint(ReadUntilEscape);
  EXPECT_EQ(MacroDefinitionOffset(kKeyF1), kNoDefinition);
  EXPECT_EQ(MacroBufferUsed(), 0);
}

TEST_F(Macros, TheFileReaderReportsEachFault) {
  struct Case {
    const char* what;
    std::string file;
    std::string message;  // the last message shown
    uint16_t size;
    bool f1Defined;
  } cases[] = {
      {"no equals sign", "{F1}x{F2}=a{}", "ERROR: <Macro> Expected to find \"=\"", 600, false},
      {"a name not in the table", "{NOPE}=abc{}{F1}=a{}", "ERROR: <Macro> Macro Name Undefined", 600, true},
      {"a key that carries no macro", "{ENTER}=abc{}", "ERROR: <Macro> Definition Error {ENTER}", 600, false},
      {"MACROEND carries no macro", "{macroend}=abc{}", "ERROR: <Macro> Definition Error {MACROEND}", 600, false},
      {"the end inside a text", "{F1}=abc", "ERROR: <Read File> Unexpected EOF", 600, false},
      {"the end inside a name", "{F1", "ERROR: <Read File> Unexpected EOF", 600, false},
      {"a full buffer", "{F1}=abcdefghijkl{}", "ERROR: <Macro> Buffer is full...", 12, false},
      {"a name longer than 20", "{SHIFT-F1SHIFT-F1SHIFT-F1}=a{}", "ERROR: <Macro> Macro Name Undefined", 600, false},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> want = PromptLineShowing(c.message);
    // A fault makes the result false even when the reader carries on: after the unknown name NOPE
    // it skips to the next definition and still stores F1.
    EXPECT_FALSE(Load(c.file, c.size)) << c.what;
    EXPECT_EQ(PromptLine(), want) << c.what;
    EXPECT_EQ(MacroDefinitionOffset(kKeyF1) != kNoDefinition, c.f1Defined) << c.what;
  }
  const std::vector<uint8_t> unreadable = PromptLineShowing("ERROR: <Macro> Unable to Read MACROS");
  MacroBufferSize = 10;
  SetMacroBuffer(rig_->Data(10));
  EXPECT_FALSE(ReadMacroFile("C:\\NONE.TXT"));
  EXPECT_EQ(PromptLine(), unreadable);
}

TEST_F(Macros, SevenBitsAndCtrlZEndTheFile) {
  // The reader drops the top bit, so E1 becomes 61, the letter a, and E2 becomes b. The 1A byte
  // ends the file between two definitions, which is no error, and F2 after it is never read.
  ASSERT_TRUE(Load("{F1}=\xE1\xE2{}\x1A{F2}=c{}"));
  EXPECT_EQ(MacroDefinitionOffset(kKeyF1 + 1), kNoDefinition);
  UiRig::Keys({"F1"});
  EXPECT_EQ(Keys(2), (std::vector<KeyCode>{'a', 'b'}));
}

TEST_F(Macros, WithoutABufferOnlyTheBraceRuleAndTheMacroKeysRemain) {
  // Every program's set-up: no definition can be stored, F1 is a plain key.
  MacroBufferSize = 0;
  SetMacroBuffer(lib::kNilPtr);
  // With size 0 the capture must not write through the nil buffer. ResetInputState then drops it,
  // so that F1 is read as an ordinary key.
  StartMacroCapture(kKeyF1);
  EXPECT_EQ(MacroBufferUsed(), 0);
  ResetInputState();
  UiRig::Keys({"F1"});
  EXPECT_EQ(GetKey(), kKeyF1);
}

}  // namespace
}  // namespace hub::ui
