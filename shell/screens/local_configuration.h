// The design's local configuration: whether the data-file image differs from
// its file, the question that saves it, and the Exit command that asks it.
#pragma once
#include <cstdint>

#include "shell/screens/hub_data_file.h"

namespace hub::shell {

constexpr uint8_t kResultExit = 8;

bool LocalConfigurationsChanged();
void SetLocalConfigurationsChanged(bool changed);

// "Local configuration(s) have changed": Yes writes the image to the data
// file in use in the current directory; either answer clears the flag.
// Result 2.
uint8_t AskSaveLocalConfigurations(const HubDataImage& image);

// The built-in Exit: asks when the local configuration changed; result 8.
uint8_t ExitShell(const HubDataImage& image, FarPtr button);

}  // namespace hub::shell
