// The Configure command of a tool button: one item per RUN statement of its
// main action (at most 8). A program item runs its tool set's configurator
// directly, the shell staying in memory, with a 40-character tail that holds
// the far address of the statement's 128-byte command text, which the
// configurator rewrites in place; an ONOFF item is switched on or off by
// rewriting its option byte.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/screens/hub_data_file.h"

namespace hub::shell {

constexpr unsigned kMaxConfigurationItems = 8;
constexpr unsigned kConfigurationListBytes = 320;
constexpr uint8_t kResultConfigurationChanged = 5;
constexpr uint8_t kResultVariableNotSet = 231;
constexpr uint8_t kConfiguratorStoredExitCode = 19;
constexpr uint8_t kConfiguratorNoChangeExitCode = 255;

struct ConfigurationItem {
  std::string name;          // the program's file name without extension, 8 at most
  uint8_t state = 2;         // 2 no ONOFF, 0 ON, 1 OFF
  FarPtr onOffByte{0, 0xFFFF};
  FarPtr commandText{0, 0xFFFF};
  std::string programWord;   // as stored, up to its first blank
};

struct ConfigurationItems {
  std::vector<ConfigurationItem> items;
  bool anyOnOff = false;
};
// The RUN statements of an ActionCode (further ones past 8 are left out).
ConfigurationItems ParseConfigurationItems(const HubDataImage& image, FarPtr code);

// The item name of a program word: after a leading "$(...)" and any
// directory, up to the period, at most 8 characters.
std::string ConfigurationItemName(std::string_view programWord);

// The configurator's 40-character tail for an item and its command text.
std::string ConfiguratorTail(std::string_view itemName, FarPtr commandText);

// The choice entries offered, in order, within the list's 320 bytes.
std::vector<std::string> ConfigurationChoices(const HubDataImage& image, FarPtr button,
                                              const ConfigurationItems& items);

// Choice 2 of a tool button: 0, 1 on a failure, 5 when an ONOFF state was set.
uint8_t ConfigureButton(const HubDataImage& image, FarPtr category, FarPtr button);

// Runs the configurator; its exit code, 231 for an unset variable, 0 when it
// could not start or standard output could not be redirected.
uint8_t RunLocalConfigurator(std::string_view configurationName, FarPtr button, FarPtr commandText,
                             std::string_view itemName);

// Starts a program with a command tail and waits: FALSE when it could not
// start; a test puts its own stand-in here.
extern bool (*ConfiguratorRunner)(const std::string& path, const std::string& tail, uint8_t& exitCode);

}  // namespace hub::shell
