// The BIOS keyboard: the type-ahead buffer in the BIOS data area (16 words at
// 0040:001Eh, head and tail offsets at 001Ah/001Ch, so 15 keys fit), the
// shift flags at 0040:0017h, INT 16h 00h/01h/02h, Ctrl-Break (INT 1Bh) and
// Print Screen (INT 05h). The buffer holds the enhanced key words; the 84-key
// functions 00h/01h filter them as the enhanced BIOS does.
#pragma once
#include <cstdint>
#include <optional>

namespace hub::pc::input {

constexpr int kKeyBufferKeys = 15;

// Empties the buffer and clears the shift flags (boot).
void ResetKeyboard();
// A key goes down: into the buffer (false when it is full) with its shift flags.
bool PutKey(uint16_t word, uint8_t shift);
std::optional<uint16_t> PeekKey();
std::optional<uint16_t> TakeKey();
void FlushKeys();
bool KeysEmpty();
// Ctrl-Break as the keyboard interrupt takes it: the buffer is flushed, the
// BIOS break flag (0040:0071h bit 7) set and a 0000h word put into the
// buffer; INT 1Bh follows at the safe point.
void KeyboardBreak();

}  // namespace hub::pc::input
