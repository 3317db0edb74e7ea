/*
 * Lets the user configure the programs that a tool button runs. ConfigureButton parses the
 * button's main action into items, shows one list with a configure entry per item and then, if
 * some item has an ONOFF option, a state entry per item, and uses the chosen number to find the
 * item again. A configure choice goes to RunLocalConfigurator, which gives up the screen, runs an
 * external program through ConfiguratorRunner and takes the screen back. A state choice rewrites
 * one byte in the image. Items hold far pointers into that image, so it must stay in place while
 * they are used.
 */
#include "shell/screens/configure_command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "lib/driver_interface.h"
#include "lib/environment_settings.h"
#include "lib/hub_data_layout.h"
#include "lib/redirection.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"
#include "platform/runtime/dos_calls.h"
#include "ui/scratch_text.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/local_configuration.h"
#include "ui/alert_boxes.h"
#include "ui/driver_slots.h"
#include "ui/input_handlers.h"
#include "ui/keyboard.h"
#include "ui/object_manager.h"
#include "ui/prompt_line.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

using lib::TokenByte;

constexpr uint8_t kRun = TokenByte(lib::kTokRun);
constexpr uint8_t kOnOff = TokenByte(lib::kTokOnOff);
constexpr uint8_t kOn = TokenByte(lib::kTokOn);
constexpr uint8_t kOff = TokenByte(lib::kTokOff);
constexpr uint8_t kComma = TokenByte(lib::kTokComma);
constexpr uint8_t kEnd = TokenByte(lib::kTokSemicolon);
constexpr size_t kItemNameMax = 8;
constexpr size_t kTailNameWidth = 11;
constexpr size_t kTailLength = 40;
// With the count byte before it and the carriage return after it, a text of 126 fills the 128
// bytes DOS keeps for a command tail.
constexpr uint16_t kTailMax = 126;

bool RunConfiguratorProgram(const std::string& path, const std::string& tail, uint8_t& exitCode) {
  pc::Scratch pathArea(path.size() + 1);
  pc::Scratch::PutString(pathArea, path);
  const std::string cut = tail.substr(0, kTailMax);
  pc::Scratch command(cut.size() + 2);
  // The count covers the text but not the closing carriage return.
  command.host()[0] = uint8_t(cut.size());
  std::copy(cut.begin(), cut.end(), command.host() + 1);
  command.host()[cut.size() + 1] = 0x0D;
  pc::Scratch fcb(16);
  std::fill(fcb.host(), fcb.host() + 16, 0);
  // The EXEC parameter block: the environment segment at 0, then far pointers to the tail at 2 and
  // to the two FCBs at 6 and 10, both served by the one zeroed area.
  pc::Scratch block(14);
  pc::Poke16(block.ptr(), 0);  // the shell's environment
  pc::PokeFar(block.ptr() + 2, command.ptr());
  pc::PokeFar(block.ptr() + 6, fcb.ptr());
  pc::PokeFar(block.ptr() + 10, fcb.ptr());
  ui::UnhookKeyboard();
  const uint16_t error = pc::DosExec(pathArea.ptr(), block.ptr());
  // Hooked again before the error is looked at, so the shell gets its input back even when the
  // program did not start.
  ui::HookInputHandlers();
  if (error) return false;
  // DOS returns the exit code in the low byte and the way the program ended in the high byte.
  exitCode = uint8_t(pc::DosReturnWord() & 0xFF);
  return true;
}


void Box(std::string_view text, std::string_view name, uint16_t flags) {
  const ui::ScratchText line(text);
  ui::ShowMessageWithName(0, 0, 520, 85, line.ptr(), name, flags);
}

// Ends at a NUL or at the last byte in use, so a text without a terminator does not lead the read
// out of the image.
std::string TextInImage(const HubDataImage& image, FarPtr p) {
  std::string text;
  const uint16_t room = image.BytesFrom(p);
  for (uint16_t i = 0; i < room; ++i) {
    const uint8_t c = pc::Peek8(p + i);
    if (!c) break;
    text += char(c);
  }
  return text;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return u;
}

