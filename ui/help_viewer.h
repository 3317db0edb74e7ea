// A page of help in a modal box: one topic of the indexed help file
// DRELMHUB.HLP, looked up by its key, or the whole of a short text file,
// both from the help directory. The box is an alert level with one "OK";
// a missing file or topic is named in the box.
#pragma once
#include <cstdint>
#include <string_view>

namespace hub::ui {

constexpr uint16_t kHelpTextBytes = 1039;  // of the 1,041-byte text buffer
constexpr uint16_t kHelpIndexEntries = 125;
constexpr uint16_t kHelpLines = 16;

// Module initialisation (once).
void InitHelpViewer();

void ShowHelpTopic(std::string_view topic);
void ShowTextFile(std::string_view name);
// x1 = y1 = 0: centred, x2 by y2 pixels.
void ShowHelpBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view path, std::string_view topic,
                 bool wholeFile);

}  // namespace hub::ui
