// The design manager: the dialog of designs and their files in two views
// (Design View: the designs with their descriptions, the current design's
// files and the design commands; File View: the files with their
// descriptions and the file commands). Choosing a design makes it current;
// Cancel goes back to the design of entry, else TEMPLATE.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/screens/hub_data_file.h"

namespace hub::shell {

// Design_Window: 7 when the current design differs from the one at entry
// (the caller loads its data file and screens), else 2.
uint8_t DesignManager(const HubDataImage& image);

// Every line of both lists cut to width characters, or given its full length
// again; with show, that view's objects shown and the other's hidden.
void ShowDesignView(bool show, uint8_t width);
void ShowFileView(bool show);

// The descriptions of a list line: a design's from column 11, a file's from
// column 15 (empty when the line is shorter).
std::string DesignDescription(std::string_view line);
std::string FileDescription(std::string_view line);
// The line with its description put in: the name part padded with blanks to
// the column before the description and cut there.
std::string LineWithDescription(std::string_view line, std::string_view description, bool file);

}  // namespace hub::shell
