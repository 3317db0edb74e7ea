// The byte position of the action interpreter over one ActionCode, shared
// with the RUN executor, which moves it past the statements it consumes.
// Every read stays inside the data-file image: a statement, name or command
// text that would run past its end is "An illegal interpreter token was found".
#pragma once
#include <cstdint>

#include "platform/machine/farptr.h"
#include "shell/screens/hub_data_file.h"

namespace hub::shell {

constexpr char kIllegalTokenText[] = "An illegal interpreter token was found";

// The image the ActionCodes lie in: its bytes in use.
void SetActionImage(const HubDataImage& image);
// position := code; code outside the image is fatal.
void StartActionCode(hub::pc::FarPtr code);
hub::pc::FarPtr ActionPosition();

// The byte at the position (fatal past the image) and the byte taken.
uint8_t PeekActionByte();
uint8_t TakeActionByte();
// Skips bytes while they equal value.
void SkipActionBytes(uint8_t value);

// The keep-screen flag: set at the start of each ActionCode, cleared by
// HELP, INTERNAL and every chain; when clear the action leaves no next screen.
void SetKeepScreen(bool keep);
bool KeepScreen();

// The fatal end of the program through the shell's fatal procedure.
[[noreturn]] void ActionFatal(const char* text);

}  // namespace hub::shell
