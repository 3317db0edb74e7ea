// The action interpreter: runs a choice's ActionCode statement by statement
// (DISPLAY another screen, HELP, an INTERNAL command, RUN programs), selects
// which ActionCode a button's or a screen's choice runs, and holds the table
// of built-in commands.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/machine/farptr.h"
#include "shell/screens/hub_data_file.h"

namespace hub::shell {

// Module initialisation (once): the modules it imports, the RUN executor
// and HUB.CFG's settings among them.
void InitActionInterpreter();

// The highest statement result; 1 failed, 2 done, 3 and 4 a chain ran, other
// values from INTERNAL commands. nextScreen: the screen a DISPLAY found, NIL
// when the action leaves the screen to the caller.
uint8_t RunActionCode(const HubDataImage& image, FarPtr& nextScreen, FarPtr code);
// The same for a choice of button: a disabled button runs no DISPLAY, RUN
// or INTERNAL; HELP and RUN take the button's kind.
uint8_t RunButtonAction(const HubDataImage& image, FarPtr& nextScreen, FarPtr button, FarPtr code);
// Offers the button's choices on the prompt line and runs the one chosen.
uint8_t RunButtonChoice(const HubDataImage& image, FarPtr& nextScreen, FarPtr category, FarPtr button);
// Offers the screen's own choices and runs the one chosen.
uint8_t RunScreenChoice(const HubDataImage& image, FarPtr& screen);

// A built-in command: the image and the button whose action runs it (NIL for
// an action of no button); its result becomes the statement's.
using InternalCommand = uint8_t (*)(const HubDataImage& image, FarPtr button);
// Puts a body into the INTERNAL table under its exact name; false when the
// table has no such name.
bool PlugInternalCommand(std::string_view name, InternalCommand body);

// The commands of a button's fixed choices that other modules supply:
// Configure (choice 2 of a tool button), and Edit and Clear of a user button.
using ButtonCommand = uint8_t (*)(const HubDataImage& image, FarPtr category, FarPtr button);
extern ButtonCommand ConfigureCommand;
extern ButtonCommand EditUserButtonCommand;
extern ButtonCommand ClearUserButtonCommand;

// What the INTERNAL commands "File_Window", "Edit_File", "Tool_File" and the
// "..._Ref" commands open (wildcard slot 0, 1 or 2), and what "Version" shows
// for a program file; the modules that build them put them here.
extern void (*FileWindowCommand)(int wildcardSlot);
extern void (*ProgramVersionCommand)(std::string_view programFile);

}  // namespace hub::shell
