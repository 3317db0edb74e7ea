/*
 * Keeps one RunState behind Run(); resetting assigns in place, so references to it stay valid.
 */
#include "editor/run_state.h"

namespace hub::typist {
namespace {
RunState gRun;
}  // namespace

RunState& Run() { return gRun; }

void ResetRunState() { gRun = RunState{}; }

int EffectiveTabWidth() { return gRun.tabWidth > 0 ? gRun.tabWidth : 1; }

}  // namespace hub::typist
