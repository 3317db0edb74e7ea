// The keyboard macro engine: definitions "{" NAME "}=" text "{}" held back to
// back in a text buffer in machine memory, one offset per named key, a
// playback stack of 127 levels, capture of typed keys into a definition and
// the macro file reader. Every program of this system sets it up with a
// buffer of size 0, so no definition can be stored there.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/machine/farptr.h"
#include "ui/key_names.h"

namespace hub::ui {

using hub::pc::FarPtr;

constexpr uint16_t kMacroStackDepth = 127;
constexpr uint16_t kMacroNameKeep = 20;  // characters of a name the file reader keeps
constexpr uint16_t kNoDefinition = 0xFFFF;

// The buffer's size in bytes, read by SetMacroBuffer; 0 unless a program sets it.
extern uint16_t MacroBufferSize;

// Module initialisation (once): no buffer, nothing playing or captured.
void InitMacros();
// Records the buffer and clears it and every definition.
void SetMacroBuffer(FarPtr buffer);
// The input reset's part: an unfinished capture dropped, playback stopped.
void ResetMacroState();

// A key that can carry a definition (256-421).
constexpr bool IsMacroKey(KeyCode key) { return key >= 256 && key <= 421; }
uint16_t MacroDefinitionOffset(KeyCode key);  // kNoDefinition when none
uint16_t MacroBufferUsed();
bool MacroBufferFull();

bool MacroPlaying();
uint16_t MacroDepth();
// The next key of the playing macro (kNoKey when none plays or playback is
// paused); a level ends when its position reaches "{}".
KeyCode NextMacroKey();
// Starts the key's definition; false when 127 macros are playing already.
bool StartMacro(KeyCode key);

// Capture: the start operation (nothing in this system calls it), the
// recording of each key read from the keyboard and the MACROEND completion.
void StartMacroCapture(KeyCode key);
bool MacroCapturing();
void RecordCapturedKey(KeyCode key);
// Appends "{}" and stores the definition; false when the buffer was full.
bool EndMacroCapture();

// Reads definitions from a text file; false after any message.
bool ReadMacroFile(std::string_view name);

}  // namespace hub::ui
