// The headless front end's script: one step per line, '#' starts a comment.
//   key NAME...              press and release keys by name ("Enter", "F1", "Shift-F1", "Ctrl-C", "a")
//   text "characters"        type the characters ("" inside for one ")
//   mouse move DX DY         relative motion in mickeys
//   mouse press left|right|middle   / mouse release BUTTON / mouse click BUTTON
//   wait                     until the program asks for input (a key or mouse poll with nothing queued)
//   wait ticks N             let the program run on its own until N ticks of the machine's clock have passed
//   disk A: insert DIR[,KB[,ro]]   / disk A: eject
//   snapshot FILE            PNG of the screen; FILE ending in .raw: raw 4-bit pixel values
//   snapshot                 as the snapshot key: the next numbered PNG in the --snapshot-dir folder
//   quit                     end the input: a program that waits for more is ended
#pragma once
#include <string>
#include <vector>

namespace hub::pc::runner {

enum class StepKind {
  Key, Text, MouseMove, MousePress, MouseRelease, MouseClick, Wait, WaitTicks, DiskInsert, DiskEject, Snapshot, Quit
};

struct ScriptStep {
  StepKind kind;
  int line = 0;
  std::vector<std::string> keys;  // Key
  std::string text;               // Text; Snapshot file ("": numbered, as the snapshot key); DiskInsert folder
  int dx = 0, dy = 0;             // MouseMove
  int button = 0;                 // 0 left, 1 right, 2 middle
  unsigned ticks = 0;             // WaitTicks
  char drive = 0;                 // Disk*
  unsigned kb = 1440;             // DiskInsert
  bool readOnly = false;          // DiskInsert
};

// Parses "DIR[,KB[,ro]]" (KB 360, 720, 1200 or 1440) into a step's text, kb and readOnly.
bool ParseDiskSpec(const std::string& spec, ScriptStep* step);

// Parses a script; false with "line N: message".
bool ParseScript(const std::string& text, std::vector<ScriptStep>* steps, std::string* error);

}  // namespace hub::pc::runner
