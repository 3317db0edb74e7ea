// User buttons: the Edit dialog (label lines, help file, command and
// parameters) and Clear, both writing in place into the data-file image, and
// the design-name placeholder "?" of their command texts.
#pragma once
#include <cstdint>
#include <string>

#include "shell/screens/hub_data_file.h"

namespace hub::shell {

constexpr uint8_t kResultUserButtonChanged = 6;

// Every "?" becomes the design name; at most maxLength characters are kept.
// TRUE when there was a "?".
bool ExpandDesignName(std::string& text, size_t maxLength);
// The first occurrence of the design name (exact letters) becomes "?"; TRUE
// when it occurred.
bool CollapseDesignName(std::string& text);

// The in-place areas of a user button, as the image holds them: a text and
// the NUL bytes after it (inside the image).
struct UserButtonTexts {
  std::string top, bottom;    // the label's two lines
  bool hasHelp = false;
  std::string help;           // the first HELP statement's name
  std::string command, parameters;
};
UserButtonTexts ReadUserButton(const HubDataImage& image, FarPtr button);
// Writes the texts over the label, the first HELP name and the RUN command
// area, each kept to the room its area has. Command and parameters are
// written as given (the caller collapses the design name).
void WriteUserButton(const HubDataImage& image, FarPtr button, const UserButtonTexts& texts);

// The name's characters over the first HELP statement's, the rest of an
// older longer name cleared.
void SetUserButtonHelpName(const HubDataImage& image, FarPtr button, const std::string& name);

// The dialog: 6 after OK, 0 after Cancel.
uint8_t EditUserButton(const HubDataImage& image, FarPtr button);
// "User " and the button's position in its category, and an empty command.
uint8_t ClearUserButton(const HubDataImage& image, FarPtr category, FarPtr button);

}  // namespace hub::shell