// The configuration name of a program word: the variable of a leading "$(...)".
std::string ConfigurationName(std::string_view programWord) {
  // "$(EMU)SIM.EXE" gives "EMU"; a word without the prefix or the closing parenthesis gives "",
  // which leaves the choice to the button's own tool set.
  if (programWord.substr(0, 2) != "$(") return "";
  const size_t close = programWord.find(')');
  if (close == std::string_view::npos) return "";
  return std::string(programWord.substr(2, close - 2));
}

}  // namespace

bool (*ConfiguratorRunner)(const std::string& path, const std::string& tail, uint8_t& exitCode) =
    RunConfiguratorProgram;

std::string ConfigurationItemName(std::string_view word) {
  // The prefix goes first, then the directory, then the extension, so a period in a directory name
  // does no harm: "$(X)\DIR\LONGPROGRAM.EXE" becomes "\DIR\LONGPROGRAM.EXE", "LONGPROGRAM.EXE",
  // "LONGPROGRAM" and at last "LONGPROG".
  if (word.substr(0, 2) == "$(") {
    const size_t close = word.find(')');
    word = close == std::string_view::npos ? std::string_view() : word.substr(close + 1);
  }
  const size_t dir = word.find_last_of("\\:/");
  if (dir != std::string_view::npos) word = word.substr(dir + 1);
  word = word.substr(0, word.find('.'));
  return std::string(word.substr(0, kItemNameMax));
}

ConfigurationItems ParseConfigurationItems(const HubDataImage& image, FarPtr code) {
  ConfigurationItems found;
  if (lib::IsNil(code)) return found;
  uint16_t room = image.BytesFrom(code);
  uint16_t at = 0;
  // Past the image this reads as the end token, so a code without one still ends the parse.
  auto byte = [&](uint16_t i) { return i < room ? pc::Peek8(code + i) : kEnd; };
  while (at < room) {
    if (byte(at) == kRun) {
      ConfigurationItem item;
      ++at;
      if (byte(at) == kOnOff) {
        // The address is kept because ConfigureButton later writes the new state straight into
        // this byte.
        item.onOffByte = code + uint16_t(at + 1);
        item.state = byte(uint16_t(at + 1)) == kOff ? 1 : 0;
        at = uint16_t(at + 2);
      }
      at = uint16_t(at + 2);  // the invocation and screen-mode bytes
      if (uint32_t(at) + lib::kRunCommandAreaSize > room) break;  // a command area past the image
      item.commandText = code + at;
      std::string text = TextInImage(image, item.commandText);
      // A text of blanks alone gives npos here, the erase empties it, and the item is kept with an
      // empty name.
      text.erase(0, text.find_first_not_of(' '));
      item.programWord = text.substr(0, text.find(' '));
      item.name = ConfigurationItemName(item.programWord);
      at = uint16_t(at + lib::kRunCommandAreaSize);
      // The scan goes on past the eighth RUN, but later ones add no item and do not affect
      // anyOnOff.
      if (found.items.size() < kMaxConfigurationItems) {
        found.anyOnOff = found.anyOnOff || item.state != 2;
        found.items.push_back(item);
      }
    } else {
      // Other statements give no item; they are passed over to the next separator so that a RUN
      // behind them is still found.
      ++at;
      while (at < room && byte(at) != kComma && byte(at) != kEnd) ++at;
    }
    if (byte(at) != kComma) break;
    ++at;
  }
  return found;
}

