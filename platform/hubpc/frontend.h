// The runner's front ends. They live in hubpc only: they read video memory
// and adapter state and write the input queue; they never call into a program.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "platform/hubpc/script.h"

namespace hub::pc::runner {

// Takes a snapshot of the machine's screen: PNG, or raw pixel values when the
// file name ends in ".raw".
bool TakeSnapshot(const std::string& path, std::string* error);

// The snapshot key: a PNG of the screen under the next free numbered name in
// `dir` (see ReserveNumberedSnapshot); its path.
bool TakeNumberedSnapshot(const std::string& dir, std::string* path, std::string* error);

// Runs the steps of a headless script until they end or the program does; a
// snapshot step without a file saves as the snapshot key does, into
// `snapshotDir`. Returns false with a message when a step cannot be carried out.
bool RunScript(const std::vector<ScriptStep>& steps, const std::atomic<bool>& programDone,
               const std::string& snapshotDir, std::string* error);

// A window that shows the screen with the right aspect and takes keyboard and
// mouse; Ctrl-Alt-P saves a PNG snapshot into `snapshotDir` and shows its name
// in the title for a few seconds. Returns when the program ends, or false at
// once when no window can be opened. `closed` is set when the user closes the
// window.
bool RunWindow(const std::atomic<bool>& programDone, std::atomic<bool>& closed, const std::string& snapshotDir,
               std::string* error);

}  // namespace hub::pc::runner
