// The shell screens' test machine: the toolkit's machine with the shell's
// environment, HUB.CFG's module set up, a shared area the HUB interface binds
// to, and a data-file image assembled record by record in a DOS block.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/farptr.h"
#include "shell/screens/hub_data_file.h"
#include "ui/testing/ui_rig.h"

namespace hub::shell::testing {

using pc::FarPtr;

// The environment the rig's programs see.
extern const std::vector<std::string> kShellEnvironment;

// A data-file image in machine memory with absolute pointers, as the loader
// leaves it: a 24-byte header first, then whatever the test adds.
class ImageFixture {
 public:
  explicit ImageFixture(uint16_t capacity = 0x6000);
  FarPtr base() const { return base_; }
  uint16_t size() const { return used_; }
  // The image as the loader leaves it: base to the last byte added.
  HubDataImage image() const;
  // The action interpreter's image: base to the last byte added.
  void Bind() const;

  FarPtr Put(std::string_view bytes);
  FarPtr Text(std::string_view text);                        // with its NUL
  FarPtr Choices(const std::vector<std::string>& choices);   // counted texts, then a 0
  FarPtr List(const std::vector<FarPtr>& texts);             // TextListNodes; NIL when empty
  FarPtr Screen(std::string_view name, FarPtr choices, FarPtr actions, FarPtr firstCategory, FarPtr next);
  FarPtr Category(std::string_view name, FarPtr firstButton, FarPtr next);
  struct ButtonSpec {
    uint8_t kind = 0;
    uint8_t enabled = 1;
    uint8_t toolSet = 19;
    FarPtr choices{0, 0xFFFF};
    FarPtr mainAction{0, 0xFFFF};
    FarPtr extraActions{0, 0xFFFF};
    FarPtr next{0, 0xFFFF};
  };
  FarPtr Button(const ButtonSpec& spec);
  void Header(FarPtr firstScreen, FarPtr startScreen);

 private:
  FarPtr base_;
  uint16_t capacity_;
  uint16_t used_ = 0;
};

// ActionCode bytes. RUN: the option (-1 none, 0 OFF, 1 ON), the invocation
// byte, the screen-mode byte and the command text padded to 128 bytes.
std::string RunBytes(std::string_view text, uint8_t mode = 0x8E, int onOff = -1, uint8_t invocation = 0xAD);
std::string DisplayBytes(std::string_view screen);
std::string HelpBytes(std::string_view topic);
std::string InternalBytes(std::string_view command);
constexpr char kCommaByte = char(0x84);
constexpr char kEndByte = char(0x83);

// Copies the machine's memory and platform state; puts them back on
// destruction (a fatal end in a death test's child claims the parent's memory too).
class MachineSnapshot {
 public:
  MachineSnapshot();
  ~MachineSnapshot();
  MachineSnapshot(const MachineSnapshot&) = delete;
  MachineSnapshot& operator=(const MachineSnapshot&) = delete;

 private:
  std::string saved_;
};

// The statement ends the program with the exit code after writing text on the console.
#define EXPECT_SHELL_ENDS(rig, statement, code, text)                                          \
  do {                                                                                         \
    const size_t seen_ = (rig).ConsoleLog().size();                                            \
    ::hub::shell::testing::MachineSnapshot snapshot_;                                          \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(code), "");                               \
    const std::string console_ = (rig).ConsoleLog().substr(seen_);                             \
    EXPECT_NE(console_.find(text), std::string::npos) << console_;                             \
  } while (0)

class ShellRig : public ui::testing::UiRig {
 public:
  explicit ShellRig(const std::vector<std::string>& env = kShellEnvironment);
  FarPtr area() const { return area_; }
  // The rig's environment and these variables (NAME=value).
  void SetEnvironment(const std::vector<std::string>& extra);

 private:
  FarPtr area_;
  std::vector<std::string> env_;
};

// The boxes shown while keys given by ExpectBoxes closed them: what each
// showed, taken through the view recalculation that PgDn asks for.
struct ShownBox {
  std::vector<std::string> lines;
  std::string name1, name2;  // the help viewer's file and topic when it found none
};
void ExpectBoxes(unsigned count);
std::vector<ShownBox>& ShownBoxes();

// Picks choice n (from 1) of the next pick menu; 0 is ESC.
void PickChoice(unsigned n);

// A stand-in for the swap and Chain: records the chain header and list and
// answers with the given result.
struct RecordedChain {
  unsigned runs = 0;
  std::string callerId;
  std::string captureName;
  uint16_t captureMode = 0;
  std::vector<std::string> commands;
  uint8_t videoMode = 0;  // the BIOS video mode while the chain ran
};
RecordedChain& LastChain();
void SetChainResult(uint16_t result);
void RecordChain(FarPtr area);

}  // namespace hub::shell::testing