// The fields sit at fixed offsets: switches in 0 to 3, "/C" and seven two-digit colours in 4 to
// 19, a blank, the name in 21 to 31 and the address from 32. An unset switch is therefore two
// blanks, not nothing.
std::string ConfiguratorTail(std::string_view itemName, FarPtr commandText) {
  char colours[16];
  // The remainder keeps each value at two digits, so the 14 digits and the NUL fit the buffer and
  // the later fields do not shift.
  std::snprintf(colours, sizeof colours, "%02u%02u%02u%02u%02u%02u%02u", ui::ColourCount % 100u,
                ui::DialogDarkColour % 100u, ui::BoxFrameColour % 100u, ui::DialogLightColour % 100u,
                ui::DialogFaceColour % 100u, ui::TextColour % 100u, ui::DisabledTextColour % 100u);
  std::string tail = PrintScreenDisabled() ? "/P" : "  ";
  tail += MouseYReversed() ? "/Y" : "  ";
  tail += "/C";
  tail += colours;
  tail += ' ';
  std::string name(itemName.substr(0, kTailNameWidth));
  name.resize(kTailNameWidth, ' ');
  tail += name;
  char address[12];
  // Segment and offset form one hexadecimal number without leading zeros: 1234:0056 gives
  // "12340056", but 0000:0ABC only "ABC".
  std::snprintf(address, sizeof address, "%X", unsigned(uint32_t(commandText.seg) << 16 | commandText.off));
  tail += address;
  // A NUL ends an address of fewer than 8 digits, as the configurators read it.
  if (tail.size() < kTailLength) tail += '\0';
  return tail;
}

std::vector<std::string> ConfigurationChoices(const HubDataImage& image, FarPtr button,
                                              const ConfigurationItems& found) {
  std::vector<std::string> entries;
  const FarPtr names = lib::ButtonRecordAt(button).configNames;
  for (size_t i = 0; i < found.items.size(); ++i) {
    // Configuration names match the items by place, counted from 1. A missing or empty one falls
    // back to the program's name.
    const FarPtr text = NthNodeText(image, names, unsigned(i + 1));
    const std::string name = lib::IsNil(text) ? "" : TextInImage(image, text);
    std::string entry = "Configure ";
    entry += name.empty() ? found.items[i].name : name;
    entries.push_back(entry);
  }
  if (found.anyOnOff) {
    // Items without an ONOFF get a row with a blank state, since ConfigureButton finds the item
    // from the row's number alone.
    for (const ConfigurationItem& item : found.items) {
      std::string entry = item.name;
      entry.resize(kItemNameMax, ' ');
      entry += ' ';
      entry += item.state == 1 ? "off" : item.state == 0 ? "on " : "   ";
      entries.push_back(entry);
    }
  }
  // Counted texts and the closing 0 within the list's bytes; the rest is not offered.
  size_t bytes = 1;
  size_t kept = 0;
  for (std::string& e : entries) {
    // The length goes into a single count byte in the list.
    if (e.size() > 255) e.resize(255);
    // Stopping at the first entry that does not fit, without trying shorter ones behind it, keeps
    // the entries' numbers in step with the items.
    if (bytes + 1 + e.size() > kConfigurationListBytes) break;
    bytes += 1 + e.size();
    ++kept;
  }
  entries.resize(kept);
  return entries;
}

