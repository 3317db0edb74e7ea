// The RUN executor: one RUN statement, and every RUN statement that follows
// it after a comma, become one launcher chain. Each command text is expanded
// (environment variables, design name, commas), dialog programs get their
// switches, user-button programs and batch files go through the command
// interpreter; the chain goes into the shared area, the shell swaps itself
// out around the launcher's Chain and reports a failed chain in a box.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/shared_area.h"
#include "platform/machine/farptr.h"
#include "shell/screens/hub_data_file.h"

namespace hub::shell {

// Statement results.
enum ActionResult : uint8_t {
  kResultNone = 0,
  kResultFailed = 1,
  kResultDone = 2,       // nothing ran
  kResultChainRan = 3,
  kResultUserChainRan = 4,
};

constexpr uint16_t kCommandBufferSize = 128;  // program word, parameters, a chain command
constexpr uint16_t kCommandTailMax = 126;     // the DOS command tail: the blank and the parameters

// What the screen does before the swap.
enum class ScreenBeforeChain : uint8_t { kCloseDrawing, kCloseGraphics, kKeep };

// A chain as read from the RUN statements at the byte position.
struct ProgramChain {
  std::vector<std::string> commands;  // the programs switched on
  unsigned programCount = 0;          // statements read, switched on or off
  uint16_t captureMode = 1;           // the first statement's
  bool compilerReport = false;
  bool rereadHubConfig = false;
  // A command that the chain list would cut short or refuse: nothing runs.
  bool refused = false;
  std::string lastParameters;  // the parameter buffer after the last statement
  uint8_t result = kResultDone;
};

// Module initialisation (once): the modules it imports (HUB.CFG's settings,
// the environment, the HUB interface, the alert boxes, the keyboard).
void InitRunExecutor();

// Expands one command text at the byte position into program word and
// parameters (modeToken: the statement's screen-mode token, 42 and 43 turn
// slashes into hyphens) and leaves the position at the next token.
void ExpandCommandWords(uint8_t modeToken, std::string& program, std::string& parameters);

constexpr uint8_t kNoModeToken = 0xFF;

// Reads a RUN statement's option, invocation byte and screen-mode token
// (kNoModeToken when the mode position holds text) at the byte position.
void ReadRunHeader(bool& on, uint8_t& modeToken);
// Reads one RUN statement and gives its program word, expanded without a
// screen mode.
std::string ReadRunProgramWord();

// Reads the RUN statements from the byte position (just after the RUN byte)
// and leaves it just after the last one consumed. kind: the button's kind
// (1 user button).
ProgramChain ReadProgramChain(uint8_t kind);

ScreenBeforeChain ScreenActionFor(uint16_t captureMode);

// The failure box's text and, for a compiler chain, the source it offers
// (the first word of the parameters).
std::string_view ChainFailureText(const ProgramChain& chain);
std::string ChainFailureSource(const ProgramChain& chain);

// RunProgramChain: 2 nothing ran, 3 the chain ran with every program ending
// with code 0, 4 the same for a user button, 1 the chain failed or was
// refused. image: the data file, for a re-read of HUB.CFG.
uint8_t RunProgramChain(const HubDataImage& image, uint8_t kind);

// Changes to DRELMPROJ followed by the design name (drive and directory).
void ReturnToDesignDirectory();

// The swap and the launcher's Chain; a test puts its own stand-in here.
extern void (*ChainRunner)(hub::pc::FarPtr area);

// After the launcher's chain: the driver named in the shared area bound
// again, normal mode, scale 1, the origin below the prompt line, the mouse
// detected again.
void RebindDisplayAfterChain(const lib::HubSharedArea& shared);

}  // namespace hub::shell