uint8_t RunLocalConfigurator(std::string_view configurationName, FarPtr button, FarPtr commandText,
                             std::string_view itemName) {
  const std::string tail = ConfiguratorTail(itemName, commandText);
  const std::string capture = ConfiguredCaptureFileName();
  // Done before the drawing is closed, so on a failure the box can be shown at once and there is
  // nothing to undo.
  if (!lib::RedirectStdout(capture)) {
    Box("Unable to redirect STDOUT to a file", capture, 0);
    return 0;
  }
  ui::slots::Call(lib::DriverSlot::CloseDrawing);
  std::string directory = lib::ProgramDirectory();
  uint8_t toolSet = lib::ButtonRecordAt(button).toolSet;
  if (!configurationName.empty()) {
    const std::string upper = Upper(configurationName);
    // These names pick a configurator in the program directory, ignoring case. Other names are
    // read as environment variables that give the directory, while the button's tool set still
    // picks the program.
    static constexpr std::pair<const char*, uint8_t> kNamed[] = {
        {"CAP", lib::kTokCap}, {"EMU", lib::kTokEmu}, {"LAY", lib::kTokLay}, {"WIZ", lib::kTokWiz}, {"GAT", lib::kTokGat}};
    bool named = false;
    for (const auto& [name, code] : kNamed) {
      if (upper == name) {
        toolSet = code;
        named = true;
      }
    }
    if (!named) {
      std::array<char, lib::kEnvironmentTextSize + 1> value{};
      if (!lib::ReadEnvironmentVariable(configurationName, value) || value[0] == 0) {
        // Output and graphics must be back before the box can be drawn.
        lib::RestoreStdout();
        ui::slots::OpenGraphics();
        Box("Environment variable not set.", configurationName, 0);
        return kResultVariableNotSet;
      }
      directory = value.data();
      if (directory.back() != '\\') directory += '\\';
    }
  }
  std::string path = directory;
  switch (toolSet) {
    case lib::kTokCap: path += "CAP_CLC.EXE"; break;
    case lib::kTokEmu:
    case lib::kTokWiz: path += "EMU_CLC.EXE"; break;
    case lib::kTokLay: path += "LAY_CLC.EXE"; break;
    case lib::kTokGat: path += "GAT_CLC.EXE"; break;
    case lib::kTokQrx: path += "QRX_CLC.EXE"; break;
    default: break;
  }
  ui::PointerOff();
  uint8_t exitCode = 0;
  const bool started = ConfiguratorRunner(path, tail, exitCode);
  ui::PointerOn();
  // The screen is reopened and redrawn whether or not the program started, because the box for a
  // failed start needs it too.
  ui::slots::OpenGraphics();
  ui::RedrawAllObjects(true);
  lib::RestoreStdout();
  if (!started) {
    Box("Could not find the .EXE", path, ui::kAlertViewOutput);
    return 0;
  }
  // 255 is passed on as it is; ConfigureButton treats it like 0.
  if (exitCode == 0 || exitCode == kConfiguratorNoChangeExitCode) return exitCode;
  // The configurator has rewritten the command text in the image, so the change is flagged and the
  // caller sees plain success.
  if (exitCode == kConfiguratorStoredExitCode) {
    SetLocalConfigurationsChanged(true);
    return 0;
  }
  Box("Error code was returned by the program", path, ui::kAlertViewOutput);
  return exitCode;
}

uint8_t ConfigureButton(const HubDataImage& image, FarPtr, FarPtr button) {
  const ConfigurationItems found =
      ParseConfigurationItems(image, NthNodeText(image, lib::ButtonRecordAt(button).mainAction, 1));
  if (found.items.empty()) {
    const ui::ScratchText text("Nothing To Configure");
    ui::ShowPromptMessage(text.ptr());
    return 0;
  }
  const std::vector<std::string> entries = ConfigurationChoices(image, button, found);
  std::string list;
  for (const std::string& e : entries) {
    list += char(e.size());
    list += e;
  }
  list += '\0';
  pc::Scratch listArea(list.size());
  std::memcpy(listArea.host(), list.data(), list.size());
  const ui::ScratchText prompt("Select Configuration");
  const uint16_t choice = ui::PickFromList(listArea.ptr(), prompt.ptr());
  if (choice == 0) return 0;
  const size_t n = found.items.size();
  // With n items, choices 1 to n configure and n+1 to 2n set states: for n = 3, choice 5 is the
  // state of items[1].
  if (choice <= n) {
    const ConfigurationItem& item = found.items[choice - 1];
    const uint8_t code = RunLocalConfigurator(ConfigurationName(item.programWord), button, item.commandText, item.name);
    // A configurator that ended with 255 changed nothing, as one that ended with 0.
    return code == 0 || code == kConfiguratorNoChangeExitCode ? 0 : 1;
  }
  const ConfigurationItem& item = found.items[choice - n - 1];
  // Such an item has a nil onOffByte, so there is nothing to write to.
  if (item.state == 2) return 0;
  // The explicit length 7 counts both count bytes and their texts; the 0 added after them closes
  // the list.
  const std::string states = std::string("\x02on\x03off", 7) + '\0';
  pc::Scratch stateList(states.size());
  std::memcpy(stateList.host(), states.data(), states.size());
  const ui::ScratchText statePrompt("Select the new status of the executable item");
  const uint16_t state = ui::PickFromList(stateList.ptr(), statePrompt.ptr());
  if (state == 0) return 0;
  pc::Poke8(item.onOffByte, state == 1 ? kOn : kOff);
  return kResultConfigurationChanged;
}

}  // namespace hub::shell
